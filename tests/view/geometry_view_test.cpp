// The view's geometry in the situations the pad and its users meet: the
// image equal to the client area, a small image centred, fixed zooms and
// their tables, scrolling, the scroll bars and the automatic fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/vx_exception.h"
#include "tests/view/geometry_fixture.h"

namespace vexilo {
namespace {

using testing::TGeometryView;

TEST(Geometry, CreationValues) {
  TVexiloView view;
  EXPECT_EQ(view.Zoom(), 100);
  EXPECT_EQ(view.ZoomY(), 100);
  EXPECT_EQ(view.ViewX(), 0);
  EXPECT_EQ(view.ViewY(), 0);
  EXPECT_TRUE(view.Center());
  EXPECT_FALSE(view.AutoShrink());
  EXPECT_FALSE(view.AutoStretch());
  EXPECT_EQ(view.FitMode(), vxfmBoth);
  EXPECT_FALSE(view.TempDisableAutoFit());
  // Without a window the image area is 50 x 50.
  EXPECT_EQ(view.ImageAreaWidth(), 50);
  EXPECT_EQ(view.ImageAreaHeight(), 50);
}

// The pad's window: the canvas is exactly the client area, no border.
TEST(Geometry, ExampleWindowIsTheIdentity) {
  TGeometryView g(616, 832, 616, 832, /*autoShrink=*/true);
  TVexiloView& v = g.view;
  EXPECT_EQ(v.Zoom(), 100);
  EXPECT_EQ(v.ZoomY(), 100);
  EXPECT_EQ(v.OffsetX(), 0);
  EXPECT_EQ(v.OffsetY(), 0);
  EXPECT_EQ(v.ExtentX(), 616);
  EXPECT_EQ(v.ExtentY(), 832);
  int mx = -1, my = -1;
  v.GetMaxViewXY(mx, my);
  EXPECT_EQ(mx, 0);
  EXPECT_EQ(my, 0);
  EXPECT_FALSE(g.host.ScrollBarVisible(SB_HORZ));
  EXPECT_FALSE(g.host.ScrollBarVisible(SB_VERT));
  EXPECT_EQ(v.ClientWidth(), 616);
  const auto r = g.Render();
  EXPECT_EQ(r.dxDst, 616);
  EXPECT_EQ(r.dyDst, 832);
  EXPECT_EQ(r.dxSrc, 616);
  EXPECT_EQ(r.dySrc, 832);
  for (int x = 0; x < 616; ++x) {
    ASSERT_EQ(v.XScr2Bmp(x), x);
    ASSERT_EQ(v.XBmp2Scr(x), x);
  }
  for (int y = 0; y < 832; ++y) {
    ASSERT_EQ(v.YScr2Bmp(y), y);
    ASSERT_EQ(v.YBmp2Scr(y), y);
  }
  EXPECT_EQ(v.RectScr2Bmp(Rect(3, 4, 50, 60)), Rect(3, 4, 50, 60));
  EXPECT_EQ(v.VisibleBitmapRect(), Rect(0, 0, 616, 832));
}

// Shrinking the window: the update of the resize still sees the old, larger
// image and fits it; once the image follows the window the fit gives 100.
TEST(Geometry, ExampleWindowShrunkRefitsThenReturnsTo100) {
  TGeometryView g(616, 832, 616, 832, true);
  TVexiloView& v = g.view;
  std::vector<int> changes;
  v.OnViewChange = [&](TVXView*, int change) { changes.push_back(change); };

  g.host.SetClientSize(600, 800);
  // Min(600 / 6.16, 800 / 8.32) in extended precision, stored as a double.
  EXPECT_DOUBLE_EQ(v.Zoom(), 800 / 8.32);
  EXPECT_EQ(v.Zoom(), static_cast<double>(800.0L / (832.0L / 100)));
  EXPECT_FALSE(v.TempDisableAutoFit());  // the automatic fit does not suspend itself
  EXPECT_FALSE(g.host.ScrollBarVisible(SB_HORZ));
  EXPECT_FALSE(g.host.ScrollBarVisible(SB_VERT));
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), 0);  // an automatic fit reports change 0

  g.SetImageSize(600, 800);
  EXPECT_EQ(v.Zoom(), 100);
  EXPECT_EQ(v.OffsetX(), 0);
  EXPECT_EQ(v.OffsetY(), 0);
  EXPECT_EQ(v.XScr2Bmp(599), 599);

  // Made larger: no AutoStretch, so 100 stays and the old image is centred.
  g.host.SetClientSize(700, 900);
  EXPECT_EQ(v.Zoom(), 100);
  EXPECT_EQ(v.OffsetX(), 50);
  EXPECT_EQ(v.OffsetY(), 50);
  g.SetImageSize(700, 900);
  EXPECT_EQ(v.OffsetX(), 0);
  EXPECT_EQ(v.OffsetY(), 0);
}

TEST(Geometry, SmallImageIsCentred) {
  TGeometryView g(400, 300, 100, 50);
  TVexiloView& v = g.view;
  EXPECT_EQ(v.OffsetX(), 150);
  EXPECT_EQ(v.OffsetY(), 125);
  EXPECT_EQ(v.XScr2Bmp(150), 0);
  EXPECT_EQ(v.XScr2Bmp(149), -1);  // left of the image: not clamped
  EXPECT_EQ(v.YScr2Bmp(124), -1);
  EXPECT_EQ(v.XScr2Bmp(249), 99);
  EXPECT_EQ(v.XScr2Bmp(250), 100);  // formula path past the drawn area
  EXPECT_EQ(v.XBmp2Scr(0), 150);
  EXPECT_EQ(v.YBmp2Scr(49), 174);
  EXPECT_EQ(v.RectBmp2Scr(Rect(0, 0, 100, 50)), Rect(150, 125, 250, 175));
  EXPECT_EQ(v.VisibleBitmapRect(), Rect(0, 0, 100, 50));

  v.SetCenter(false);  // top-left
  EXPECT_EQ(v.OffsetX(), 0);
  EXPECT_EQ(v.OffsetY(), 0);
  v.SetImageHorizAlignment(vxhRight);
  v.SetImageVertAlignment(vxvBottom);
  EXPECT_EQ(v.OffsetX(), 300);
  EXPECT_EQ(v.OffsetY(), 250);
}

// Zoom 300: 100 / 300 is stored just below 1/3, so 3 * f100DZoomX truncates
// to 0. Bitmap column 0 shows on zoomed columns 0..3, column b on 3b+1..3b+3.
TEST(Geometry, Zoom300Tables) {
  TGeometryView g(400, 300, 10, 10);
  TVexiloView& v = g.view;
  v.SetZoom(300);
  const auto r = g.Render();
  EXPECT_EQ(v.ExtentX(), 30);  // fZZWW
  EXPECT_EQ(r.dxDst, 30);
  EXPECT_EQ(r.dxSrc, 10);
  const std::vector<int32_t>& s2b = v.GXScr2Bmp();
  ASSERT_GE(s2b.size(), 61u);
  for (int s = 0; s <= 3; ++s) EXPECT_EQ(s2b[s], 0) << s;
  for (int b = 1; b < 10; ++b)
    for (int s = 3 * b + 1; s <= 3 * b + 3; ++s) EXPECT_EQ(s2b[s], b) << s;
  // Past the image (the table's spare last entry is never written).
  for (size_t s = 31; s + 1 < s2b.size(); ++s) EXPECT_EQ(s2b[s], 9) << s;
  EXPECT_EQ(v.GXBmp2Scr()[0], 0);
  EXPECT_EQ(v.GXBmp2Scr()[1], 4);
  EXPECT_EQ(v.GXBmp2Scr()[9], 28);

  // Drawn nearest-neighbour: the first column four screen pixels wide, the
  // last one two (the drawn area is 30 pixels).
  std::vector<int> width(10, 0);
  for (int x = v.OffsetX(); x < v.OffsetX() + r.dxDst; ++x) ++width[v.XScr2Bmp(x)];
  EXPECT_EQ(width[0], 4);
  for (int b = 1; b < 9; ++b) EXPECT_EQ(width[b], 3) << b;
  EXPECT_EQ(width[9], 2);
}

TEST(Geometry, Zoom200And50Tables) {
  {
    TGeometryView g(400, 300, 10, 10);
    g.view.SetZoom(200);
    g.Render();
    const auto& s2b = g.view.GXScr2Bmp();
    const auto& b2s = g.view.GXBmp2Scr();
    for (int b = 0; b < 10; ++b) {
      EXPECT_EQ(s2b[2 * b], b);
      EXPECT_EQ(s2b[2 * b + 1], b);
      EXPECT_EQ(b2s[b], 2 * b);
    }
  }
  {
    TGeometryView g(400, 300, 20, 20);
    g.view.SetZoom(50);
    g.Render();
    const auto& s2b = g.view.GXScr2Bmp();
    const auto& b2s = g.view.GXBmp2Scr();
    // Every second column is skipped; each zoomed column holds the smaller one.
    for (int s = 0; s < 10; ++s) EXPECT_EQ(s2b[s], 2 * s) << s;
    for (int b = 0; b < 20; ++b) EXPECT_EQ(b2s[b], b / 2) << b;
    EXPECT_EQ(g.view.ExtentX(), 10);
    EXPECT_EQ(g.view.XScr2Bmp(g.view.OffsetX() + 3), 6);
  }
}

TEST(Geometry, SetViewXYKeepsTheOtherCoordinate) {
  TGeometryView g(400, 300, 1000, 1000);
  TVexiloView& v = g.view;
  std::vector<int> changing;
  v.OnViewChanging = [&](TVXView*, int change, double) { changing.push_back(change); };
  v.SetViewXY(25, 40);
  EXPECT_EQ(v.ViewX(), 25);
  EXPECT_EQ(v.ViewY(), 40);
  changing.clear();
  v.SetViewXY(VX_KEEP_VIEW, 10);
  EXPECT_EQ(v.ViewX(), 25);
  EXPECT_EQ(v.ViewY(), 10);
  EXPECT_EQ(changing, std::vector<int>{1});  // only the given coordinate is announced
  v.SetViewXY(-5, VX_KEEP_VIEW);             // clamped to the minimum
  EXPECT_EQ(v.ViewX(), 0);
  EXPECT_EQ(v.ViewY(), 10);
  v.SetViewXY(100000, 100000);  // clamped to the maximum
  int mx, my;
  v.GetMaxViewXY(mx, my);
  EXPECT_EQ(v.ViewX(), mx);
  EXPECT_EQ(v.ViewY(), my);
  // One extra bitmap pixel of travel: the image is well beyond the area on
  // both axes. The bars take 17 pixels from the client area.
  EXPECT_EQ(mx, 1001 - (400 - 17));
  EXPECT_EQ(my, 1001 - (300 - 17));
}

TEST(Geometry, ScrollMovesTheTableViewsWithoutRebuilding) {
  TGeometryView g(400, 300, 1000, 1000);
  TVexiloView& v = g.view;
  v.SetZoom(200);
  g.Render();
  const int32_t* table = v.GXScr2Bmp().data();
  const int32_t* view0 = v.XScr2BmpTable();
  ASSERT_NE(view0, nullptr);
  v.SetViewX(v.ViewX() + 11);
  EXPECT_EQ(v.GXScr2Bmp().data(), table);  // not rebuilt
  EXPECT_NE(v.XScr2BmpTable(), view0);
  // The view starts at the first zoomed column of a bitmap pixel.
  EXPECT_EQ(v.XScr2BmpTable() - table, v.SnapViewX(v.ViewX()));
  EXPECT_EQ(v.SnapViewX(v.ViewX()) % 2, 0);
  EXPECT_EQ(v.SnapViewX(201), 200);
  // The transforms follow the scroll before any paint.
  EXPECT_EQ(v.XScr2Bmp(v.OffsetX()), v.SnapViewX(v.ViewX()) / 2);
}

// Changing the zoom suspends the automatic fit until AutoShrink is set again
// (or a new image is loaded); the brush's change announcements do not end it.
TEST(Geometry, ZoomChangeSuspendsAutoFit) {
  TGeometryView g(400, 300, 800, 600, true);
  TVexiloView& v = g.view;
  EXPECT_EQ(v.Zoom(), 50);
  v.SetZoom(200);
  EXPECT_EQ(v.Zoom(), 200);
  EXPECT_TRUE(v.TempDisableAutoFit());
  g.host.SetWindowSize(500, 400);
  EXPECT_EQ(v.Zoom(), 200);
  EXPECT_TRUE(g.host.ScrollBarVisible(SB_HORZ));
  v.ImageChange(2);  // a brush stroke
  v.Update();
  EXPECT_EQ(v.Zoom(), 200);
  EXPECT_TRUE(v.TempDisableAutoFit());

  v.SetAutoShrink(true);  // already on: resumes the fit
  EXPECT_FALSE(v.TempDisableAutoFit());
  v.Update();
  EXPECT_EQ(v.Zoom(), 62.5);  // Min(500 / 8, 400 / 6)

  v.SetZoom(150);
  EXPECT_TRUE(v.TempDisableAutoFit());
  v.ImageChange(0);  // a newly loaded image
  EXPECT_FALSE(v.TempDisableAutoFit());
  v.Update();
  EXPECT_EQ(v.Zoom(), 62.5);
}

// With vxdoDisableAutoFitWhenZoom the switches act at once, and a zoom
// change turns the automatic fit off for good.
TEST(Geometry, AutoFitSwitchesWithDisableAutoFitWhenZoom) {
  TGeometryView g(400, 300, 800, 600);
  TVexiloView& v = g.view;
  v.SetDisplayOptions(TVXDisplayOptions{vxdoDisableAutoFitWhenZoom});
  v.SetAutoShrink(true);
  EXPECT_EQ(v.Zoom(), 50);
  v.SetAutoShrink(false);
  EXPECT_EQ(v.Zoom(), 100);  // back to 100
  v.SetAutoShrink(true);
  v.SetZoom(80);
  EXPECT_FALSE(v.AutoShrink());
  EXPECT_FALSE(v.TempDisableAutoFit());
}

// Zooms far beyond use leave the tables absent (formula paths) and the
// coordinates saturated, never wrapped.
TEST(Geometry, ExtremeZoomsStayUsable) {
  TGeometryView g(400, 300, 2000, 1000);
  TVexiloView& v = g.view;
  // Tiny zooms stop at the floor: 100 / 5e-324 is no longer finite.
  for (double tiny : {1e-6, 5e-324, std::numeric_limits<double>::denorm_min()}) {
    v.SetZoom(tiny);
    EXPECT_EQ(v.Zoom(), TVexiloView::kMinZoom) << tiny;
  }
  v.SetZoomY(1e-300);
  EXPECT_EQ(v.ZoomY(), TVexiloView::kMinZoom);
  EXPECT_EQ(v.XScr2Bmp(v.OffsetX()), 0);
  EXPECT_EQ(v.XScr2Bmp(v.OffsetX() + 1), 10000);  // past the image, not clamped
  v.SetZoom(1e9);
  EXPECT_EQ(v.Zoom(), 1e9);
  EXPECT_EQ(v.XScr2BmpTable(), nullptr);
  EXPECT_EQ(v.XScr2Bmp(v.OffsetX()), v.XScr2Bmp(v.OffsetX() + 100));  // one pixel fills the view
  EXPECT_GE(v.XBmp2Scr(1999), v.OffsetX());
  v.SetViewXY(INT32_MAX, INT32_MAX);
  int mx, my;
  v.GetMaxViewXY(mx, my);
  EXPECT_EQ(v.ViewX(), mx);
  EXPECT_GT(mx, 0);
  v.SetZoom(std::numeric_limits<double>::infinity());
  v.SetZoom(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(v.Zoom(), 1e9);
  v.SetZoom(100);
  EXPECT_NE(v.XScr2BmpTable(), nullptr);
}

// A negative outer margin is refused and changes nothing; a huge one is kept
// at the maximum, which leaves no image area, and every pass stays in range.
TEST(Geometry, OuterMarginIsRefusedBelowZeroAndKeptBelowItsMaximum) {
  TGeometryView g(400, 300, 200, 100);
  TVexiloView& v = g.view;
  v.SetOuterMargin(10);
  EXPECT_EQ(v.ImageAreaWidth(), 380);
  EXPECT_THROW(v.SetOuterMargin(-1000), EVXException);
  EXPECT_EQ(v.OuterMargin(), 10);
  EXPECT_EQ(v.ImageAreaWidth(), 380);
  for (int m : {TVexiloView::kMaxOuterMargin, INT32_MAX}) {
    v.SetOuterMargin(m);
    EXPECT_EQ(v.OuterMargin(), TVexiloView::kMaxOuterMargin);
    EXPECT_EQ(v.ImageAreaWidth(), 0);
    EXPECT_EQ(v.ImageAreaHeight(), 0);
    v.SetZoom(300);
    v.SetViewXY(INT32_MAX, INT32_MAX);
    v.Update();
    const auto r = g.Render();
    EXPECT_EQ(r.dxDst, 0);
    EXPECT_EQ(r.dyDst, 0);
    v.SetZoom(100);
  }
}

// At the end of its travel (one bitmap pixel past the image) the rounded
// source span must still end inside the image, on every zoom of a sweep.
TEST(Geometry, SourceSpanEndsInsideTheImageAtTheEndOfTheTravel) {
  TGeometryView g(182, 35, 232, 299);
  TVexiloView& v = g.view;
  for (int z = 60; z <= 140; ++z) {
    v.SetZoomY(z);
    v.SetViewXY(INT32_MAX, INT32_MAX);
    const auto r = g.Render();
    EXPECT_LE(r.ySrc + r.dySrc, 299) << "zoom " << z;
    EXPECT_LE(r.xSrc + r.dxSrc, 232) << "zoom " << z;
    EXPECT_GE(r.dySrc, 0);
  }
}

TEST(Geometry, ZoomValuesOfZeroOrLessAreIgnored) {
  TGeometryView g(400, 300, 100, 100);
  g.view.SetZoom(0);
  g.view.SetZoom(-50);
  EXPECT_EQ(g.view.Zoom(), 100);
  EXPECT_FALSE(g.view.TempDisableAutoFit());
}

TEST(Geometry, HorizontalThumbPosition) {
  TGeometryView g(400, 300, 1000, 100);
  TVexiloView& v = g.view;
  ASSERT_TRUE(g.host.ScrollBarVisible(SB_HORZ));
  ASSERT_FALSE(g.host.ScrollBarVisible(SB_VERT));
  int mx, my;
  v.GetMaxViewXY(mx, my);
  EXPECT_EQ(mx, 600);
  EXPECT_EQ(my, 0);
  const TVXScrollInfo si0 = g.host.GetScrollInfo(SB_HORZ);
  EXPECT_EQ(si0.nMin, 0);
  EXPECT_EQ(si0.nMax, 65535);
  EXPECT_EQ(si0.nPage, 26214u);  // Trunc(400 * 65535 / 1000)
  for (int x : {1, 7, 300, 333, 599, 600}) {
    v.SetViewX(x);
    EXPECT_EQ(g.host.GetScrollInfo(SB_HORZ).nPos, static_cast<int>(int64_t(x) * 65535 / (400 + 600))) << x;
  }
  // Dragging the thumb back: position * fRXScroll, rounded.
  g.host.Client()->HostScroll(SB_HORZ, SB_THUMBTRACK, 19660);
  EXPECT_EQ(v.ViewX(), 300);
  g.host.Client()->HostScroll(SB_HORZ, SB_LINEDOWN, 0);
  EXPECT_EQ(v.ViewX(), 301);
  g.host.Client()->HostScroll(SB_HORZ, SB_PAGEUP, 0);
  EXPECT_EQ(v.ViewX(), 0);
  g.host.Client()->HostScroll(SB_HORZ, SB_BOTTOM, 0);
  EXPECT_EQ(v.ViewX(), 600);
  v.HScrollBarParams().SetTracking(false);
  g.host.Client()->HostScroll(SB_HORZ, SB_THUMBTRACK, 0);
  EXPECT_EQ(v.ViewX(), 600);  // not followed while dragging
  g.host.Client()->HostScroll(SB_HORZ, SB_THUMBPOSITION, 0);
  EXPECT_EQ(v.ViewX(), 0);
}

TEST(Geometry, ScrollBarsFollowTheImage) {
  TGeometryView g(400, 300, 300, 200);
  EXPECT_FALSE(g.host.ScrollBarVisible(SB_HORZ));
  EXPECT_FALSE(g.host.ScrollBarVisible(SB_VERT));
  g.SetImageSize(1000, 1000);
  EXPECT_TRUE(g.host.ScrollBarVisible(SB_HORZ));
  EXPECT_TRUE(g.host.ScrollBarVisible(SB_VERT));
  EXPECT_EQ(g.view.ClientWidth(), 383);
  EXPECT_EQ(g.view.ImageAreaHeight(), 283);
  g.SetImageSize(300, 200);
  EXPECT_FALSE(g.host.ScrollBarVisible(SB_HORZ));
  EXPECT_FALSE(g.host.ScrollBarVisible(SB_VERT));
  EXPECT_EQ(g.view.ClientWidth(), 400);

  g.view.SetScrollBarsAlwaysVisible(true);
  EXPECT_TRUE(g.host.ScrollBarVisible(SB_HORZ));
  EXPECT_EQ(g.host.ScrollBarEnabled(SB_HORZ), ESB_DISABLE_BOTH);
  g.view.SetScrollBars(ssNone);
  EXPECT_FALSE(g.host.ScrollBarVisible(SB_HORZ));
  EXPECT_FALSE(g.host.ScrollBarVisible(SB_VERT));
}

// Bars brought by a smaller window go again when the window is back at the
// image's size, whatever the squeeze was: visibility depends on the window,
// not on whether the bars were there before.
TEST(Geometry, ScrollBarsGoWhenTheWindowFitsTheImageAgain) {
  const struct {
    int w, h;
  } squeezes[] = {{0, 832}, {300, 832}, {616, 100}, {1, 1}, {600, 820}};
  for (const auto& s : squeezes) {
    SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h);
    TGeometryView g(616, 832, 616, 832);
    g.host.SetWindowSize(s.w, s.h);
    EXPECT_TRUE(g.host.ScrollBarVisible(SB_HORZ) || g.host.ScrollBarVisible(SB_VERT));
    g.host.SetWindowSize(616, 832);
    EXPECT_FALSE(g.host.ScrollBarVisible(SB_HORZ));
    EXPECT_FALSE(g.host.ScrollBarVisible(SB_VERT));
    EXPECT_EQ(g.view.ClientWidth(), 616);
    EXPECT_EQ(g.view.ClientHeight(), 832);
    EXPECT_EQ(g.view.ViewX(), 0);
    EXPECT_EQ(g.view.ViewY(), 0);
  }
}

// One line step is one bitmap pixel: 4 zoomed pixels at 400, 1 at 50.
TEST(Geometry, LineSteps) {
  struct Case {
    double zoom;
    int step;
  };
  for (const Case c : {Case{400, 4}, Case{50, 1}, Case{100, 1}, Case{250, 2}}) {
    TGeometryView g(400, 300, 1000, 1000);
    TVexiloView& v = g.view;
    v.SetZoom(c.zoom);
    v.SetViewXY(0, 0);
    EXPECT_TRUE(v.DoVertScroll(vxscLineDown, v.ViewY())) << c.zoom;
    EXPECT_EQ(v.ViewY(), c.step) << c.zoom;
    EXPECT_TRUE(v.DoHorizScroll(vxscLineDown, v.ViewX())) << c.zoom;
    EXPECT_EQ(v.ViewX(), c.step) << c.zoom;
    EXPECT_TRUE(v.DoVertScroll(vxscLineUp, 0));
    EXPECT_EQ(v.ViewY(), 0);
    EXPECT_FALSE(v.DoVertScroll(vxscLineUp, 0));  // already at the top
    int mx, my;
    v.GetMaxViewXY(mx, my);
    EXPECT_TRUE(v.DoVertScroll(vxscPageDown, 0));
    EXPECT_EQ(v.ViewY(), std::min(v.ImageAreaHeight(), my));
    v.DoVertScroll(vxscBottom, 0);
    EXPECT_EQ(v.ViewY(), my);
    EXPECT_TRUE(v.DoVertScroll(vxscTop, 0));
    EXPECT_EQ(v.ViewY(), 0);
  }
}

TEST(Geometry, ZoomAtKeepsThePointUnderTheMouse) {
  TGeometryView g(400, 300, 1000, 1000);
  TVexiloView& v = g.view;
  v.SetViewXY(100, 100);
  const int bx = v.XScr2Bmp(50), by = v.YScr2Bmp(60);
  v.ZoomAt(50, 60, 200, false);
  EXPECT_EQ(v.Zoom(), 200);
  EXPECT_NEAR(v.XScr2Bmp(50), bx, 1);
  EXPECT_NEAR(v.YScr2Bmp(60), by, 1);
  v.ZoomAt(50, 60, 400, true);  // the point moves to the middle of the area
  EXPECT_NEAR(v.XScr2Bmp(v.ImageAreaWidth() / 2), bx, 1);
  EXPECT_NEAR(v.YScr2Bmp(v.ImageAreaHeight() / 2), by, 1);
}

TEST(Geometry, FitsAndIdealSizes) {
  TGeometryView g(400, 300, 800, 400);
  TVexiloView& v = g.view;
  v.Fit();
  EXPECT_EQ(v.Zoom(), 50);  // Min(400 / 8, 300 / 4)
  EXPECT_FALSE(v.TempDisableAutoFit());
  EXPECT_FALSE(g.host.ScrollBarVisible(SB_HORZ));
  // 300 / 4 first; the image is then wider than the view, the horizontal bar
  // appears, and the second step fits the 283 pixels that remain.
  v.FitToHeight();
  EXPECT_EQ(v.Zoom(), 70.75);
  EXPECT_TRUE(g.host.ScrollBarVisible(SB_HORZ));
  v.Stretch();
  EXPECT_EQ(v.ZoomX(), 50);
  EXPECT_EQ(v.ZoomY(), 75);
  EXPECT_EQ(v.IdealImageWidth(), 400);
  EXPECT_EQ(v.IdealComponentWidth(), 401);  // Trunc(800 * 50 / 100) + 1, no bar taken
  EXPECT_EQ(v.GetIdealZoom(0.0), 50);
  // Full cropping fills the view, leaving room for the bars that may appear.
  EXPECT_EQ(v.GetIdealZoom(1.0), (300.0 - 17) / 4);
}

// A window whose scroll bars are wider than the default (a HiDPI screen
// counts them in device pixels): filling the view leaves room for those.
TEST(Geometry, CroppedIdealZoomLeavesRoomForTheWindowsOwnBars) {
  struct TWideBarHost : TVXHeadlessHost {
    using TVXHeadlessHost::TVXHeadlessHost;
    int GetSystemMetrics(TVXSystemMetric m) const override {
      return m == SM_CXVSCROLL || m == SM_CYHSCROLL ? 34 : TVXHeadlessHost::GetSystemMetrics(m);
    }
  };
  TWideBarHost host(400, 300);
  TVexiloView v;
  v.SetBorderStyle(bsNone);
  v.AttachHost(&host);
  v.VXBitmap()->Allocate(800, 400, vx24RGB);
  v.Update();
  EXPECT_EQ(v.GetIdealZoom(0.0), 50);
  EXPECT_EQ(v.GetIdealZoom(1.0), (300.0 - 34) / 4);
}

TEST(Geometry, VisibleBitmapRectZoomsToTheRectangle) {
  TGeometryView g(400, 300, 1000, 1000);
  TVexiloView& v = g.view;
  v.SetScrollBars(ssNone);  // the bars would take from the area
  v.SetVisibleBitmapRect(Rect(100, 200, 300, 350));  // 200 x 150: the area's proportions
  EXPECT_EQ(v.Zoom(), 200);
  EXPECT_EQ(v.ViewX(), 200);
  EXPECT_EQ(v.ViewY(), 400);
  EXPECT_EQ(v.VisibleBitmapRect().Left, 100);
  EXPECT_EQ(v.VisibleBitmapRect().Top, 200);
  v.SetVisibleBitmapRect(Rect(10, 10, 10, 10));  // empty: nothing happens
  EXPECT_EQ(v.Zoom(), 200);
}

}  // namespace
}  // namespace vexilo
