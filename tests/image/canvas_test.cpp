/*
 * Tests of the canvas that draws onto a bitmap's rows. Each test builds a target bitmap, wraps it
 * in a TVXCanvas, sets up the brush, pen and compositing, draws, and reads the pixels back through
 * Px. The cases cover brush gradient end points, opacity rounding and clamping, antialiased and
 * exact shape edges, SourceOver against SourceCopy, hatches, and when a pen is rebuilt. They also
 * cover canvas lifetime: refused targets, the count of users of the shared engine, OnDestroy, and
 * a bitmap lending its canvas.
 */
#include "image/vx_canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "image/vx_bitmap.h"

namespace vexilo {
namespace {

// A vx32RGB image of one colour whose fourth bytes hold alpha.
std::unique_ptr<TVXBitmap> Rgba(int w, int h, TRGBA v) {
  // A vx32RGB target is used so the canvas writes alpha into the fourth byte, where Px can read it
  // back.
  auto b = std::make_unique<TVXBitmap>(w, h, vx32RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->SetPixels_vx32RGB(x, y, v);
  return b;
}

// TRGBA fields are ordered b, g, r, a, so red reads back as {0, 0, 255, 255} and blue as {255, 0,
// 0, 255}.
TRGBA Px(const TVXBitmap& b, int x, int y) { return b.Pixels_vx32RGB(x, y); }

// The gradient rectangle is 100 x 50. Centre directions stop halfway: HorzCenter ends at x = 50,
// VertCenter at y = 25. Edge directions reach 0.75 of the size past the box: Left starts at -75
// and Top at -Round(37.5) = -38.
TEST(CanvasGradient, PointsOfEveryDirection) {
  struct Case {
    TVXGDIPlusGradient dir;
    float x1, y1, x2, y2;
  } cases[] = {
      {gpgNone, 0, 0, 100, 0},         {gpgHorizontal, 0, 0, 100, 0},  {gpgVertical, 0, 0, 0, 50},
      {gpgHorzCenter, 0, 0, 50, 0},    {gpgVertCenter, 0, 0, 0, 25},   {gpgDiagonal, 0, 0, 100, 50},
      {gpgDiagonal2, 100, 0, 0, 50},   {gpgDiagCenter, 0, 0, 50, 25},  {gpgDiagCenter2, 100, 0, 50, 25},
      {gpgLeft, -75, 0, 100, 0},       {gpgRight, 0, 0, 175, 0},       {gpgTop, 0, -38, 0, 50},
      {gpgBottom, 0, 0, 0, 88},        {gpgTopLeft, -75, -38, 100, 50}, {gpgTopRight, 175, -38, 0, 50},
      {gpgBottomLeft, 100, 0, -75, 88}, {gpgBottomRight, 0, 0, 175, 88},
  };
  // kh = Round(50 * 1.75) = Round(87.5) = 88 (half to even).
  for (const Case& c : cases) {
    TVXBrush b;
    b.SetGradient(c.dir, TRect{0, 0, 100, 50});
    EXPECT_EQ(b.GradPoint1(), (TVXGPPointF{c.x1, c.y1})) << int(c.dir);
    EXPECT_EQ(b.GradPoint2(), (TVXGPPointF{c.x2, c.y2})) << int(c.dir);
  }
  // A plain fill is set over an empty rectangle; extreme rectangles do not wrap.
  TVXBrush b;
  b.SetGradient(gpgLeft, TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
  EXPECT_TRUE(b.HasGradient());
  // The overload taking a width and height clears the gradient when the direction is gpgNone.
  b.SetGradient(gpgNone, 0, 0);
  EXPECT_FALSE(b.HasGradient());
}

// 0.5 x 255 = 127.5 rounds to 128. Out-of-range values clamp to 0 or 255, NaN gives 0 and infinity
// gives 255. The same value reaches the brush, the pen and the drawn pixel.
TEST(CanvasShape, FillAndBorderOpacityRounding) {
  struct Case {
    double opacity;
    int alpha;
  } cases[] = {{0.5, 128}, {1.2, 255}, {1.0, 255}, {0.0, 0}, {-3, 0},
               {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 255}};
  for (const Case& c : cases) {
    auto bmp = Rgba(8, 8, {});
    TVXCanvas cv(bmp.get());
    DrawCanvasShape(cv, 0, 0, false, 0, 1, c.opacity, gpgNone, clNone, clRed, c.opacity, 0, clNone, 8, 8);
    EXPECT_EQ(cv.Brush().Transparency(), c.alpha) << c.opacity;
    EXPECT_EQ(cv.Pen().Transparency(), c.alpha) << c.opacity;
    EXPECT_EQ(Px(*bmp, 3, 3).a, c.alpha) << c.opacity;
  }
}

TEST(CanvasShape, AntialiasedEllipseTipKeepsItsColour) {
  auto bmp = Rgba(64, 64, {});
  TVXCanvas cv(bmp.get());
  // SourceOver onto a fully transparent target keeps the source colour exact, so even partly
  // covered rim pixels must hold 200, 30, 90.
  cv.SetCompositingMode(vxCompositingModeSourceOver, vxCompositingQualityDefault);
  const TColor color = RGBToColor(200, 30, 90);
  DrawCanvasShape(cv, 0, 0, true, 0, 0, 1.0, gpgNone, clNone, color, 1.0, 0, clNone, 64, 64);
  EXPECT_EQ(Px(*bmp, 32, 32).a, 255);
  EXPECT_EQ(Px(*bmp, 0, 0).a, 0);
  EXPECT_EQ(Px(*bmp, 63, 0).a, 0);
  EXPECT_EQ(Px(*bmp, 0, 63).a, 0);
  EXPECT_EQ(Px(*bmp, 63, 63).a, 0);
  // Counts pixels with partial coverage. More than 64 of them shows the edge is antialiased.
  int partial = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const TRGBA p = Px(*bmp, x, y);
      if (p.a == 0) continue;
      if (p.a < 255) ++partial;
      ASSERT_EQ(p.r, 200) << x << "," << y;
      ASSERT_EQ(p.g, 30) << x << "," << y;
      ASSERT_EQ(p.b, 90) << x << "," << y;
    }
  EXPECT_GT(partial, 64);  // a soft rim all round, not a hard disc
  EXPECT_GT(Px(*bmp, 0, 32).a, 0);
  EXPECT_LT(Px(*bmp, 0, 32).a, 255);
  // Symmetric: the ellipse is inscribed in the box without a bias.
  EXPECT_NEAR(Px(*bmp, 0, 32).a, Px(*bmp, 63, 31).a, 2);
  EXPECT_NEAR(Px(*bmp, 32, 0).a, Px(*bmp, 31, 63).a, 2);
}

TEST(CanvasShape, NoneFillLeavesTargetAlone) {
  auto bmp = Rgba(20, 20, {10, 20, 30, 40});
  TVXCanvas cv(bmp.get());
  // The fill colour passed is clNone, so the gradient and clBlue must draw nothing for shapes 0, 1
  // and 5.
  for (int shape : {0, 1, 5})
    DrawCanvasShape(cv, 0, 0, true, 6, shape, 1.0, gpgVertical, clBlue, clNone, 1.0, 0, clNone, 20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(Px(*bmp, x, y), (TRGBA{10, 20, 30, 40}));
}

TEST(CanvasShape, RectanglesFillTheirPixelsExactly) {
  // Width 1 turns an ellipse into a rectangle; rectangles fill Width x Height.
  struct Case {
    int shape, x, y, w, h;
  } cases[] = {{0, 3, 2, 1, 6}, {0, 2, 4, 7, 1}, {1, 1, 1, 5, 4}, {3, 0, 0, 12, 12}};
  for (const Case& c : cases) {
    auto bmp = Rgba(12, 12, {});
    TVXCanvas cv(bmp.get());
    // The last two arguments are given as c.h then c.w. The check treats the filled area as c.w
    // columns by c.h rows.
    DrawCanvasShape(cv, c.x, c.y, true, 0, c.shape, 1.0, gpgNone, clNone, clLime, 1.0, 0, clNone, c.h, c.w);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        // The right and bottom bounds are exclusive: x runs from c.x to c.x + c.w - 1.
        const bool in = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        ASSERT_EQ(Px(*bmp, x, y).a, in ? 255 : 0) << c.shape << " at " << x << "," << y;
      }
  }
}

TEST(CanvasShape, RoundRectCornerTwentyKeepsTheEdges) {
  // Corner 20 draws its last three arcs 21 wide from one pixel further in:
  // the right and bottom edges are where corners 19 and 21 put them.
  auto edges = [](int corner) {
    auto bmp = Rgba(80, 70, {});
    TVXCanvas cv(bmp.get(), false);
    cv.Brush().SetColor(clWhite);
    cv.Pen().SetWidth(0);
    cv.RoundRect(5, 5, 65, 55, corner, corner);
    // Scans row 30 for the last covered column and column 35 for the last covered row, which gives
    // the right and bottom edges.
    int right = -1, bottom = -1;
    for (int x = 0; x < 80; ++x)
      if (Px(*bmp, x, 30).a) right = x;
    for (int y = 0; y < 70; ++y)
      if (Px(*bmp, 35, y).a) bottom = y;
    return std::pair{right, bottom};
  };
  const auto e20 = edges(20);
  EXPECT_EQ(e20, edges(19));
  EXPECT_EQ(e20, edges(21));
  // With no pen, a shape ending at 65, 55 fills up to column 63 and row 53.
  EXPECT_EQ(e20, (std::pair{63, 53}));
}

TEST(CanvasCompositing, SourceOverBlendsAndSourceCopyReplaces) {
  struct Case {
    TVXCanvasCompositingMode mode;
    TRGBA dst;
    int alpha;
    TRGBA want;
  } cases[] = {
      // Red at alpha 128 over opaque white.
      {vxCompositingModeSourceOver, {255, 255, 255, 255}, 128, {127, 127, 255, 255}},
      // Over alpha 0 the colour stays exact.
      {vxCompositingModeSourceOver, {255, 255, 255, 0}, 20, {0, 0, 255, 20}},
      // Copy replaces colour and alpha, even with alpha 0.
      {vxCompositingModeSourceCopy, {255, 255, 255, 255}, 100, {0, 0, 255, 100}},
      {vxCompositingModeSourceCopy, {255, 255, 255, 255}, 0, {0, 0, 255, 0}},
  };
  for (const Case& c : cases) {
    auto bmp = Rgba(6, 6, c.dst);
    TVXCanvas cv(bmp.get());
    cv.SetCompositingMode(c.mode, vxCompositingQualityDefault);
    cv.Pen().SetWidth(0);
    cv.Brush().SetColor(clRed);
    cv.Brush().SetTransparency(c.alpha);
    // 0..7 covers the whole 6 x 6 target.
    cv.Rectangle(0, 0, 7, 7);
    EXPECT_EQ(Px(*bmp, 2, 2), c.want) << int(c.mode) << " alpha " << c.alpha;
  }
  // An opaque 24-bit target blends the colour only.
  TVXBitmap rgb(4, 4, vx24RGB);
  rgb.Fill(double(clWhite));
  TVXCanvas cv(&rgb);
  cv.Pen().SetWidth(0);
  cv.Brush().SetColor(clBlue);
  cv.Brush().SetTransparency(128);
  cv.Rectangle(0, 0, 5, 5);
  EXPECT_EQ(rgb.Pixels_vx24RGB(1, 1), MakeRGB(127, 127, 255));
}

TEST(CanvasBrush, GradientTilesFlippedAndHatchesOnTheBackColour) {
  auto bmp = Rgba(100, 4, {});
  TVXCanvas cv(bmp.get(), false);
  cv.Pen().SetWidth(0);
  cv.Brush().SetColor(clBlack);
  cv.Brush().SetBackColor(clWhite);
  cv.Brush().SetBackTransparency(255);
  // The width and height overload. HorzCenter runs black to white over half the width, then
  // mirrors back.
  cv.Brush().SetGradient(gpgHorzCenter, 100, 4);  // black at 0, white at 50, black again at 100
  cv.Rectangle(0, 0, 101, 5);
  EXPECT_EQ(Px(*bmp, 0, 1).r, 0);
  EXPECT_EQ(Px(*bmp, 50, 1).r, 255);
  // Halfway between 0 and 255 gives 127.5, which reads back as 128 at both quarter points.
  EXPECT_EQ(Px(*bmp, 25, 1).r, 128);
  EXPECT_EQ(Px(*bmp, 75, 1).r, 128);
  EXPECT_LE(Px(*bmp, 99, 1).r, 6);
  EXPECT_EQ(Px(*bmp, 50, 1).a, 255);

  auto h = Rgba(16, 16, {9, 9, 9, 0});
  TVXCanvas hc(h.get(), false);
  hc.Pen().SetWidth(0);
  hc.Brush().SetStyle(bsCross);
  // Cross hatch lines fall every 8 pixels. With back transparency 0, the gaps keep their colour
  // and alpha 0.
  hc.Brush().SetColor(clRed);  // back colour black, back transparency 0: gaps untouched
  hc.Rectangle(0, 0, 17, 17);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool line = x % 8 == 0 || y % 8 == 0;
      ASSERT_EQ(Px(*h, x, y), (line ? TRGBA{0, 0, 255, 255} : TRGBA{9, 9, 9, 0})) << x << "," << y;
    }
}

TEST(CanvasPen, OutlineAndRebuildOnlyOnChange) {
  auto bmp = Rgba(10, 10, {});
  TVXCanvas cv(bmp.get(), false);
  cv.Brush().SetStyle(bsClear);
  cv.Pen().SetColor(clBlue);
  // Pen pixels sit at 1 and 8, so the frame ends one before the right argument of 9 and column 9
  // stays untouched.
  cv.Rectangle(1, 1, 9, 9);  // the box from 1 to 8: its frame, nothing inside
  EXPECT_EQ(Px(*bmp, 1, 4), (TRGBA{255, 0, 0, 255}));
  EXPECT_EQ(Px(*bmp, 8, 4), (TRGBA{255, 0, 0, 255}));
  EXPECT_EQ(Px(*bmp, 4, 1), (TRGBA{255, 0, 0, 255}));
  EXPECT_EQ(Px(*bmp, 4, 4).a, 0);
  EXPECT_EQ(Px(*bmp, 7, 4).a, 0);
  EXPECT_EQ(Px(*bmp, 9, 4).a, 0);

  TVXPen& p = cv.Pen();
  // The handle identifies the built pen object and changes only when the pen is rebuilt.
  uint64_t h = p.Handle();
  // Every setter repeats the current value, so nothing is rebuilt.
  p.SetColor(clBlue), p.SetWidth(1), p.SetStyle(psSolid), p.SetTransparency(300);
  EXPECT_EQ(p.Handle(), h);  // 300 is kept at 255, the value it has
  p.SetStyle(psDash);
  h = p.Handle();
  p.SetStyle(psDash);
  EXPECT_NE(p.Handle(), h);  // a repeated non-solid style is applied again
  // A NaN width raises, while a negative width clamps to 0.
  EXPECT_THROW(p.SetWidth(std::nanf("")), EVXException);
  p.SetWidth(-5);
  EXPECT_EQ(p.Width(), 0);
}

TEST(CanvasLife, RefusedTargetsAndTheSharedEngine) {
  // A baseline count of live canvas users on the shared engine.
  const int before = VXCanvasEngineUsers();
  TVXBitmap empty, gray(4, 4, vx8g);
  // An empty bitmap, an 8-bit gray bitmap and null all raise the same error. The unchanged count
  // shows a failed construction registers no user.
  for (TVXBitmap* b : {&empty, &gray, static_cast<TVXBitmap*>(nullptr)}) {
    try {
      TVXCanvas cv(b);
      ADD_FAILURE() << "a canvas over an unusable target";
    } catch (const EVXException& e) {
      EXPECT_STREQ(e.what(), "Error creating GDI+ object (#21001)");
    }
  }
  EXPECT_EQ(VXCanvasEngineUsers(), before);
  {
    auto bmp = Rgba(4, 4, {});
    TVXCanvas a(bmp.get()), b(bmp.get());
    EXPECT_EQ(VXCanvasEngineUsers(), before + 2);
    bool told = false;
    {
      TVXCanvas c(bmp.get());
      // The callback runs when c is destroyed at the end of this block.
      c.OnDestroy = [&](TVXCanvas*) { told = true; };
    }
    EXPECT_TRUE(told);
    // A bitmap emptied under its canvas refuses the next shape.
    bmp->FreeImage(true);
    EXPECT_THROW(a.Rectangle(0, 0, 2, 2), EVXException);
  }
  // Destroying a and b returns the count to the baseline.
  EXPECT_EQ(VXCanvasEngineUsers(), before);
}

TEST(CanvasLife, ExtremeCoordinates) {
  auto bmp = Rgba(5, 5, {});
  TVXCanvas cv(bmp.get());
  cv.Pen().SetWidth(0);
  cv.Brush().SetColor(clRed);
  EXPECT_THROW(cv.Ellipse(std::nanf(""), 0, 4, 4), EVXException);
  // Huge and infinite coordinates are accepted, and only NaN raises. Together the calls cover all
  // 25 pixels with opaque red.
  cv.Ellipse(-1e30f, -1e30f, 1e30f, 1e30f);
  cv.Ellipse(std::numeric_limits<float>::infinity(), 0, 3, 3);
  cv.RoundRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MIN);
  cv.Rectangle(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Px(*bmp, x, y).a, 255);
  // With extreme integers for every argument, the call only has to return without raising.
  DrawCanvasShape(cv, INT_MAX, INT_MIN, true, INT_MIN, 5, 1, gpgDiagonal, clBlue, clRed, 1, INT_MAX, clRed, INT_MAX,
                  INT_MIN);
}

}  // namespace
}  // namespace vexilo

namespace vexilo {
namespace {

TEST(CanvasLife, BitmapLendsOneCanvasUntilItsPixelsMove) {
  TVXBitmap b(10, 10, vx24RGB);
  b.Fill(double(clWhite));
  // Asking for the canvas moves the pixels to vxTBitmap. A repeated call returns the same canvas.
  TVXCanvas* cv = b.VXCanvas();
  ASSERT_NE(cv, nullptr);
  EXPECT_EQ(b.Location(), vxTBitmap);
  EXPECT_EQ(b.VXCanvas(), cv);
  int gone = 0;
  cv->OnDestroy = [&](TVXCanvas*) { ++gone; };
  cv->Pen().SetWidth(0);
  cv->Brush().SetColor(clRed);
  // With smoothing off and no pen, the fill stops before column and row 5, so (5, 5) stays white.
  cv->SetSmoothingMode(vxsmNone);
  cv->Rectangle(2, 2, 6, 6);
  EXPECT_EQ(b.Pixels_vx24RGB(3, 3), MakeRGB(255, 0, 0));
  EXPECT_EQ(b.Pixels_vx24RGB(5, 5), MakeRGB(255, 255, 255));
  // Allocate with the same size and format keeps the canvas. A new width destroys it and fires
  // OnDestroy once.
  b.Allocate(10, 10, vx24RGB);  // same size and format: the pixels stay
  EXPECT_EQ(gone, 0);
  b.Allocate(12, 10, vx24RGB);
  EXPECT_EQ(gone, 1);
  // The red brush of the destroyed canvas does not carry over, so the ellipse centre reads white.
  b.VXCanvas()->Ellipse(0, 0, 12, 10);
  EXPECT_EQ(b.Pixels_vx24RGB(6, 5), MakeRGB(255, 255, 255));
  // A format the canvas cannot draw: refused, and no canvas kept.
  TVXBitmap g(4, 4, vx8g);
  // vx8g and vx48RGB are refused. A refused request leaves the pixels in memory.
  EXPECT_THROW(g.VXCanvas(), EVXException);
  TVXBitmap deep(4, 4, vx48RGB);
  EXPECT_THROW(deep.VXCanvas(), EVXException);
  EXPECT_EQ(deep.Location(), vxMemory);
}

}  // namespace
}  // namespace vexilo
