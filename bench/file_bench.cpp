// Paging every row of a 3840 x 2160 24-bit image kept on disk in and out
// (read when mapped, written back when released) against a memcpy of the
// same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "image/vx_bitmap.h"
#include "image/vx_file_buffer.h"

namespace vexilo::bench {
namespace {

constexpr int kW = 3840, kH = 2160;
const int64_t kRow = VXRowLen(kW, 24);

void FileRows(benchmark::State& state) {
  TVXFileBuffer store;
  if (!store.AllocateFile("IMG", true, kRow * kH)) {
    state.SkipWithError("no temporary file");
    return;
  }
  const TVXDataAccess rw{vxdRead, vxdWrite};
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) {
      uint8_t* row = store.Map(rw, kRow, int64_t(y) * kRow);
      row[0] ^= 1;
      store.UnMap(row);
    }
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
