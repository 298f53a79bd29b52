// Small fixtures for the bitmap tests.
#pragma once

#include <cstdint>
#include <memory>

#include "image/vx_bitmap.h"

namespace vexilo::test {

// A vx24RGB image whose pixel (x, y) is b = x, g = y, r = 7: every pixel says
// where it came from.
inline void FillCoordinates(TVXBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixels_vx24RGB(x, y, MakeRGB(7, uint8_t(y), uint8_t(x)));
}

inline TRGB Coord(int x, int y) { return MakeRGB(7, uint8_t(y), uint8_t(x)); }

inline TRGB Gray(int v) { return TRGB{uint8_t(v), uint8_t(v), uint8_t(v)}; }

// A vx24RGB image of one colour; alpha >= 0 gives it an alpha channel of that
// value (Full exactly when it is 255).
inline std::unique_ptr<TVXBitmap> Solid(int w, int h, TColor c, int alpha = -1) {
  auto b = std::make_unique<TVXBitmap>(w, h, vx24RGB);
  b->Fill(double(c));
  if (alpha >= 0) {
    b->AlphaChannel()->Fill(double(alpha));
    b->AlphaChannel()->SetFull(alpha == 255);
  }
  return b;
}

}  // namespace vexilo::test
