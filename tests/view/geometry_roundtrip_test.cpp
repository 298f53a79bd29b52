// Round trips between client and bitmap coordinates at the zooms users meet,
// for every visible pixel of a view, pinned to what the lookup tables define:
//  - forward, s - XBmp2Scr(XScr2Bmp(s)): how far left of s the place of the
//    bitmap pixel under s lies;
//  - reverse, b - XScr2Bmp(XBmp2Scr(b)): how much smaller the column shown at
//    the place of b is.
// Below 100 several bitmap columns share a client pixel, which shows the
// smallest of them (reverse up to the share minus 1, forward 0). Above 100 a
// bitmap pixel spans several client pixels (forward up to the span minus 1,
// reverse 0). Two effects of the tables come on top:
//  - the bitmap-to-client table covers Trunc(rendered size * 100 / zoom)
//    columns; where that falls one short (150, 300, 750) the last visible
//    column takes the formula, one client pixel left of its place (reverse 1);
//  - once scrolled, the bitmap-to-client view starts at the rounded source
//    column but keeps the pattern of bitmap column 0, so where the pixels are
//    not all alike (33, 75, 150, 300, 750) a place can be one client pixel off
//    either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "tests/view/geometry_fixture.h"

namespace vexilo {
namespace {

using testing::TGeometryView;

struct TRange {
  int lo = INT_MAX, hi = INT_MIN;
  void Add(int v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

struct TTrip {
  TRange forward, reverse;
};

// Over the visible image: the client pixels from OffsetX over ExtentX, and
// the bitmap columns of the source rectangle whose place is among them.
TTrip RoundTrips(TVexiloView& v, bool vertical) {
  int xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc;
  v.GetRenderRectangles(xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc);
  const int first = vertical ? v.OffsetY() : v.OffsetX();
  const int end = first + (vertical ? v.ExtentY() : v.ExtentX());
  const int src = vertical ? ySrc : xSrc, srcEnd = src + (vertical ? dySrc : dxSrc);
  auto scr2bmp = [&](int s) { return vertical ? v.YScr2Bmp(s) : v.XScr2Bmp(s); };
  auto bmp2scr = [&](int b) { return vertical ? v.YBmp2Scr(b) : v.XBmp2Scr(b); };
  TTrip t;
  for (int s = first; s < end; ++s) t.forward.Add(s - bmp2scr(scr2bmp(s)));
  for (int b = src; b < srcEnd; ++b) {
    const int s = bmp2scr(b);
    if (s >= first && s < end) t.reverse.Add(b - scr2bmp(s));
  }
  return t;
}

enum TPlace { kSmallImage, kOrigin, kScrolled };

// Forward and reverse ranges, low and high.
struct TRanges {
  int fwdLo, fwdHi, revLo, revHi;
};

struct TCase {
  double zoom;
  TPlace place;
  TRanges x, y;
};

const TCase kCases[] = {
    // A 240 x 180 image, centred where it fits, else at the view origin.
    {25, kSmallImage, {0, 0, 0, 3}, {0, 0, 0, 3}},
    {33, kSmallImage, {0, 0, 0, 3}, {0, 0, 0, 3}},
    {50, kSmallImage, {0, 0, 0, 1}, {0, 0, 0, 1}},
    {75, kSmallImage, {0, 0, 0, 1}, {0, 0, 0, 1}},
    {100, kSmallImage, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {150, kSmallImage, {0, 1, 0, 0}, {0, 1, 0, 1}},
    {200, kSmallImage, {0, 1, 0, 0}, {0, 1, 0, 0}},
    {300, kSmallImage, {0, 3, 0, 1}, {0, 3, 0, 1}},
    {750, kSmallImage, {0, 7, 0, 1}, {0, 7, 0, 0}},
    // A 1600 x 1200 image at the origin and scrolled to its middle.
    {25, kOrigin, {0, 0, 0, 3}, {0, 0, 0, 3}},
    {25, kScrolled, {0, 0, 0, 3}, {0, 0, 0, 3}},
    {33, kOrigin, {0, 0, 0, 3}, {0, 0, 0, 3}},
    {33, kScrolled, {0, 0, -2, 1}, {0, 1, 0, 3}},
    {50, kOrigin, {0, 0, 0, 1}, {0, 0, 0, 1}},
    {50, kScrolled, {0, 0, 0, 1}, {0, 0, 0, 1}},
    {75, kOrigin, {0, 0, 0, 1}, {0, 0, 0, 1}},
    {75, kScrolled, {0, 1, 0, 1}, {0, 0, 0, 1}},
    {100, kOrigin, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {100, kScrolled, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {150, kOrigin, {0, 1, 0, 0}, {0, 1, 0, 1}},
    {150, kScrolled, {-1, 1, 0, 0}, {0, 2, 0, 1}},
    {200, kOrigin, {0, 1, 0, 0}, {0, 1, 0, 0}},
    {200, kScrolled, {0, 1, 0, 0}, {0, 1, 0, 0}},
    {300, kOrigin, {0, 3, 0, 1}, {0, 3, 0, 1}},
    {300, kScrolled, {-1, 2, 0, 0}, {-1, 2, 0, 0}},
    {750, kOrigin, {0, 7, 0, 1}, {0, 7, 0, 0}},
    {750, kScrolled, {-1, 6, 0, 0}, {-1, 7, 0, 0}},
};

TEST(GeometryRoundTrip, EveryClientPixelAtTheUsualZooms) {
  for (const TCase& c : kCases) {
    const bool small = c.place == kSmallImage;
    TGeometryView g(320, 240, small ? 240 : 1600, small ? 180 : 1200);
    TVexiloView& v = g.view;
    v.SetZoom(c.zoom);
    if (c.place == kScrolled) {
      int mx, my;
      v.GetMaxViewXY(mx, my);
      ASSERT_GT(mx, 0);
      v.SetViewXY(mx / 2 + 1, my / 2 + 1);
    } else {
      v.SetViewXY(0, 0);
    }
    for (bool vertical : {false, true}) {
      const TTrip t = RoundTrips(v, vertical);
      const TRanges& want = vertical ? c.y : c.x;
      EXPECT_TRUE(t.forward.lo == want.fwdLo && t.forward.hi == want.fwdHi && t.reverse.lo == want.revLo &&
                  t.reverse.hi == want.revHi)
          << "zoom " << c.zoom << " place " << c.place << (vertical ? " Y" : " X") << ": got {" << t.forward.lo
          << ", " << t.forward.hi << ", " << t.reverse.lo << ", " << t.reverse.hi << "}";
    }
  }
}

// The table path and the formula path meet without a jump at the edges of
// the drawn area, and the screen-to-bitmap mapping never runs backwards.
TEST(GeometryRoundTrip, ScreenToBitmapIsMonotonicAcrossTheDrawnArea) {
  for (double zoom : {25.0, 33.0, 50.0, 75.0, 100.0, 150.0, 200.0, 300.0, 750.0}) {
    TGeometryView g(320, 240, 1600, 1200);
    TVexiloView& v = g.view;
    v.SetZoom(zoom);
    const int span = static_cast<int>(100 / zoom) + 1;
    for (int s = -5; s < v.ClientWidth() + 5; ++s) {
      const int step = v.XScr2Bmp(s + 1) - v.XScr2Bmp(s);
      ASSERT_GE(step, 0) << zoom << " at " << s;
      ASSERT_LE(step, span) << zoom << " at " << s;
    }
  }
}

}  // namespace
}  // namespace vexilo
