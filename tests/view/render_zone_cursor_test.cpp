// The zone cursor: drawn on the window surface with the inverting pen after
// the buffer is copied, clipped to the client area, and wiped by the next
// paint of its rectangle.
#include <gtest/gtest.h>

#include "gdi/vx_gdi_canvas.h"
#include "tests/view/render_fixture.h"
#include "image/vx_gdi_target.h"

namespace vexilo {
namespace {

using testing::CountDifferences;
using testing::TRenderView;

const TRGB kGray = MakeRGB(0x40, 0x40, 0x40);
const TRGB kInverted = MakeRGB(0xBF, 0xBF, 0xBF);

TEST(RenderZoneCursor, Size50AtZoom200IsAnInvertedEllipseWithACross) {
  TRenderView w(300, 240);
  TVexiloView& v = w.view;
  v.VXBitmap()->Allocate(300, 240, vx24RGB);
  v.VXBitmap()->Fill(double(RGBToColor(0x40, 0x40, 0x40)));
  v.SetZoneCursorSize(50);
  v.SetZoneCursor(vxcsCircle);
  v.SetZoom(200);
  const int x = 150, y = 120;
  w.host.SetCursorPos(Point(x, y));
  w.host.ProcessMessages();
  EXPECT_EQ(v.LastZoneCursorRect(), Rect(x - 49, y - 49, x + 50, y + 50));
  struct Probe {
    int dx, dy;
    bool inverted;
  };
  // The ellipse spans -49 .. +49 (its box ends at +50); the arms are 13; the
  // centre is inverted twice, by each arm, so it shows the image.
  const Probe probes[] = {
      {-49, 0, true}, {-50, 0, false}, {49, 0, true},  {50, 0, false}, {0, -49, true}, {0, -50, false},
      {0, 49, true},  {0, 50, false},  {13, 0, true},  {14, 0, false}, {-13, 0, true}, {-14, 0, false},
      {0, 13, true},  {0, -13, true},  {0, 14, false}, {0, 0, false},  {30, 30, false},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(w.Screen(x + p.dx, y + p.dy), p.inverted ? kInverted : kGray) << p.dx << "," << p.dy;
}

TEST(RenderZoneCursor, NextPaintOfItsRectangleWipesIt) {
  TRenderView w(200, 150);
  TVexiloView& v = w.view;
  v.VXBitmap()->Allocate(200, 150, vx24RGB);
  testing::FillPattern(*v.VXBitmap());
  v.SetZoneCursorSize(40);
  v.SetZoneCursor(vxcsRectangle);
  w.host.SetCursorPos(Point(60, 60));
  w.Show();
  const TRect first = v.LastZoneCursorRect();
  EXPECT_EQ(first, Rect(41, 41, 80, 80));
  EXPECT_GT(CountDifferences(w.Surface(), *v.VXBitmap(), first), 100);
  // The mouse moves: the old and the new rectangle are repainted.
  w.host.SetCursorPos(Point(140, 100));
  v.InvalidateRect(first);
  v.InvalidateRect(Rect(121, 81, 160, 120));
  int renders = 0;
  v.OnDrawBackBuffer = [&](TVXView*) { ++renders; };
  w.host.ProcessMessages();
  EXPECT_EQ(renders, 0) << "moving the outline copies from the buffer";
  EXPECT_EQ(CountDifferences(w.Surface(), *v.VXBitmap(), first), 0);
  EXPECT_GT(CountDifferences(w.Surface(), *v.VXBitmap(), v.LastZoneCursorRect()), 100);
}

TEST(RenderZoneCursor, NothingOutsideTheClientArea) {
  TRenderView w(100, 80);
  TVexiloView& v = w.view;
  v.VXBitmap()->Allocate(100, 80, vx24RGB);
  w.Show();
  // A mouse outside the window: nothing drawn, an empty rectangle.
  TVXBitmap canvasBmp(160, 120, vx24RGB);
  canvasBmp.Fill(double(RGBToColor(0x40, 0x40, 0x40)));
  TVXGDICanvas c(VXGDITargetOf(canvasBmp));
  const TVXBitmap untouched(&canvasBmp);
  EXPECT_EQ(v.PaintZoneCursor(c, vxcsCircle, Point(100, 40), 30, 30, true, nullptr), TRect{});
  EXPECT_EQ(v.PaintZoneCursor(c, vxcsCircle, Point(-1, 40), 30, 30, true, nullptr), TRect{});
  EXPECT_EQ(v.PaintZoneCursor(c, vxcsDefault, Point(50, 40), 30, 30, true, nullptr), TRect{});
  EXPECT_EQ(CountDifferences(canvasBmp, untouched, Rect(0, 0, 160, 120)), 0);
  // Near the right edge the outline is cut at the client area, even on a
  // larger canvas; the rectangle still reports the whole outline.
  EXPECT_EQ(v.PaintZoneCursor(c, vxcsCircle, Point(95, 75), 30, 30, true, nullptr), Rect(81, 61, 110, 90));
  EXPECT_EQ(CountDifferences(canvasBmp, untouched, Rect(100, 0, 160, 120)), 0);
  EXPECT_EQ(CountDifferences(canvasBmp, untouched, Rect(0, 80, 160, 120)), 0);
  EXPECT_GT(CountDifferences(canvasBmp, untouched, Rect(80, 60, 100, 80)), 10);
  // The canvas keeps its pen, brush and clip.
  EXPECT_EQ(c.Pen.Mode, R2_COPYPEN);
  EXPECT_EQ(c.Brush.Style, bsSolid);
  EXPECT_EQ(c.ClipRect(), Rect(0, 0, 160, 120));
  // Small sizes draw only the cross; the arm is 13 below 24 pixels.
  const TVXBitmap before(&canvasBmp);
  EXPECT_EQ(v.PaintZoneCursor(c, vxcsCircle, Point(30, 30), 5, 5, true, nullptr), Rect(17, 17, 44, 44));
  EXPECT_EQ(CountDifferences(canvasBmp, before, Rect(0, 0, 160, 120)), 52);  // 27 + 27, less the centre inverted twice
}

TEST(RenderZoneCursor, CursorBitmapIsDrawnScaledWithItsAlpha) {
  TRenderView w(100, 80);
  TVexiloView& v = w.view;
  v.VXBitmap()->Allocate(100, 80, vx24RGB);
  w.Show();
  TVXBitmap tip(10, 10, vx24RGB);
  tip.Fill(double(clRed));
  tip.AlphaChannel()->Fill(0.0);
  tip.AlphaChannel()->FillRect(0, 0, 4, 9, 255.0);  // the left half opaque
  tip.AlphaChannel()->SetFull(false);
  TVXBitmap target(100, 80, vx24RGB);
  TVXGDICanvas c(VXGDITargetOf(target));
  const TRect r = v.PaintZoneCursor(c, vxcsRectangle, Point(50, 40), 20, 20, false, &tip);
  EXPECT_EQ(r, Rect(41 - 5, 31 - 5, 60 + 5, 50 + 5));
  // (Alpha blends divide by 256: full alpha leaves 255 as 254.)
  EXPECT_GE(target.Pixels(41, 31).r, 254);
  EXPECT_GE(target.Pixels(50, 31).r, 254);
  EXPECT_EQ(target.Pixels(51, 31), MakeRGB(0, 0, 0));
  EXPECT_EQ(target.Pixels(40, 31), MakeRGB(0, 0, 0));
}

}  // namespace
}  // namespace vexilo
