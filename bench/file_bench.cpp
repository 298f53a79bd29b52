// Reading and writing every row of a 3840 x 2160 24-bit image kept on disk
// through ScanLine (each row read in when mapped, written back when the next
// one is asked for) against a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "image/vx_bitmap.h"

namespace vexilo::bench {
namespace {

constexpr int kW = 3840, kH = 2160;
const int64_t kRow = VXRowLen(kW, 24);

void FileRows(benchmark::State& state) {
  TVXBitmap image;
  image.SetMinFileSize(0);  // every image in a temporary file
  if (!image.Allocate(kW, kH, vx24RGB) || image.Location() != vxFile) {
    state.SkipWithError("no temporary file");
    return;
  }
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) image.ScanLine(y)[0] ^= 1;  // the row before goes back to the file
    benchmark::ClobberMemory();
  }
}

void Memcpy(benchmark::State& state) {
  const size_t n = size_t(kRow) * kH;
  std::vector<uint8_t> a(n, 1), b(n, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), n);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}

const bool registered = [] {
  auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
  ms(benchmark::RegisterBenchmark("file-row-scan-4k-vs-memcpy/ours", FileRows));
  ms(benchmark::RegisterBenchmark("file-row-scan-4k-vs-memcpy/peer", Memcpy));
  return true;
}();

}  // namespace
}  // namespace vexilo::bench
