// Small fixtures for the bitmap tests.
#pragma once

#include <cstdint>

#include "image/vx_bitmap.h"

namespace vexilo::test {

// A vx24RGB image whose pixel (x, y) is b = x, g = y, r = 7: every pixel says
// where it came from.
inline void FillCoordinates(TVXBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixels_vx24RGB(x, y, MakeRGB(7, uint8_t(y), uint8_t(x)));
}

inline TRGB Coord(int x, int y) { return MakeRGB(7, uint8_t(y), uint8_t(x)); }

}  // namespace vexilo::test
