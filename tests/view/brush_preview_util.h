// What a brush preview shows, for the tests of the brush dialog's logic and
// of its form.
#pragma once

#include <set>

#include "base/vx_types.h"
#include "image/vx_bitmap.h"

namespace vexilo::test {

// The distinct colours of the opaque pixels of a preview.
inline std::set<TColor> OpaqueColors(TVXBitmap& b) {
  std::set<TColor> colors;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Alpha(x, y) == 255) {
        const TRGB p = b.Pixels(x, y);
        colors.insert(RGBToColor(p.r, p.g, p.b));
      }
  return colors;
}

}  // namespace vexilo::test
