// A filtered render limited by an update rectangle writes exactly the pixels
// a full render writes there, whatever an earlier render of another picture
// left in the cache they share, with and without an alpha channel.
#include <gtest/gtest.h>

#include <cstdint>

#include "image/vx_bitmap.h"

namespace vexilo {
namespace {

void Pattern(TVXBitmap& b, uint32_t seed) {
  for (int y = 0; y < b.Height(); ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < b.Width() * 3; ++x) {
      uint32_t h = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u ^ seed;
      p[x] = uint8_t(h ^ (h >> 11));
    }
  }
}

TEST(CompositePartialRender, UpdateRectangleMatchesTheFullRender) {
  struct Case {
    int srcW, srcH;  // source rectangle drawn to the whole 97 x 71 destination
    bool alpha;
    TResampleFilter filter;
  };
  const Case cases[] = {{39, 28, false, rfFastLinear}, {240, 170, false, rfFastLinear},
                        {39, 28, true, rfFastLinear},  {240, 170, true, rfFastLinear},
                        {50, 50, false, rfBilinear},   {31, 83, false, rfFastLinear}};
  const TRect rects[] = {{0, 0, 10, 10}, {40, 30, 63, 44}, {90, 60, 96, 70}, {13, 0, 13, 70}};
  uint32_t seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.srcW * 1000 + c.srcH);
    TVXBitmap src(300, 200, vx24RGB);
    Pattern(src, seed++);
    if (c.alpha) {
      TVXBitmap* a = src.AlphaChannel();
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) a->ScanLine(y)[x] = uint8_t((x * 7 + y * 3) & 255);
      a->SetFull(false);
    }
    TVXBitmap full(97, 71, vx24RGB);
    full.Fill(double(0x808080));
    TVXLookupTable xl, yl;
    src.RenderToTVXBitmap(&full, xl, yl, nullptr, 0, 0, 97, 71, 11, 7, c.srcW, c.srcH, true, false, 255,
                          c.filter, true, vxlNormal, 1.0);
    TVXRenderCache cache;
    for (const TRect& r : rects) {
      // Another picture first, so nothing kept from it may show.
      TVXBitmap other(300, 200, vx24RGB), scratch(97, 71, vx24RGB);
      Pattern(other, 999);
      other.RenderToTVXBitmap(&scratch, xl, yl, nullptr, 0, 0, 97, 71, 0, 0, 290, 190, false, false, 255, c.filter,
                              true, vxlNormal, 1.0, &cache);
      TVXBitmap part(97, 71, vx24RGB);
      part.Fill(double(0x808080));
      src.RenderToTVXBitmap(&part, xl, yl, &r, 0, 0, 97, 71, 11, 7, c.srcW, c.srcH, true, false, 255, c.filter,
                            true, vxlNormal, 1.0, &cache);
      int wrong = 0, outside = 0;
      for (int y = 0; y < 71; ++y)
        for (int x = 0; x < 97; ++x) {
          const bool in = x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
          if (in)
            wrong += !(part.Pixels(x, y) == full.Pixels(x, y));
          else
            outside += !(part.Pixels(x, y) == MakeRGB(0x80, 0x80, 0x80));
        }
      EXPECT_EQ(wrong, 0) << r.Left << "," << r.Top;
      EXPECT_EQ(outside, 0) << r.Left << "," << r.Top;
    }
  }
}

}  // namespace
}  // namespace vexilo
