// Test pictures shared by the benchmarks, and their pixman twins: the peer
// always works on the same picture as our code.
#pragma once

#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/vx_bitmap.h"

namespace vexilo::bench {

// A photo-like vx24RGB picture: smooth gradients with some noise, the same
// for every run.
inline void PaintPicture(TVXBitmap& b) {
  uint32_t seed = 12345;
  for (int y = 0; y < b.Height(); ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < b.Width(); ++x, p += 3) {
      seed = seed * 1664525u + 1013904223u;
      int n = int(seed >> 28) - 8;
      p[0] = uint8_t(std::clamp(x * 255 / b.Width() + n, 0, 255));
      p[1] = uint8_t(std::clamp(y * 255 / b.Height() + n, 0, 255));
      p[2] = uint8_t(std::clamp(((x ^ y) & 0xFF) / 2 + 64 + n, 0, 255));
    }
  }
}

// A pixman image owning its pixels.
struct TPixmanImage {
  std::vector<uint32_t> Bits;
  pixman_image_t* Image = nullptr;
  TPixmanImage(int w, int h, pixman_format_code_t f) : Bits(size_t(w) * h) {
    Image = pixman_image_create_bits(f, w, h, Bits.data(), w * 4);
  }
  ~TPixmanImage() { pixman_image_unref(Image); }
  TPixmanImage(const TPixmanImage&) = delete;
  TPixmanImage& operator=(const TPixmanImage&) = delete;
};

// The pixels of a vx24RGB bitmap as x8r8g8b8 (alpha byte 255).
inline std::unique_ptr<TPixmanImage> ToPixman(const TVXBitmap& b,
                                              pixman_format_code_t f = PIXMAN_x8r8g8b8) {
  auto img = std::make_unique<TPixmanImage>(b.Width(), b.Height(), f);
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* p = b.ScanLine(y);
    uint32_t* d = img->Bits.data() + size_t(y) * b.Width();
    for (int x = 0; x < b.Width(); ++x, p += 3)
      d[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
  }
  return img;
}

}  // namespace vexilo::bench
