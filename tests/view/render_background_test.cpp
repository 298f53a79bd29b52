// Every background style and wallpaper mode around a centred image, and a
// partial repaint drawing exactly what the full one drew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "gdi/vx_gdi_canvas.h"
#include "tests/view/render_fixture.h"
#include "image/vx_gdi_target.h"

namespace vexilo {
namespace {

using testing::CountDifferences;
using testing::RGBOf;
using testing::TRenderView;

// The hexadecimal value keeps red in the low byte, so the low byte 0xC8 is red and the high byte
// 0x32 is blue.
constexpr TColor kBack = 0x3264C8;   // red 200, green 100, blue 50
constexpr TColor kImage = 0x123456;  // red 0x56
const TRect kImageRect = Rect(40, 30, 80, 60);

using Check = std::function<void(TRenderView&)>;

// Collects the distinct colours in the end-exclusive rectangle `r`, packing red, green and blue
// into one key with red in the low byte. The tests compare the set's size, for example exactly one
// for a solid fill.
std::set<uint32_t> Colours(TRenderView& w, const TRect& r) {
  std::set<uint32_t> s;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const TRGB c = w.Screen(x, y);
      s.insert(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16);
    }
  return s;
}

// True only when each of the three channels is within `tol`. With `tol` 8 against `back`, a red of
// 192 to 208 passes.
bool Near(TRGB a, TRGB b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST(RenderBackground, EveryStyleDrawsAroundTheImage) {
  // `second` is the complement of `kBack`: red 55, green 155, blue 205.
  const TRGB back = RGBOf(kBack), second = RGBOf(kBack ^ 0xFFFFFF), white = RGBOf(clWhite), black = RGBOf(clBlack);
  struct Case {
    TVXBackgroundStyle style;
    Check check;
  };
  // Without a second colour the hatch lines are the colour on white; each
  // style's lines run their own way (every 8 pixels, from the window's corner).
  auto hatch = [&](bool h, bool v, bool f, bool b) {
    return [=](TRenderView& w) {
      const auto s = Colours(w, Rect(0, 0, 40, 30));
      // Only two colours may appear above and left of the image: `back` on the lines and white
      // between them.
      EXPECT_EQ(s.size(), 2u);
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
          // Row 7, 15 and 23 are horizontal lines, and column 7, 15, 23 and 31 are vertical ones.
          // C++ `%` on a negative `x - y` still gives 0 at multiples of 8, so (0,8) lies on a
          // forward diagonal as well as (8,0).
          const bool line = (h && y % 8 == 7) || (v && x % 8 == 7) || (f && (x - y) % 8 == 0) ||
                            (b && (x + y) % 8 == 7);
          ASSERT_EQ(w.Screen(x, y), line ? back : white) << x << "," << y;
        }
    };
  };
  const Case cases[] = {
      {vxbsSolid, [&](TRenderView& w) { EXPECT_EQ(Colours(w, Rect(0, 0, 120, 30)).size(), 1u); EXPECT_EQ(w.Screen(0, 0), back); }},
      {vxbsHorizontal, hatch(true, false, false, false)},
      {vxbsVertical, hatch(false, true, false, false)},
      {vxbsFDiagonal, hatch(false, false, true, false)},
      {vxbsBDiagonal, hatch(false, false, false, true)},
      {vxbsCross, hatch(true, true, false, false)},
      {vxbsDiagCross, hatch(false, false, true, true)},
      {vxbsChessboard,
       [&](TRenderView& w) {
         EXPECT_EQ(w.Screen(0, 0), back);
         EXPECT_EQ(w.Screen(15, 15), back);
         // Chessboard squares are 16 pixels: 0 to 15 take `back`, and 16 starts the `second`
         // colour.
         EXPECT_EQ(w.Screen(16, 0), second);
         EXPECT_EQ(w.Screen(0, 16), second);
         EXPECT_EQ(w.Screen(16, 16), back);
       }},
      {vxbsDiagonals,
       [&](TRenderView& w) {
         EXPECT_EQ(w.Screen(0, 0), second);
         EXPECT_EQ(w.Screen(119, 0), second);
         EXPECT_EQ(w.Screen(60, 5), back);
       }},
      {vxbsCropped,
       [&](TRenderView& w) {
         // The image spans (40,30) to (80,60) end-exclusive, so these probes sit one and two
         // pixels outside its corners.
         EXPECT_EQ(w.Screen(0, 0), RGBOf(clBtnFace));
         EXPECT_EQ(w.Screen(38, 28), RGBOf(clBtnShadow));
         EXPECT_EQ(w.Screen(39, 29), RGBOf(cl3DDkShadow));
         EXPECT_EQ(w.Screen(81, 61), RGBOf(clBtnHighlight));
       }},
      {vxbsCropShadow,
       [&](TRenderView& w) {
         // The shadow falls to the right of and below the image. It has faded by x 85, and it does
         // not reach the image's left edge at x 41.
         EXPECT_LT(w.Screen(82, 40).r, back.r);
         EXPECT_LT(w.Screen(60, 62).r, back.r);
         EXPECT_EQ(w.Screen(85, 40), back);
         EXPECT_EQ(w.Screen(41, 61), back);
       }},
      {vxbsGradient,
       [&](TRenderView& w) {
         EXPECT_EQ(w.Screen(0, 0), back);
         EXPECT_EQ(w.Screen(119, 89), black);
         // Half-way down the left edge the red has fallen below 200 but not reached 0.
         EXPECT_LT(w.Screen(0, 45).r, back.r);
         EXPECT_GT(w.Screen(0, 45).r, 0);
       }},
      {vxbsSoftShadow,
       [&](TRenderView& w) {
         // The soft shadow lightens with distance from the image's right edge and is gone by x
         // 100.
         EXPECT_LT(w.Screen(81, 40).r, w.Screen(86, 40).r);
         EXPECT_LT(w.Screen(86, 40).r, back.r);
         EXPECT_EQ(w.Screen(100, 40), back);
       }},
      {vxbsPhotoLike,
       [&](TRenderView& w) {
         EXPECT_EQ(w.Screen(0, 0), back);
         // The black frame is one pixel wide: (39,29) is on it, (38,29) is not.
         EXPECT_EQ(w.Screen(39, 29), black);
         EXPECT_EQ(w.Screen(80, 60), black);
         EXPECT_EQ(w.Screen(38, 29), back);
       }},
      {vxbsBlurredImage,
       [&](TRenderView& w) {
         // The image fitted into the view at 3/4 opacity, blurred.
         const TRGB c = w.Screen(5, 5);
         // The red lies strictly between the image's 0x56 and the background's 200.
         EXPECT_GT(c.r, 0x56);
         EXPECT_LT(c.r, 200);
       }},
      {vxbsPaper,
       [&](TRenderView& w) {
         EXPECT_GT(Colours(w, Rect(0, 0, 40, 30)).size(), 5u);
         for (TPoint p : {Point(0, 0), Point(17, 3), Point(110, 80)}) EXPECT_TRUE(Near(w.Screen(p.X, p.Y), back, 8));
       }},
      {vxbsMetal,
       [&](TRenderView& w) {
         EXPECT_GT(Colours(w, Rect(0, 0, 40, 30)).size(), 5u);
         for (TPoint p : {Point(0, 0), Point(17, 3), Point(110, 80)}) EXPECT_TRUE(Near(w.Screen(p.X, p.Y), back, 40));
       }},
  };
  // A style added to or dropped from the table makes this count fail.
  ASSERT_EQ(std::size(cases), 17u);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.style));
    // A 40×30 image centred in 120×90 starts at ((120-40)/2, (90-30)/2) = (40,30), so (40,30) and
    // (79,59) are its first and last pixels.
    TRenderView w(120, 90);
    TVexiloView& v = w.view;
    v.VXBitmap()->Allocate(40, 30, vx24RGB);
    v.VXBitmap()->Fill(double(kImage));
    v.SetBackground(kBack);
    v.SetGradientEndColor(clBlack);
    v.SetBackgroundStyle(c.style);
    w.host.ProcessMessages();
    c.check(w);
    EXPECT_EQ(w.Screen(40, 30), RGBOf(kImage));
    EXPECT_EQ(w.Screen(79, 59), RGBOf(kImage));
    // A partial repaint draws what the full one drew.
    const TVXBitmap full(&w.Surface());
    // One rectangle straddles the image's top-left corner, one reaches the bottom-right edges, and
    // one is a single full-height column through the image.
    for (TRect r : {Rect(5, 7, 50, 41), Rect(70, 50, 119, 89), Rect(33, 0, 34, 90)}) {
      v.UpdateRect(r, true);
      EXPECT_EQ(CountDifferences(w.Surface(), full, Rect(0, 0, 120, 90)), 0) << r.Left << "," << r.Top;
    }
  }
}

TEST(RenderBackground, WallpaperModes) {
  TVXBitmap wp(8, 6, vx24RGB);
  testing::FillPattern(wp, 3);
  struct Case {
    TVXWallpaperStyle style;
    TPoint at;
    TPoint wpPixel;  // (-1, -1): the background colour
  };
  // Tile repeats every 8×6 pixels: (17,13) maps to (17%8, 13%6) = (1,1), and (119,89) maps to
  // (7,5). Stretch scales 8×6 by 15 to fill 120×90, so (15,15) maps to (1,1). Normal draws once at
  // the origin, so (8,0) shows the background.
  const Case cases[] = {
      {vxwoNormal, {0, 0}, {0, 0}},    {vxwoNormal, {7, 5}, {7, 5}},     {vxwoNormal, {8, 0}, {-1, -1}},
      {vxwoTile, {8, 0}, {0, 0}},      {vxwoTile, {17, 13}, {1, 1}},     {vxwoTile, {119, 89}, {7, 5}},
      {vxwoStretch, {0, 0}, {0, 0}},   {vxwoStretch, {119, 89}, {7, 5}}, {vxwoStretch, {15, 15}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.style));
    TRenderView w(120, 90);
    TVexiloView& v = w.view;
    v.VXBitmap()->Allocate(40, 30, vx24RGB);
    v.SetBackground(kBack);
    v.SetWallpaper(&wp);
    v.SetWallpaperStyle(c.style);
    w.host.ProcessMessages();
    // A negative `wpPixel` selects the background colour rather than a wallpaper pixel.
    const TRGB want = c.wpPixel.X < 0 ? RGBOf(kBack) : wp.Pixels(c.wpPixel.X, c.wpPixel.Y);
    EXPECT_EQ(w.Screen(c.at.X, c.at.Y), want) << c.at.X << "," << c.at.Y;
    const TVXBitmap full(&w.Surface());
    // The rectangle lies left of the image, where only wallpaper or background shows.
    v.UpdateRect(Rect(3, 3, 29, 27), true);
    EXPECT_EQ(CountDifferences(w.Surface(), full, Rect(0, 0, 120, 90)), 0);
  }
}

TEST(RenderBackground, ApplicationCanDrawItInstead) {
  TRenderView w(60, 40);
  TVexiloView& v = w.view;
  v.VXBitmap()->Allocate(20, 10, vx24RGB);
  TRect seen;
  // Setting `handled` replaces the built-in background. The red set below never appears, and the
  // first full paint hands over the whole 60×40 window.
  v.OnDrawBackground = [&](TVXView*, TVXGDICanvas* c, TRect& r, bool& handled) {
    seen = r;
    c->Brush.Color = clLime;
    c->FillRect(r);
    handled = true;
  };
  v.SetBackground(clRed);
  w.host.ProcessMessages();
  EXPECT_EQ(seen, Rect(0, 0, 60, 40));
  EXPECT_EQ(w.Screen(0, 0), RGBOf(clLime));
  // A partial repaint hands the whole buffer but draws only in the damaged area.
  v.OnDrawBackground = [&](TVXView*, TVXGDICanvas* c, TRect& r, bool& handled) {
    c->Brush.Color = clBlue;
    c->FillRect(r);
    handled = true;
  };
  v.UpdateRect(Rect(0, 0, 5, 5), true);
  EXPECT_EQ(w.Screen(4, 4), RGBOf(clBlue));
  // The damaged rectangle is end-exclusive, so (5,5) keeps the lime from the first paint.
  EXPECT_EQ(w.Screen(5, 5), RGBOf(clLime));
}

}  // namespace
}  // namespace vexilo
