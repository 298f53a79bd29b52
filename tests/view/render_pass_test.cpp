// The update and paint passes as the window shows them: the pad's start-up,
// a window that grows before its canvas does, partial repaints, paint locks,
// the stability countdown to the zoom filter, and failures during a paint.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/vx_exception.h"
#include "gdi/vx_gdi_canvas.h"
#include "tests/base/diagnostics_recorder.h"
#include "tests/view/render_fixture.h"
#include "image/vx_gdi_target.h"

namespace vexilo {
namespace {

using testing::CountDifferences;
using testing::TDiagnosticsRecorder;
using testing::FillPattern;
using testing::RGBOf;
using testing::TRenderView;

// The pad's set-up: black background, automatic shrink, rfFastLinear, a blank
// image, then the canvas made the size of the client area.
void PadStartUp(TRenderView& w) {
  TVexiloView& v = w.view;
  v.SetBackground(clBlack);
  v.SetAutoShrink(true);
  v.SetZoomFilter(rfFastLinear);
  v.Blank();
  v.VXBitmap()->Resize(v.ClientWidth(), v.ClientHeight(), 0.0, 255, vxhCenter, vxvCenter);
  FillPattern(*v.VXBitmap());
  v.Update();
}

TEST(RenderPass, PadStartUpCopiesTheImageOneToOneWithoutBackground) {
  TRenderView w(160, 120);
  int backgrounds = 0, renders = 0;
  w.view.OnDrawBackground = [&](TVXView*, TVXGDICanvas*, TRect&, bool&) { ++backgrounds; };
  PadStartUp(w);
  w.view.OnDrawBackBuffer = [&](TVXView*) { ++renders; };
  w.host.ProcessMessages();
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(backgrounds, 0) << "the image covers the view: no background is drawn";
  EXPECT_EQ(w.host.LastPaintRect(), Rect(0, 0, 160, 120));
  EXPECT_EQ(CountDifferences(w.Surface(), *w.view.VXBitmap(), Rect(0, 0, 160, 120)), 0);
  EXPECT_FALSE(w.host.ScrollBarVisible(SB_HORZ));
  EXPECT_FALSE(w.host.ScrollBarVisible(SB_VERT));
  EXPECT_EQ(w.view.Zoom(), 100);
}

TEST(RenderPass, EnlargedWindowShowsTheBackgroundUntilTheCanvasFollows) {
  TRenderView w(100, 80);
  PadStartUp(w);
  w.host.ProcessMessages();
  TVXBitmap& img = *w.view.VXBitmap();
  img.Fill(double(clWhite));
  w.Show();
  // The window grows; the update of WM_SIZE places the old canvas centred.
  w.host.SetClientSize(140, 100);
  w.host.ProcessMessages();
  EXPECT_EQ(w.Screen(0, 0), RGBOf(clBlack));
  EXPECT_EQ(w.Screen(139, 99), RGBOf(clBlack));
  EXPECT_EQ(w.Screen(19, 50), RGBOf(clBlack));
  EXPECT_EQ(w.Screen(20, 10), RGBOf(clWhite));
  EXPECT_EQ(w.Screen(119, 89), RGBOf(clWhite));
  EXPECT_EQ(w.Screen(120, 89), RGBOf(clBlack));
  // The pad's posted resize: the canvas grows (the new area black), filled white here.
  img.Resize(140, 100, 0.0, 255, vxhCenter, vxvCenter);
  img.Fill(double(clWhite));
  w.Show();
  for (TPoint p : {Point(0, 0), Point(139, 99), Point(19, 50), Point(120, 89)})
    EXPECT_EQ(w.Screen(p.X, p.Y), RGBOf(clWhite)) << p.X << "," << p.Y;
}

// A partial repaint renders and copies only its rectangle, and what it
// renders there is what a full render gives.
TEST(RenderPass, PartialRepaintTouchesOnlyTheDamagedRectangle) {
  struct Case {
    double zoom;
    TResampleFilter filter;
  };
  for (Case c : {Case{100, rfNone}, Case{250, rfFastLinear}, Case{50, rfFastLinear}, Case{300, rfNone}}) {
    SCOPED_TRACE(c.zoom);
    TRenderView w(240, 180);
    TVexiloView& v = w.view;
    v.SetBackground(RGBToColor(9, 99, 199));
    v.SetZoomFilter(c.filter);
    v.VXBitmap()->Allocate(200, 150, vx24RGB);
    FillPattern(*v.VXBitmap(), 7);
    v.Update();
    v.SetZoom(c.zoom);
    w.host.ProcessMessages();
    w.Settle();
    ASSERT_EQ(v.ViewStable(), 0);
    TVXBitmap full(&w.Surface());
    // (Scroll bars may take part of the window when zoomed in.)
    const int cw = v.ClientWidth(), ch = v.ClientHeight();
    ASSERT_GT(cw, 110);
    ASSERT_GT(ch, 110);

    // Marks outside the rectangle must survive the repaint.
    const TRect r = Rect(37, 41, 101, 105);
    TVXGDICanvas marks(VXGDITargetOf(w.Surface()));
    marks.Brush.Color = clFuchsia;
    marks.FillRect(Rect(0, 0, cw, 41));
    marks.FillRect(Rect(101, 41, cw, ch));
    TVXBitmap marked(&w.Surface());
    int renders = 0;
    v.OnDrawBackBuffer = [&](TVXView*) { ++renders; };
    v.UpdateRect(r, true);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(CountDifferences(w.Surface(), full, r), 0);
    EXPECT_EQ(CountDifferences(w.Surface(), marked, Rect(0, 0, cw, 41)), 0);
    EXPECT_EQ(CountDifferences(w.Surface(), marked, Rect(101, 41, cw, ch)), 0);

    // A changed image: the buffer is re-rendered inside the rectangle only.
    FillPattern(*v.VXBitmap(), 8);
    TVXBitmap before(v.BackBuffer());
    v.UpdateRect(r, true);
    EXPECT_EQ(CountDifferences(*v.BackBuffer(), before, Rect(0, 0, cw, r.Top)), 0);
    EXPECT_EQ(CountDifferences(*v.BackBuffer(), before, Rect(r.Right, r.Top, cw, ch)), 0);
    TVXBitmap partial(&w.Surface());
    v.UpdateRect(Rect(0, 0, cw, ch), true);  // everything, for comparison
    EXPECT_EQ(CountDifferences(partial, w.Surface(), r), 0);
    if (c.zoom > 100) {
      EXPECT_GT(CountDifferences(before, *v.BackBuffer(), r), r.Width() * r.Height() / 2);
    }
  }
}

TEST(RenderPass, PaintWithoutAStaleBufferOnlyCopies) {
  TRenderView w(80, 60);
  w.view.VXBitmap()->Allocate(80, 60, vx24RGB);
  FillPattern(*w.view.VXBitmap());
  w.Show();
  int renders = 0;
  w.view.OnDrawBackBuffer = [&](TVXView*) { ++renders; };
  // Damage alone (a moving outline) copies from the buffer: the image is not read.
  w.view.VXBitmap()->Fill(0.0);
  w.view.InvalidateRect(Rect(10, 10, 30, 30));
  w.host.ProcessMessages();
  EXPECT_EQ(renders, 0);
  EXPECT_EQ(w.host.LastPaintRect(), Rect(10, 10, 30, 30));
  EXPECT_FALSE(w.Screen(15, 15) == MakeRGB(0, 0, 0));
}

// Whatever rectangle a caller passes, only its part inside the client area
// is painted, and the sums over its corners never overflow.
TEST(RenderPass, PaintRectClipsAnyRectangleToTheClientArea) {
  struct Case {
    TRect asked, painted;  // painted empty: the surface stays as it was
  };
  const Case cases[] = {
      {Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), Rect(0, 0, 80, 60)},
      {Rect(-50, -40, 10, 12), Rect(0, 0, 10, 12)},
      {Rect(70, 50, INT32_MAX, INT32_MAX), Rect(70, 50, 80, 60)},
      {Rect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN), TRect{}},
      {Rect(30, 30, 10, 10), TRect{}},
      {Rect(200, 10, 300, 20), TRect{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.asked.Left << "," << c.asked.Top << "," << c.asked.Right << ","
                                      << c.asked.Bottom);
    TRenderView w(80, 60);
    TVexiloView& v = w.view;
    v.VXBitmap()->Allocate(80, 60, vx24RGB);
    FillPattern(*v.VXBitmap());
    w.Show();
    const TVXBitmap shown(&w.Surface());
    TVXGDICanvas marks(VXGDITargetOf(w.Surface()));
    marks.Brush.Color = clFuchsia;
    marks.FillRect(Rect(0, 0, 80, 60));
    v.PaintRect(c.asked);
    const TVXBitmap after(&w.Surface());
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) {
        const bool inside = x >= c.painted.Left && x < c.painted.Right && y >= c.painted.Top && y < c.painted.Bottom;
        ASSERT_EQ(after.Pixels(x, y) == shown.Pixels(x, y), inside) << x << "," << y;
      }
  }
}

TEST(RenderPass, LockPaintAroundSeveralChangesGivesOneUpdate) {
  TRenderView w(80, 60);
  TVexiloView& v = w.view;
  v.VXBitmap()->Allocate(40, 30, vx24RGB);
  v.VXBitmap()->Fill(double(clWhite));
  w.Show();
  const TVXBitmap shown(&w.Surface());
  int renders = 0, paints = 0;
  v.OnDrawBackBuffer = [&](TVXView*) { ++renders; };
  v.OnPaint = [&](TVXView*) { ++paints; };
  v.LockPaint();
  v.SetBackground(clRed);
  v.SetBackgroundOuter(clBlue);
  v.SetZoom(150);
  w.host.ProcessMessages();
  EXPECT_EQ(renders, 0);
  EXPECT_EQ(CountDifferences(w.Surface(), shown, Rect(0, 0, 80, 60)), 0) << "nothing drawn while locked";
  paints = 0;
  EXPECT_EQ(v.UnlockPaint(), 0);
  w.host.ProcessMessages();
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(w.Screen(0, 0), RGBOf(clBlue));
  EXPECT_EQ(w.Screen(40, 30), RGBOf(clWhite));
}

TEST(RenderPass, StableViewSwitchesFromNearestToTheZoomFilter) {
  TRenderView w(200, 160);
  TVexiloView& v = w.view;
  v.SetZoomFilter(rfFastLinear);
  TVXBitmap& b = *v.VXBitmap();
  b.Allocate(100, 80, vx24RGB);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) b.SetPixels(x, y, ((x + y) & 1) ? MakeRGB(255, 255, 255) : MakeRGB(0, 0, 0));
  w.Show();
  int renders = 0;
  v.OnDrawBackBuffer = [&](TVXView*) { ++renders; };
  auto levels = [&] {
    std::set<int> s;
    for (int y = 0; y < v.ClientHeight(); ++y)
      for (int x = 0; x < v.ClientWidth(); ++x) s.insert(w.Screen(x, y).r);
    return s.size();
  };
  v.SetZoom(250);
  w.host.ProcessMessages();
  EXPECT_EQ(v.ViewStable(), 3);
  EXPECT_TRUE(w.host.TimerActive(VXDrawSelTimerId));
  EXPECT_EQ(w.host.TimerInterval(VXDrawSelTimerId), 210);
  EXPECT_EQ(levels(), 2u) << "nearest pixel while the view moves";
  EXPECT_TRUE(v.RenderCache().Empty());
  w.host.AdvanceClock(2 * 210);
  w.host.ProcessMessages();
  EXPECT_EQ(v.ViewStable(), 1);
  EXPECT_EQ(levels(), 2u);
  const int before = renders;
  w.host.AdvanceClock(210);  // the fourth tick: Update with the zoom filter
  w.host.ProcessMessages();
  EXPECT_EQ(v.ViewStable(), 0);
  EXPECT_EQ(renders, before + 1);
  EXPECT_GT(levels(), 2u) << "rfFastLinear blends neighbours";
  EXPECT_FALSE(v.RenderCache().Empty()) << "the view keeps the filtered picture";
  EXPECT_FALSE(w.host.TimerActive(VXDrawSelTimerId)) << "a stable view stops the timer";
  EXPECT_EQ(v.ActiveZoomFilter(), rfFastLinear);
  v.SetZoom(100);  // drawn unfiltered: the kept picture goes
  w.host.ProcessMessages();
  EXPECT_TRUE(v.RenderCache().Empty());
}

TEST(RenderPass, FailuresDuringAPaintSkipTheFrame) {
  TDiagnosticsRecorder reports;
  TRenderView w(40, 30);
  w.view.VXBitmap()->Allocate(40, 30, vx24RGB);
  w.view.VXBitmap()->Fill(double(clWhite));
  bool fail = true;
  int paints = 0;
  w.view.OnDrawBackBuffer = [&](TVXView*) {
    if (fail) throw std::runtime_error("render failed");
  };
  w.view.OnPaint = [&](TVXView*) { ++paints; };
  w.view.Update();
  EXPECT_NO_THROW(w.host.ProcessMessages());
  EXPECT_EQ(paints, 0) << "the rest of the frame is skipped";
  fail = false;
  w.view.OnDrawCanvas = [&](TVXView*, TVXGDICanvas*, TRect&) { throw std::logic_error("overlay failed"); };
  EXPECT_NO_THROW(w.Show());
  w.view.OnDrawCanvas = nullptr;
  w.Show();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(w.Screen(20, 15), RGBOf(clWhite));
  // Each skipped frame left a report; the good one none.
  using TReport = std::pair<std::string, std::string>;
  EXPECT_EQ(reports.seen, (std::vector<TReport>{{"TVexiloView::Paint", "render failed"},
                                                {"TVexiloView::Paint", "overlay failed"}}));
}

// A tick of the 210 ms timer that fails (here the delayed Update after a zoom,
// through a tool) is skipped and reported; the next ticks run on.
TEST(RenderPass, AFailingTimerTickIsReported) {
  struct FailingTool : TVXUserInteraction {
    explicit FailingTool(TVexiloView* v) : TVXUserInteraction(v) { fEnabled = true; }
    bool fail = false;
    void ControlUpdated() override {
      if (fail) throw EVXException("tool lost its state");
    }
  };
  TDiagnosticsRecorder reports;
  TRenderView w(40, 30);
  TVexiloView& v = w.view;
  v.VXBitmap()->Allocate(20, 15, vx24RGB);
  auto* tool = static_cast<FailingTool*>(v.UserInteractions()->Add(std::make_unique<FailingTool>(&v)));
  v.SetZoom(200);
  w.host.ProcessMessages();
  for (int i = 0; i < 10 && v.ViewStable() > 1; ++i) {
    w.host.AdvanceClock(VXDrawSelTimerInterval);
    w.host.ProcessMessages();
  }
  ASSERT_EQ(v.ViewStable(), 1);
  tool->fail = true;
  w.host.AdvanceClock(VXDrawSelTimerInterval);
  EXPECT_NO_THROW(w.host.ProcessMessages());
  EXPECT_EQ(v.ViewStable(), 0);
  using TReport = std::pair<std::string, std::string>;
  EXPECT_EQ(reports.seen, (std::vector<TReport>{{"TVexiloView::WMTimer", "tool lost its state"}}));
  tool->fail = false;
}

TEST(RenderPass, OuterBackgroundAroundAnImageThatShowsThrough) {
  TRenderView w(60, 40);
  TVexiloView& v = w.view;
  v.SetBackground(clRed);
  TVXBitmap& b = *v.VXBitmap();
  b.Allocate(20, 10, vx24RGB);
  b.Fill(double(clWhite));
  b.AlphaChannel()->Fill(0.0);
  b.AlphaChannel()->SetFull(false);
  b.AlphaChannel()->FillRect(10, 0, 19, 9, 255.0);
  v.SetBackgroundOuter(clBlue);
  w.Show();
  EXPECT_EQ(w.Screen(0, 0), RGBOf(clBlue));    // outside the image
  EXPECT_EQ(w.Screen(21, 16), RGBOf(clRed));   // behind a transparent pixel
  EXPECT_GE(w.Screen(35, 16).g, 254);          // an opaque pixel (alpha blends divide by 256)
  v.SetEnableAlphaChannel(false);
  w.host.ProcessMessages();
  EXPECT_EQ(w.Screen(21, 16), RGBOf(clWhite));
}

TEST(RenderPass, DrawToCopiesTheDrawnAreaOfTheBuffer) {
  TRenderView w(50, 40);
  TVexiloView& v = w.view;
  v.VXBitmap()->Allocate(20, 10, vx24RGB);
  FillPattern(*v.VXBitmap());
  w.Show();
  TVXBitmap out;
  v.DrawTo(&out);
  ASSERT_EQ(out.Width(), 20);
  ASSERT_EQ(out.Height(), 10);
  EXPECT_EQ(out.PixelFormat(), vx24RGB);
  EXPECT_EQ(CountDifferences(out, *v.VXBitmap(), Rect(0, 0, 20, 10)), 0);
  TVXBitmap big(30, 30, vx24RGB);
  TVXGDICanvas c(VXGDITargetOf(big));
  v.DrawTo(c);
  EXPECT_EQ(big.Pixels(19, 9), v.VXBitmap()->Pixels(19, 9));
  EXPECT_EQ(big.Pixels(20, 9), MakeRGB(0, 0, 0));
  // The background alone, on any canvas, the control's size for -1.
  v.SetBackground(clYellow);
  TVXBitmap bg(60, 60, vx24RGB);
  TVXGDICanvas bc(VXGDITargetOf(bg));
  v.DrawBackgroundToCanvas(bc);
  EXPECT_EQ(bg.Pixels(49, 39), RGBOf(clYellow));
  EXPECT_EQ(bg.Pixels(50, 39), MakeRGB(0, 0, 0));
}

}  // namespace
}  // namespace vexilo
