// What one dab of the brush writes into the stroke overlay, the cached tip it
// stamps, the spray and texture rules, and the preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "base/vx_exception.h"
#include "image/vx_bitmap.h"
#include "tools/vx_brush_tip.h"
#include "tools/vx_brush_tool.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

// The brush with its stroke state within reach: the overlay a stroke would
// have made, and the pen's opacity pressure.
class TipBrush : public TVXBrushToolInteraction {
 public:
  using TVXBrushToolInteraction::TVXBrushToolInteraction;
  TVXBitmap& MakeOverlay(int w, int h) {
    fCurrentOverlay = std::make_unique<TVXBitmap>(w, h, vx24RGB);
    fCurrentOverlay->Fill(double(clWhite));
    fCurrentOverlay->AlphaChannel()->Fill(0.0);
    return *fCurrentOverlay;
  }
  // Opacity 1 - strength at pressure 0.
  void PenAtZeroPressure(double strength) {
    PenEffects()->SetOpacityStrength(strength);
    fPenMode = true;
    fPenCurrentOpacPressure = 0;
  }
  TVXBitmap& Overlay() { return *fCurrentOverlay; }
};

class BrushTip : public ::testing::Test {
 protected:
  // The fixed seed makes the random draws of spray and texture dabs the same on every run, so
  // exact counts such as the 19 dots below can be asserted.
  void SetUp() override { VXRandSeed(7); }
  TVexiloView view;
  TipBrush brush{&view};
  // Reads the overlay's alpha byte at (x, y), 0..255; the tests check every dab's effect through
  // this.
  uint8_t A(int x, int y) { return brush.Overlay().AlphaChannel()->Pixels_vx8(x, y); }
};

// The two 10 × 10 dabs sit at x = 2 and x = 6 on the same row, so they overlap in overlay columns
// 6..11.
TEST_F(BrushTip, OverlappingDabsKeepTheLargerAlpha) {
  brush.SetBrushColor(clRed);
  brush.MakeOverlay(30, 20);
  brush.PaintDab(2, 3, 10, 10);
  ASSERT_NE(brush.CachedTip(), nullptr);
  // A copy of the tip's alpha from the first dab is the reference that every overlay pixel is
  // checked against.
  TVXBitmap tipAlpha(brush.CachedTip()->AlphaChannelOpt());
  ASSERT_EQ(tipAlpha.Width(), 10);
  EXPECT_EQ(tipAlpha.Pixels_vx8(5, 5), 255);  // anti-aliased disc, solid inside
  EXPECT_EQ(tipAlpha.Pixels_vx8(0, 0), 0);
  brush.PaintDab(6, 3, 10, 10);
  // Maps an overlay pixel into tip coordinates and yields 0 outside the 10 × 10 tip, so pixels no
  // dab covers expect alpha 0.
  auto tipAt = [&](int x, int y) { return x >= 0 && x < 10 && y >= 0 && y < 10 ? tipAlpha.Pixels_vx8(x, y) : 0; };
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      // Overlay x = 8 is tip column 6 of the first dab and column 2 of the second, so it must hold
      // the larger of those two alphas.
      const int want = std::max(tipAt(x - 2, y - 3), tipAt(x - 6, y - 3));
      ASSERT_EQ(A(x, y), want) << x << "," << y;
      // Where a dab is opaque its colour is the brush's (at the rim it is
      // blended over what the overlay held).
      if (want == 255) {
        ASSERT_EQ(brush.Overlay().Pixels_vx24RGB(x, y), MakeRGB(255, 0, 0)) << x << "," << y;
      }
    }
}

// A continuous dab is the tip's larger alpha and its colour rendered 1 : 1
// over the overlay, for tips with and without soft edges or a colour of their
// own, wherever the dab lies on the overlay.
TEST_F(BrushTip, ContinuousDabsCompositeAsTheRendererDoes) {
  struct Case {
    TVXBrushFill fill;
    TVXCursorShape shape;
    double rotate;
  };
  const Case cases[] = {
      {vxbfSolid, vxcsCircle, 0},        // soft edge, one colour
      {vxbfGradient, vxcsRectangle, 0},  // opaque, a colour per pixel
      {vxbfGradient, vxcsCircle, 0},
      {vxbfSolid, vxcsRectangle, 30},  // turned on white
  };
  // The positions clip the tip at the left and top (-4, -3), run past the right and bottom edges
  // (25 + 12 > 32, 12 + 10 > 20), or sit flush at the origin.
  const TPoint at[] = {{3, 2}, {-4, -3}, {25, 12}, {0, 0}};
  for (const Case& c : cases) {
    brush.SetBrushFill(c.fill);
    brush.SetBrushShape(c.shape);
    brush.SetBrushRotate(c.rotate);
    brush.SetBrushColor(clRed);
    brush.SetBrushColor2(clBlue);
    // Clearing the stroke buffers makes each fill, shape and rotation case start a new stroke.
    brush.ClearStrokeBuffers();
    TVXBitmap& ov = brush.MakeOverlay(32, 20);
    // An overlay of mixed colours and alphas, some of them the tip's red.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 32; ++x) {
        // Every third diagonal is already the tip's red, so a dab there must leave the colour as
        // it was.
        ov.SetPixels(x, y, (x + y) % 3 == 0 ? MakeRGB(255, 0, 0) : MakeRGB(uint8_t(x * 7), uint8_t(y * 11), 90));
        // 37 and 53 spread the preset alpha over many values in 0..255, so the max merge meets
        // both larger and smaller alphas.
        ov.AlphaChannel()->ScanLine(y)[x] = uint8_t((x * 37 + y * 53) % 256);
      }
    for (const TPoint p : at) {
      // The expected result starts from the overlay as the previous position left it, because dabs
      // build up on the same overlay.
      TVXBitmap want(&ov);
      brush.PaintDab(p.X, p.Y, 12, 10);
      TVXBitmap* tip = const_cast<TVXBitmap*>(brush.CachedTip());
      ASSERT_NE(tip, nullptr);
      const int tw = tip->Width(), th = tip->Height();
      // The expected result is built in two steps: first the tip's alpha is merged by maximum,
      // then its colour is rendered at full opacity.
      tip->MergeAlphaRectTo(&want, 0, 0, p.X, p.Y, tw, th, vxmmMax, 0.5);
      tip->RenderToTVXBitmapEx(&want, p.X, p.Y, tw, th, 0, 0, tw, th, true, 255, rfNone, vxlNormal, 1.0);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 32; ++x) {
          ASSERT_EQ(ov.Pixels(x, y), want.Pixels(x, y)) << c.fill << " at " << p.X << "," << p.Y << ": " << x << "," << y;
          ASSERT_EQ(A(x, y), want.AlphaChannel()->Pixels_vx8(x, y)) << c.fill << ": " << x << "," << y;
        }
    }
  }
}

// With anti-aliasing off, the ellipse is drawn as hard pixels, and the alpha is 0 or 255 whatever
// the pen strength.
TEST_F(BrushTip, HardEllipseWhateverThePressure) {
  brush.SetAntiAlias(false);
  for (double strength : {0.0, 0.5, 0.9}) {
    brush.PenAtZeroPressure(strength);
    brush.MakeOverlay(12, 12);
    brush.PaintDab(1, 1, 10, 10);
    EXPECT_EQ(brush.CachedTip(), nullptr);  // drawn, not stamped
    int painted = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const int a = A(x, y);
        ASSERT_TRUE(a == 0 || a == 255) << a;
        painted += a != 0;
      }
    EXPECT_EQ(A(6, 6), 255);
    EXPECT_EQ(A(1, 1), 0);    // a corner of the box
    EXPECT_EQ(A(11, 6), 0);   // end-exclusive
    // A 10 × 10 ellipse covers about π · 5 · 5 ≈ 78.5 pixels, so the count must lie between 60 and
    // 100.
    EXPECT_GT(painted, 60);
    EXPECT_LT(painted, 100);
  }
}

TEST_F(BrushTip, EraserDabWritesOpacityAndBackground) {
  // With no eraser colour of its own, this background colour is the colour the eraser dab writes.
  view.SetBackground(RGBToColor(10, 20, 30));
  brush.SetBrushFill(vxbfEraser);
  brush.PenAtZeroPressure(0.5);
  ASSERT_EQ(brush.CurrentOpacity(), 0.5);
  brush.MakeOverlay(12, 12);
  brush.PaintDab(1, 1, 10, 10);
  EXPECT_EQ(A(6, 6), 128);  // Round(127.5), half to even
  EXPECT_EQ(brush.Overlay().Pixels_vx24RGB(6, 6), MakeRGB(10, 20, 30));
  EXPECT_EQ(A(1, 1), 0);
  // An eraser colour of its own wins over the background.
  brush.SetEraserColor(clBlue);
  brush.PaintDab(1, 1, 10, 10);
  EXPECT_EQ(brush.Overlay().Pixels_vx24RGB(6, 6), MakeRGB(0, 0, 255));
}

TEST_F(BrushTip, SprayPlacesItsDotsInsideTheCircle) {
  TVXBitmap target(40, 40, vx24RGB);
  target.AlphaChannel()->Fill(0.0);
  // The circle's box starts at (5, 5) and is 10 wide, so its centre is (10, 10) and its radius is
  // 5. The call returns the number of dots placed, 19 with this seed.
  EXPECT_EQ(VXSpray(target, 5, 5, 10, 10, vxcsCircle, clRed, 1.8, false, 200, 0, 0), 19);
  int dots = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const int a = target.AlphaChannel()->Pixels_vx8(x, y);
      if (!a) continue;
      ++dots;
      EXPECT_EQ(a, 200);
      // Distances are normalised by the radius 5, so a dot at (13, 14) gives 0.36 + 0.64 = 1 and
      // still counts as inside.
      const double dx = (x - 10.0) / 5, dy = (y - 10.0) / 5;
      EXPECT_LE(dx * dx + dy * dy, 1.0) << x << "," << y;
    }
  EXPECT_GT(dots, 5);
  // Dots can land on the same pixel, so the number of painted pixels can fall below the 19
  // returned.
  EXPECT_LE(dots, 19);
  // Row 0 and column 0 are never sprayed; a huge density is bounded.
  TVXBitmap edge(3, 3, vx24RGB);
  edge.AlphaChannel()->Fill(0.0);
  // A 3 × 3 rectangle at the origin with a density of 1e300 must still return, and it must reach
  // (2, 2).
  VXSpray(edge, 0, 0, 3, 3, vxcsRectangle, clRed, 1e300, false, 255, 0, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(edge.AlphaChannel()->Pixels_vx8(i, 0), 0);
    EXPECT_EQ(edge.AlphaChannel()->Pixels_vx8(0, i), 0);
  }
  EXPECT_EQ(edge.AlphaChannel()->Pixels_vx8(2, 2), 255);
}

TEST_F(BrushTip, NarrowSprayAndTextureFallBackToThePlainShape) {
  for (TVXBrushFill f : {vxbfSpray, vxbfTexturedSpray, vxbfTextured, vxbfCenteredTexture}) {
    brush.SetBrushFill(f);
    brush.MakeOverlay(6, 8);
    // A dab one pixel wide must come out as the plain shape: only column 2, rows 1..5, fully
    // opaque.
    brush.PaintDab(2, 1, 1, 5);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(A(x, y), x == 2 && y >= 1 && y < 6 ? 255 : 0) << f << " " << x << "," << y;
  }
}

// A texture step is a random draw divided by q = Round(c * 100 / 255),
// rounded half to even: at c = 5 (q = 2) a draw of 1 adds Round(0.5) = 0 and
// a draw of 3 adds Round(1.5) = 2.
TEST(TextureAlpha, StepsRoundHalfToEven) {
  struct Case {
    int c, lo, hi;
    std::set<int> values;
  } cases[] = {{5, 0, 2, {5}}, {5, 0, 4, {5, 6, 7}}, {1, 0, 3, {1, 2, 3}}, {-3, 0, 2, {0, 1}}, {255, 0, 4, {255}}};
  for (const Case& k : cases) {
    std::set<int> seen;
    // 400 draws are enough to see every value the expected sets list. For c = 5 and hi = 4, the
    // draws 0..3 add 0, 0, 1 and 2, which gives {5, 6, 7}.
    for (int i = 0; i < 400; ++i) seen.insert(VXTextureAlpha(k.c, k.lo, k.hi));
    EXPECT_EQ(seen, k.values) << k.c << " " << k.lo << " " << k.hi;
  }
}

TEST_F(BrushTip, TexturedDabsNeverLowerAlpha) {
  struct Rule {
    int c, lo, hi;
  } rules[] = {{0, 0, 0}, {0, 12, 84}, {100, 12, 84}, {250, 12, 84}, {255, 0, 255}, {30, 84, 12}, {1, 0, 1}};
  for (const Rule& r : rules)
    for (int i = 0; i < 50; ++i) {
      const int s = VXTexturedSprayAlpha(r.c, r.lo, r.hi), t = VXTextureAlpha(r.c, r.lo, r.hi);
      // Neither kind of draw may fall below the current alpha c, or below lo capped at 255.
      ASSERT_GE(s, std::max(r.c, std::min(r.lo, 255)));
      ASSERT_GE(t, std::max(r.c, std::min(r.lo, 255)));
      // A textured spray dot always adds to a pixel that has some alpha.
      if (r.c > 0 && r.c < 255 && r.hi > 0) {
        ASSERT_GT(s, r.c);
      }
    }
  for (TVXBrushFill f : {vxbfTextured, vxbfCenteredTexture, vxbfTexturedSpray}) {
    brush.SetBrushFill(f);
    TVXBitmap& ov = brush.MakeOverlay(24, 24);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) ov.AlphaChannel()->SetPixels_vx8(x, y, uint8_t((x * 37 + y * 11) % 256));
    for (int dab = 0; dab < 4; ++dab) {
      TVXBitmap before(ov.AlphaChannel());
      // Each dab moves 3 columns right, so successive dabs overlap earlier ones.
      brush.PaintDab(dab * 3, 2, 16, 16);
      int raised = 0;
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
          ASSERT_GE(A(x, y), before.Pixels_vx8(x, y)) << f << " " << x << "," << y;
          raised += A(x, y) > before.Pixels_vx8(x, y);
        }
      EXPECT_GT(raised, 0) << f;
    }
  }
  TVXBitmap rgba(4, 4, vx32RGB);
  try {
    // Texturing works only on bitmaps without their own alpha. A 32-bit bitmap must raise
    // EVXException with this exact message instead.
    VXTexture(rgba, 0, 0, 4, 4, vxcsCircle, clRed, false, 0, 10);
    ADD_FAILURE() << "textured a 32-bit bitmap";
  } catch (const EVXException& e) {
    EXPECT_STREQ(e.what(), "Unexpected Error (#11026)");
  }
}

TEST_F(BrushTip, EmptyImageFillPaintsAsSolidAndPreviewsDarkGrey) {
  brush.SetBrushColor(clLime);
  brush.MakeOverlay(14, 14);
  brush.PaintDab(2, 2, 10, 10);
  // The alpha of the solid dab is kept as the reference for the image fill, which has no image
  // (width 0).
  TVXBitmap solid(brush.Overlay().AlphaChannel());
  brush.ClearStrokeBuffers();
  brush.SetBrushFill(vxbfImage);
  ASSERT_EQ(brush.BrushImage()->Width(), 0);
  brush.MakeOverlay(14, 14);
  brush.PaintDab(2, 2, 10, 10);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 14; ++x) ASSERT_EQ(A(x, y), solid.Pixels_vx8(x, y));

  auto p = brush.GetBrushPreview();
  ASSERT_EQ(p->Width(), 10);
  ASSERT_EQ(p->Height(), 10);
  EXPECT_EQ(p->AlphaChannelOpt()->Pixels_vx8(5, 5), 255);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (p->AlphaChannelOpt()->Pixels_vx8(x, y)) {
        // With an empty brush image, every visible pixel of the preview is the fixed dark grey
        // 0x6E.
        ASSERT_EQ(p->Pixels(x, y), MakeRGB(0x6E, 0x6E, 0x6E));
      }
  // The eraser previews white; a solid brush its own colour.
  brush.SetBrushFill(vxbfEraser);
  EXPECT_EQ(brush.GetBrushPreview()->Pixels(5, 5), MakeRGB(255, 255, 255));
  brush.SetBrushFill(vxbfSolid);
  EXPECT_EQ(brush.GetBrushPreview()->Pixels(5, 5), MakeRGB(0, 255, 0));
}

TEST_F(BrushTip, RectangleGradientTipIsNotSmoothed) {
  brush.SetBrushFill(vxbfGradient);
  brush.SetBrushShape(vxcsRectangle);
  brush.SetBrushColor(clBlack);
  brush.SetBrushColor2(clWhite);
  // No overlay is made first here, so the dab creates one, which is read back through
  // StrokeOverlay.
  brush.PaintDab(0, 0, 10, 10);
  const TVXBitmap& ov = *brush.StrokeOverlay();
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(ov.AlphaChannelOpt()->Pixels_vx8(x, y), 255);
  // Vertical: black at the top, white at the bottom.
  EXPECT_EQ(ov.Pixels(4, 0), MakeRGB(0, 0, 0));
  // The bottom row only has to be near white, not exactly 255.
  EXPECT_GT(ov.Pixels(4, 9).r, 200);
}

TEST_F(BrushTip, DiscreteDabsReplaceTheAlpha) {
  brush.SetPaintMode(vxpmDiscrete);
  TVXBitmap& ov = brush.MakeOverlay(20, 20);
  ov.AlphaChannel()->Fill(90.0);
  brush.PaintDab(5, 5, 10, 10);
  // In discrete mode the tip's alpha replaces the overlay's alpha, so a transparent tip pixel
  // lowers 90 to 0. Pixels outside the dab, like (2, 2), keep 90.
  EXPECT_EQ(A(5, 5), 0);  // the tip's transparent corner replaced 90
  EXPECT_EQ(A(10, 10), 255);
  EXPECT_EQ(A(2, 2), 90);
}

TEST_F(BrushTip, ImageTipIsCroppedFadedAndCut) {
  auto img = std::make_unique<TVXBitmap>(20, 16, vx24RGB);
  img->Fill(double(clBlue));
  // The blue image is 20 × 16, larger than the 10 × 8 tip, so the tip is cut from it.
  brush.SetBrushImage(std::move(img));
  brush.SetBrushFill(vxbfImage);
  brush.SetBrushImageSizeLocked(false);
  brush.SetBrushSize(100008);  // 10 x 8
  brush.SetBrushShape(vxcsCircle);
  brush.PenAtZeroPressure(0.25);
  brush.MakeOverlay(12, 12);
  brush.PaintDab(1, 1, 10, 8);
  const TVXBitmap* tip = brush.CachedTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->Width(), 10);
  EXPECT_EQ(tip->Height(), 8);
  EXPECT_EQ(tip->AlphaChannelOpt()->Pixels_vx8(5, 4), 191);  // Round(0.75 * 255)
  EXPECT_EQ(tip->AlphaChannelOpt()->Pixels_vx8(0, 0), 0);      // the cut corner
  EXPECT_EQ(tip->Pixels(5, 4), MakeRGB(0, 0, 255));
  // The tip's pixel (5, 4) lands at (1 + 5, 1 + 4) = (6, 5) on the overlay and keeps its alpha of
  // 191.
  EXPECT_EQ(A(6, 5), 191);
}

}  // namespace
}  // namespace vexilo

namespace vexilo {
namespace {

TEST_F(BrushTip, SmartEraserClearsTheKeyColourOnly) {
  struct Case {
    TColor key;
    TVXCursorShape shape;
  } cases[] = {{clRed, vxcsRectangle}, {clGray, vxcsRectangle}, {clRed, vxcsCircle}};
  for (const Case& c : cases) {
    TVXBitmap& img = *view.VXBitmap();
    img.Allocate(20, 20, vx24RGB);
    img.FillRect(0, 0, 9, 19, double(clRed));
    img.FillRect(10, 0, 19, 9, double(clBlue));
    img.FillRect(10, 10, 19, 19, double(RGBToColor(120, 120, 120)));
    // The image starts without alpha, so the alpha channel checked below must be created by the
    // smart eraser dab.
    img.RemoveAlphaChannel();
    brush.SetBrushFill(vxbfSmartEraser);
    brush.SetBrushShape(c.shape);
    brush.SetEraserOpacity(0.6);
    brush.SetEraserKeyColor(c.key);
    brush.PaintDab(2, 2, 14, 14);  // the box (2, 2) .. (17, 17)
    // The smart eraser writes into the image's own alpha, not into a stroke overlay.
    EXPECT_FALSE(brush.HasStrokeOverlay());
    TVXBitmap* a = img.AlphaChannelOpt();
    ASSERT_NE(a, nullptr);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const bool inBox = x >= 2 && x <= 17 && y >= 2 && y <= 17;
        // Box 2..17 is 16 pixels wide, so the circle is centred at 9.5 with radius 8.
        const double dx = (x - 9.5) / 8, dy = (y - 9.5) / 8;
        const bool inShape = inBox && (c.shape != vxcsCircle || dx * dx + dy * dy <= 1);
        const bool keyed = c.key == clRed ? x < 10 : (x >= 10 && y >= 10);
        // Keyed pixels keep 255 · (1 − 0.6) = 102 of their alpha, and every other pixel stays
        // opaque at 255.
        ASSERT_EQ(a->Pixels_vx8(x, y), inShape && keyed ? 102 : 255) << c.key << " at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace vexilo

namespace vexilo {
namespace {

TEST_F(BrushTip, DabsFarOutsideTheOverlayChangeNothing) {
  // The image is allocated because the smart eraser writes to it rather than to the overlay.
  view.VXBitmap()->Allocate(8, 8, vx24RGB);
  for (TVXBrushFill f : {vxbfSolid, vxbfGradient, vxbfSpray, vxbfTextured, vxbfCenteredTexture, vxbfTexturedSpray,
                         vxbfEraser, vxbfSmartEraser}) {
    for (bool aa : {false, true}) {
      brush.SetBrushFill(f);
      brush.SetAntiAlias(aa);
      brush.ClearStrokeBuffers();
      brush.MakeOverlay(8, 8);
      // Positions and sizes reach the int limits, where pos + side exceeds the int range. Each dab
      // there must still paint nothing in the 8 × 8 overlay.
      for (int pos : {INT_MIN, INT_MIN + 5, -100000, 100000, INT_MAX - 5, INT_MAX})
        for (int side : {1, 10, INT_MAX}) {
          brush.PaintDab(pos, 0, side, side);
          brush.PaintDab(0, pos, side, side);
        }
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(A(x, y), 0) << f << " at " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace vexilo

namespace vexilo {
namespace {

TEST(BrushTipCursor, PreviewShowsTheTipButNotForErasers) {
  TVexiloView view;
  view.SetAutoCursors(true);
  view.SetMouseInteractGeneral({miBrushTool});
  TVXBrushToolInteraction& b = *view.BrushTool();
  b.SetBrushColor(clBlue);
  // Before the preview is switched on, the cursor has no bitmap of its own.
  EXPECT_EQ(view.CurrZoneCursorBitmap(), nullptr);  // the outline only
  b.SetBrushPreview(true);
  const TVXBitmap* shown = view.CurrZoneCursorBitmap();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Width(), 10);
  EXPECT_EQ(shown->Pixels(5, 5), MakeRGB(0, 0, 255));
  b.SetBrushFill(vxbfEraser);
  // With an eraser fill, no tip bitmap is shown even though the preview is still switched on.
  EXPECT_EQ(view.CurrZoneCursorBitmap(), nullptr);
}

}  // namespace
}  // namespace vexilo
