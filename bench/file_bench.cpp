// Reading and writing every row of a 3840 x 2160 24-bit image kept on disk
// through ScanLine (each row read in when mapped, written back when the next
// one is asked for) against a memcpy of the same bytes. There is no picture
// to compare with the peer; the check is that one pass's change to every row
// reached the file and reads back.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_row.h"
#include "image/vx_bitmap.h"

namespace vexilo::bench {
namespace {

constexpr int kW = 3840, kH = 2160;
const int64_t kRow = VXRowLen(kW, 24);

void FileRowsVsMemcpy(benchmark::State& state) {
  TVXBitmap image;
  image.SetMinFileSize(0);  // every image in a temporary file
  if (!CheckThat(state, image.Allocate(kW, kH, vx24RGB) && image.Location() == vxFile, "no temporary file"))
    return;
  auto ours = [&] {
    for (int y = 0; y < kH; ++y) image.ScanLine(y)[0] ^= 1;  // the row before goes back to the file
  };
  std::vector<uint8_t> before(kH);
  for (int y = 0; y < kH; ++y) before[y] = image.ScanLine(y)[0];
  ours();
  bool changed = true;
  for (int y = 0; y < kH; ++y) changed = changed && image.ScanLine(y)[0] == (before[y] ^ 1);
  if (!CheckThat(state, changed, "a row's change did not read back from the file")) return;
  const size_t n = size_t(kRow) * kH;
  std::vector<uint8_t> a(n, 1), b(n, 2);
  TimeRow(state, {ours}, {[&] {
            std::memcpy(b.data(), a.data(), n);
            benchmark::DoNotOptimize(b.data());
          }});
}

const bool registered = [] {
  RegisterRow("file-row-scan-4k-vs-memcpy", FileRowsVsMemcpy);
  return true;
}();

}  // namespace
}  // namespace vexilo::bench
