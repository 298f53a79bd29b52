// What every operation must leave behind, checked after each step of a
// harness: a failed check aborts, so the fuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "base/vx_settings.h"
#include "image/vx_bitmap.h"

namespace vexilo::fuzz {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// Images of more than 16 MiB of pixels are refused: the harnesses look for
// faults, and a size that is valid but large only measures the machine. The
// refusal itself is a path worth running.
inline void LimitImageSize() { VXGlobalSettings().MaxImageSize = int64_t(16) << 20; }

// A bitmap reports a format it has and sizes that are not negative, and a
// non-empty one has every row (the first and last byte of each are read, so
// the address sanitizer sees a short row).
inline void CheckBitmap(const TVXBitmap& b) {
  if (unsigned(b.PixelFormat()) >= unsigned(VXPixelFormatCount)) Fail("pixel format out of range");
  if (b.Width() < 0 || b.Height() < 0) Fail("negative size");
  if (b.IsEmpty()) return;
  const int64_t bytes = (int64_t(b.Width()) * VXBitCount(b.PixelFormat()) + 7) / 8;
  if (b.Rowlen() < bytes) Fail("row shorter than its pixels");
  volatile uint8_t sink = 0;
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* row = b.ScanLine(y);
    if (row == nullptr) Fail("missing row");
    sink = sink + row[0] + row[bytes - 1];
  }
  (void)sink;
}

}  // namespace vexilo::fuzz
