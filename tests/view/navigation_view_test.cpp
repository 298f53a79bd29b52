// Mouse navigation on the headless host: the wheel, step zooms and their
// anchors, click and double-click zoom, drag scroll, moving scroll, smooth
// scroll and zoom on the host's clock, and the arrow keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "base/vx_exception.h"
#include "base/vx_settings.h"
#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

// Quiet NaN for checking that SetMouseScrollRate and SetZoomSmooth reject it with EVXException.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 400 x 400 image in a 200 x 200 client without bars or border, so the
// image area is the client and the scroll limits are 200 at zoom 100.
struct TNavView {
  // The host's 200 x 200 client is also the image area once the constructor removes border and
  // bars; its clock and timers are what RunTimers advances.
  TVXHeadlessHost host{200, 200};
  TVexiloView view;
  // Each smooth task end reported through OnFinishSmoothTask is appended here, so tests can count
  // how many zoom or scroll animations finished.
  std::vector<TVXSmoothTask> finished;

  // Border and bars are switched off before the host is attached and the image allocated, so the
  // scroll limits are image size minus 200 at zoom 100, e.g. 400 - 200 = 200.
  TNavView(int w = 400, int h = 400) {
    view.SetBorderStyle(bsNone);
    view.SetScrollBars(ssNone);
    view.AttachHost(&host);
    SetImage(w, h);
    view.OnFinishSmoothTask = [this](TVXView*, TVXSmoothTask t) { finished.push_back(t); };
  }
  // Update follows Allocate; StepZoomLimits calls this mid-test to change the image size and so
  // the fit zoom.
  void SetImage(int w, int h) {
    view.VXBitmap()->Allocate(w, h, vx24RGB);
    view.Update();
  }
  // Client point to bitmap point; taken before and after a zoom to check that the anchor stayed
  // under that client point.
  TPoint BmpAt(TPoint p) const { return TPoint{view.XScr2Bmp(p.X), view.YScr2Bmp(p.Y)}; }
  TPoint View() const { return TPoint{view.ViewX(), view.ViewY()}; }
  // Press and release with the same button and shift; a different release point is how ClickZoom
  // makes a moved click.
  void Click(TMouseButton b, TShiftState s, TPoint down, TPoint up) {
    host.MouseDown(b, s, down.X, down.Y);
    host.MouseUp(b, s, up.X, up.Y);
  }
  // Lets the clock run until the smooth timers stop (or a bound is reached).
  int RunTimers() {
    // The bound of 1000 ticks ends the loop even if a timer never stops; each tick moves the clock
    // by VXSmoothTimerInterval.
    int ticks = 0;
    while ((host.TimerActive(VXSmoothScrollTimerId) || host.TimerActive(VXSmoothZoomTimerId)) && ticks < 1000) {
      host.AdvanceClock(VXSmoothTimerInterval);
      ++ticks;
    }
    return ticks;
  }
};

// Compares each axis separately against the tolerance and labels a failure with `what`.
void ExpectNear(TPoint a, TPoint b, int tolerance, const char* what) {
  EXPECT_LE(std::abs(a.X - b.X), tolerance) << what << ": " << a.X << " vs " << b.X;
  EXPECT_LE(std::abs(a.Y - b.Y), tolerance) << what << ": " << a.Y << " vs " << b.Y;
}

TEST(NavigationView, Defaults) {
  TVexiloView v;
  EXPECT_EQ(v.MouseScrollRate(), 1.0);
  EXPECT_EQ(v.SmoothScrollValue(), 8);
  EXPECT_EQ(v.SmoothZoomValue(), 8);
  EXPECT_EQ(v.MaxZoom(), 0);
  EXPECT_TRUE(v.ShiftKeyLock().Empty());
  EXPECT_EQ(v.PopupMenu(), nullptr);
  EXPECT_FALSE(v.MouseWheelParams().ActionStored());
  EXPECT_FALSE(v.MouseWheelParamsAlt().ActionStored());

  // Each settings object keeps its own default action; assigning copies it.
  v.MouseWheelParamsAlt().SetAction(vxmwVScroll);
  EXPECT_TRUE(v.MouseWheelParamsAlt().ActionStored());
  // p gets vxmwNone as its default action and never calls SetAction, so after assignment the
  // view's params equal p, report vxmwNone as default and have no stored action.
  TVXMouseWheelParams p(vxmwNone);
  p.SetValue(20);
  p.SetInvertDirection(true);
  v.SetMouseWheelParams(p);
  EXPECT_EQ(v.MouseWheelParams(), p);
  EXPECT_EQ(v.MouseWheelParams().DefaultAction(), vxmwNone);
  EXPECT_FALSE(v.MouseWheelParams().ActionStored());
}

// Wheel -120 zooms in 8 % and +120 zooms out: 100 gives 108 or 92, and 240 still gives 92. At 396
// with MaxZoom 400 the step to 427.68 is held at 400, while MaxZoom 0 lets 100 reach 108.
TEST(NavigationView, WheelZoomsAboutTheCentre) {
  struct Case {
    double start;
    int delta, maxZoom;
    double expected;
  };
  const Case cases[] = {
      {100, -120, 0, 108}, {100, 120, 0, 92}, {10, -120, 0, 11}, {396, -120, 400, 400}, {100, 240, 0, 92},
  };
  for (const Case& c : cases) {
    TNavView n;
    n.view.SetMaxZoom(c.maxZoom);
    n.view.SetZoom(c.start);
    n.view.SetViewXY(100, 100);  // away from the edges, which would hold the view
    // The bitmap point at the client centre, taken after SetViewXY so it is the point the zoom
    // must keep.
    const TPoint centre = n.BmpAt({100, 100});
    // The mouse at (10, 20) is away from the centre, so a kept centre shows the zoom is anchored
    // there and not at the mouse; true means the view used the wheel.
    EXPECT_TRUE(n.host.MouseWheel({}, c.delta, 10, 20));
    EXPECT_EQ(n.view.Zoom(), c.expected) << c.start << " delta " << c.delta;
    // The tolerance below shrinks as zoom grows: 10 to 11 allows 1 + 100 / 10 = 11 bitmap pixels,
    // 100 to 108 allows 2.
    EXPECT_EQ(n.view.ZoomY(), c.expected);
    // Within a client pixel: 100 / zoom bitmap pixels.
    ExpectNear(n.BmpAt({100, 100}), centre, 1 + int(100 / std::min(c.start, c.expected)), "centre");
  }
}

TEST(NavigationView, WheelSettings) {
  // Zoom about the mouse: the bitmap point under it stays.
  TNavView n;
  n.view.MouseWheelParams().SetZoomPosition(vxmwMouse);
  const TPoint under = n.BmpAt({30, 40});
  n.host.MouseWheel({}, -120, 30, 40);
  EXPECT_EQ(n.view.Zoom(), 108);
  ExpectNear(n.BmpAt({30, 40}), under, 1, "under the mouse");

  // Inverted, absolute.
  TNavView m;
  // Inverted, the -120 that zoomed in now zooms out, and absolute variation takes the value as a
  // zoom change: 100 - 30 = 70.
  m.view.MouseWheelParams().SetInvertDirection(true);
  m.view.MouseWheelParams().SetVariation(vxmwAbsolute);
  m.view.MouseWheelParams().SetValue(30);
  m.host.MouseWheel({}, -120, 0, 0);
  EXPECT_EQ(m.view.Zoom(), 70);

  // No action: the wheel is not used and CTRL falls back to the plain wheel.
  TNavView o;
  o.view.MouseWheelParams().SetAction(vxmwNone);
  EXPECT_FALSE(o.host.MouseWheel({}, -120, 0, 0));
  // The alt params have no stored action here, so CTRL with the wheel gives the plain wheel's
  // zoom, 100 to 108.
  o.view.MouseWheelParams().SetAction(vxmwZoom);
  EXPECT_TRUE(o.host.MouseWheel({ssCtrl}, -120, 0, 0));
  EXPECT_EQ(o.view.Zoom(), 108);

  // The toolkit's wheel event may take the wheel; the horizontal wheel is not the view's.
  o.view.OnMouseWheel = [](TVXView*, TShiftState, int, TPoint, bool& handled) { handled = true; };
  // The handler sets handled, so MouseWheel reports true while the zoom stays 108, as checked
  // below.
  EXPECT_TRUE(o.host.MouseWheel({}, -120, 0, 0));
  o.view.OnMouseWheel = nullptr;
  EXPECT_FALSE(o.host.MouseWheel({ssHorizontalWheel}, -120, 0, 0));
  EXPECT_EQ(o.view.Zoom(), 108);
}

// The alt params scroll vertically by 8 % of the 200 client pixels, 16: from (50, 50) down is (50,
// 66) and up is (50, 34).
TEST(NavigationView, CtrlWheelScrolls) {
  struct Case {
    int imageW, imageH;
    TShiftState shift;
    bool bothScroll, invertLock;
    int delta;
    TPoint expected;  // from (50, 50)
  };
  const Case cases[] = {
      {400, 400, {ssCtrl}, false, false, -120, {50, 66}},  // 8 % of 200
      {400, 400, {ssCtrl}, false, false, 120, {50, 34}},
      {400, 150, {ssCtrl}, false, false, -120, {66, 0}},  // only horizontal travel
      {400, 400, {ssCtrl}, true, false, -120, {66, 50}},  // both scroll: CTRL is horizontal
      {400, 400, {ssCtrl, ssAlt}, true, false, -120, {50, 66}},
      {400, 400, {ssCtrl}, true, true, -120, {50, 66}},
      {400, 400, {ssCtrl, ssAlt}, false, false, -120, {66, 50}},
  };
  for (const Case& c : cases) {
    // A 400 x 150 image has no vertical travel at zoom 100 (150 < 200), so the view Y is 0 and the
    // step goes to X instead: (66, 0).
    TNavView n(c.imageW, c.imageH);
    n.view.MouseWheelParamsAlt().SetAction(vxmwVScroll);
    if (c.bothScroll) n.view.MouseWheelParams().SetAction(vxmwVScroll);
    // With vxssAlt_InvertWheel locked, CTRL alone scrolls vertically even when both params scroll,
    // matching the CTRL+ALT case without the lock.
    if (c.invertLock) n.view.SetShiftKeyLock({vxssAlt_InvertWheel});
    n.view.SetViewXY(50, 50);
    EXPECT_TRUE(n.host.MouseWheel(c.shift, c.delta, 0, 0));
    EXPECT_EQ(n.View(), c.expected) << c.imageW << "x" << c.imageH << " delta " << c.delta;
    EXPECT_EQ(n.view.Zoom(), 100);
  }
  // Huge steps stop at the scroll limits.
  TNavView n;
  n.view.MouseWheelParamsAlt().SetAction(vxmwVScroll);
  n.view.MouseWheelParamsAlt().SetVariation(vxmwAbsolute);
  // INT_MAX as an absolute step must stop at the limit 200 without overflowing, then come back to
  // 0.
  n.view.MouseWheelParamsAlt().SetValue(INT_MAX);
  n.host.MouseWheel({ssCtrl}, -120, 0, 0);
  EXPECT_EQ(n.View(), (TPoint{0, 200}));
  n.host.MouseWheel({ssCtrl}, 120, 0, 0);
  EXPECT_EQ(n.View(), (TPoint{0, 0}));
}

TEST(NavigationView, ZoomEventsMayChangeTheZoomAndSeeTheApplicationsSelectionBase) {
  TNavView n;
  n.view.SetSelectionBase(vxsbBitmap);
  n.view.SetMouseInteractGeneral({miZoom});
  std::vector<TVXSelectionBase> seen;
  // z is taken by reference; the zoom the view applies is what the handler wrote, 300 here and 50
  // on the wheel below.
  n.view.OnZoomIn = [&](TVXView* s, double& z) {
    seen.push_back(static_cast<TVexiloView*>(s)->SelectionBase());
    z = 300;
  };
  n.view.OnZoomOut = [&](TVXView* s, double& z) {
    seen.push_back(static_cast<TVexiloView*>(s)->SelectionBase());
    z = 50;
  };
  // A plain left click with miZoom zooms in, so only OnZoomIn runs; the wheel's +120 below zooms
  // out and runs OnZoomOut.
  n.Click(mbLeft, {}, {100, 100}, {100, 100});
  EXPECT_EQ(n.view.Zoom(), 300);
  n.host.MouseWheel({}, 120, 0, 0);
  EXPECT_EQ(n.view.Zoom(), 50);
  EXPECT_EQ(seen, (std::vector<TVXSelectionBase>{vxsbBitmap, vxsbBitmap}));
  EXPECT_EQ(n.view.SelectionBase(), vxsbBitmap);
}

TEST(NavigationView, ClickZoom) {
  struct Case {
    TMouseButton button;
    TShiftState shift;
    int moved;
    bool popup;
    double expected;
  };
  // Steps from 100: left click in to 150, CTRL-left or right click out to 75; the middle button, a
  // one-pixel move or a right click with a popup menu leave 100.
  const Case cases[] = {
      {mbLeft, {}, 0, false, 150},     {mbLeft, {}, 1, false, 100},  // a one-pixel move is no click
      {mbLeft, {ssCtrl}, 0, false, 75}, {mbRight, {}, 0, false, 75},
      {mbRight, {}, 0, true, 100},     {mbMiddle, {}, 0, false, 100},
  };
  for (const Case& c : cases) {
    TNavView n;
    n.view.SetMouseInteractGeneral({miZoom});
    int menu = 0;
    // The address of a local int serves as the popup menu; with one set, the right click no longer
    // zooms.
    if (c.popup) n.view.SetPopupMenu(&menu);
    n.view.SetViewXY(60, 60);
    const TPoint under = n.BmpAt({40, 50});
    n.Click(c.button, c.shift, {40, 50}, {40 + c.moved, 50});
    EXPECT_EQ(n.view.Zoom(), c.expected) << int(c.button) << " moved " << c.moved << " popup " << c.popup;
    // Whatever the case, the bitmap point under the click stays within one pixel.
    ExpectNear(n.BmpAt({40, 50}), under, 1, "click point");
  }
}

// The view moves by rate times the mouse offset from the press, against its direction: (90, 95) is
// (-10, -5) from (100, 100), so the view goes from (100, 100) to (120, 110); release at (80, 104)
// gives (140, 92).
TEST(NavigationView, DragScrollFollowsTheMouseAtItsRate) {
  TNavView n;
  n.view.SetAutoCursors(true);
  n.view.SetMouseInteractGeneral({miScroll, miZoom});
  n.view.SetMouseScrollRate(2);
  n.view.SetViewXY(100, 100);
  n.host.MouseDown(mbLeft, {ssLeft}, 100, 100);
  // With auto cursors the press sets a drag cursor, and the release puts back crDefault.
  EXPECT_EQ(n.host.ScreenCursor(), 1782);
  n.host.MouseMove({ssLeft}, 90, 95);
  EXPECT_EQ(n.View(), (TPoint{120, 110}));
  n.host.MouseMove({ssLeft}, 95, 100);
  EXPECT_EQ(n.View(), (TPoint{110, 100}));
  n.host.MouseUp(mbLeft, {}, 80, 104);
  EXPECT_EQ(n.View(), (TPoint{140, 92}));
  EXPECT_EQ(n.view.Zoom(), 100);
  EXPECT_EQ(n.host.ScreenCursor(), crDefault);

  // A click zoom with CTRL ends the gesture's cursor too.
  n.host.MouseDown(mbLeft, {ssLeft, ssCtrl}, 100, 100);
  n.host.MouseUp(mbLeft, {ssCtrl}, 100, 100);
  EXPECT_EQ(n.view.Zoom(), 75);
  EXPECT_EQ(n.host.ScreenCursor(), crDefault);

  // Extreme rates stop at the scroll limits.
  n.view.SetZoom(100);
  n.view.SetMouseScrollRate(1e300);
  n.host.MouseDown(mbLeft, {ssLeft}, 100, 100);
  n.host.MouseMove({ssLeft}, 99, 101);
  EXPECT_EQ(n.View(), (TPoint{200, 0}));
  n.host.MouseUp(mbLeft, {}, 99, 101);
  // Both throws leave the rate at 1e300, as the last check shows.
  EXPECT_THROW(n.view.SetMouseScrollRate(kNaN), EVXException);
  EXPECT_THROW(n.view.SetMouseScrollRate(-std::numeric_limits<double>::infinity()), EVXException);
  EXPECT_EQ(n.view.MouseScrollRate(), 1e300);
}

TEST(NavigationView, StepZoomAnchors) {
  // Only both coordinates at -1 mean no anchor for ZoomIn; either of them for ZoomOut.
  struct Case {
    bool in;
    int x, y;
    bool anchored;
  };
  const Case cases[] = {
      {true, -1, 5, true}, {false, -1, 5, false}, {true, -1, -1, false}, {false, 30, 5, true}, {true, 30, 5, true},
  };
  for (const Case& c : cases) {
    TNavView n, twin;
    // Both views start at zoom 200 and view (333, 117); twin applies the expected anchor rule
    // directly, so equal views show which rule ZoomIn or ZoomOut used.
    for (TNavView* v : {&n, &twin}) {
      v->view.SetZoom(200);
      v->view.SetViewXY(333, 117);
    }
    if (c.in)
      n.view.ZoomIn(false, c.x, c.y);
    else
      n.view.ZoomOut(false, c.x, c.y);
    // The step from 200 is 300 going in and 150 going out.
    const double z = c.in ? 300 : 150;
    if (c.anchored)
      twin.view.ZoomAt(c.x, c.y, z, false);
    else
      twin.view.SetZoom(z);
    EXPECT_EQ(n.view.Zoom(), z);
    EXPECT_EQ(n.View(), twin.View()) << (c.in ? "in " : "out ") << c.x << "," << c.y;
  }
}

TEST(NavigationView, StepZoomLimits) {
  TNavView n;
  n.view.SetMaxZoom(400);
  n.view.SetZoom(396);
  // The next step above 396 would pass MaxZoom 400, so the zoom stops at 400.
  n.view.ZoomIn();
  EXPECT_EQ(n.view.Zoom(), 400);
  // SetViewXY beyond the limits; v is read back rather than assumed.
  n.view.SetViewXY(500, 500);
  const TPoint v = n.View();
  n.view.ZoomIn(false, 10, 10);  // 400 again: nothing changes
  EXPECT_EQ(n.view.Zoom(), 400);
  EXPECT_EQ(n.View(), v);
  n.view.ZoomOut();  // MaxZoom does not hold zooming out
  EXPECT_EQ(n.view.Zoom(), 300);

  // Anchors at the ends of int zoom without leaving the scroll limits.
  n.view.ZoomIn(false, INT_MIN, INT_MAX);
  EXPECT_EQ(n.view.Zoom(), 400);
  n.view.ZoomOut(false, INT_MAX, INT_MIN);
  EXPECT_EQ(n.view.Zoom(), 300);
  n.view.MouseWheelParams().SetZoomPosition(vxmwMouse);
  n.view.SetMouseInteractGeneral({miScroll});
  // The wheel at an extreme mouse position zooms 300 by 8 % to 324; the drag below goes from far
  // right and up to far left and down, so the view ends at the right limit and the top.
  n.host.MouseWheel({}, -120, INT_MIN, INT_MAX);
  n.host.MouseDown(mbLeft, {ssLeft}, INT_MAX, INT_MIN);
  n.host.MouseMove({ssLeft}, INT_MIN, INT_MAX);
  n.host.MouseUp(mbLeft, {}, INT_MIN, INT_MAX);
  int mx = 0, my = 0;
  // The limits read back at zoom 324 are what the drag must have reached.
  n.view.GetMaxViewXY(mx, my);
  EXPECT_EQ(n.View(), (TPoint{mx, 0}));
  EXPECT_EQ(n.view.Zoom(), 324);

  // Fit and full only: to the fit zoom (50 here), then 100, then nothing.
  n.view.SetZoom(20);
  n.view.ZoomIn(true);
  EXPECT_EQ(n.view.Zoom(), 50);
  n.view.ZoomIn(true);
  EXPECT_EQ(n.view.Zoom(), 100);
  n.view.ZoomIn(true);
  EXPECT_EQ(n.view.Zoom(), 100);
  n.view.SetZoom(300);
  n.view.ZoomOut(true);
  EXPECT_EQ(n.view.Zoom(), 50);
  n.view.ZoomOut(true);
  EXPECT_EQ(n.view.Zoom(), 50);
  // Stepping stops at the fit zoom on the way (66.7 for 300 pixels in 200).
  n.SetImage(300, 300);
  n.view.SetZoom(50);
  n.view.ZoomIn();
  EXPECT_DOUBLE_EQ(n.view.Zoom(), n.view.GetIdealZoom(0.0));
  EXPECT_GT(n.view.Zoom(), 66);
  n.view.ZoomIn();
  EXPECT_EQ(n.view.Zoom(), 75);
}

// With SmoothZoomValue 8 each step covers an eighth of the rest: 100 + 100 / 8 = 112.5 at once,
// then 87.5 / 8 = 10.94 after one 30 ms tick.
TEST(NavigationView, SmoothZoomStepsToItsTarget) {
  TNavView n;
  n.view.SetZoomSmooth(200, -1, -1);
  EXPECT_EQ(n.view.Zoom(), 112.5);
  EXPECT_TRUE(n.host.TimerActive(VXSmoothZoomTimerId));
  EXPECT_EQ(n.host.TimerInterval(VXSmoothZoomTimerId), 30);
  n.host.AdvanceClock(30);
  EXPECT_NEAR(n.view.Zoom() - 112.5, 10.9, 0.05);
  n.RunTimers();
  EXPECT_EQ(n.view.Zoom(), 200);
  EXPECT_FALSE(n.view.SmoothZoomRunning());
  EXPECT_FALSE(n.host.TimerActive(VXSmoothZoomTimerId));
  EXPECT_EQ(std::count(n.finished.begin(), n.finished.end(), vxstZoom), 1);

  // A new target while one runs keeps the timer and goes there.
  n.view.SetZoomSmooth(100, 50, 50);
  n.host.AdvanceClock(30);
  n.view.SetZoomSmooth(400, 50, 50);
  n.RunTimers();
  EXPECT_EQ(n.view.Zoom(), 400);
  EXPECT_EQ(std::count(n.finished.begin(), n.finished.end(), vxstZoom), 2);

  EXPECT_THROW(n.view.SetZoomSmooth(kNaN, -1, -1), EVXException);
  EXPECT_THROW(n.view.SetZoomSmooth(std::numeric_limits<double>::infinity(), -1, -1), EVXException);
  // Targets of -5 and 0 start nothing and leave 400.
  n.view.SetZoomSmooth(-5, -1, -1);
  n.view.SetZoomSmooth(0, -1, -1);
  EXPECT_FALSE(n.view.SmoothZoomRunning());
  EXPECT_EQ(n.view.Zoom(), 400);
  EXPECT_THROW(n.view.SetSmoothZoomValue(-1), EVXException);
  // SmoothZoomValue 0 applies the target at once with no timer.
  n.view.SetSmoothZoomValue(0);
  n.view.SetZoomSmooth(150, -1, -1);
  EXPECT_EQ(n.view.Zoom(), 150);
  EXPECT_FALSE(n.view.SmoothZoomRunning());
}

// Holding the primary button (the right one when swapped) stops smooth zoom and scroll after their
// first step, so the zoom stays at 112.5; otherwise it reaches 200.
TEST(NavigationView, ThePrimaryButtonEndsSmoothMoves) {
  struct Case {
    bool swapped;
    int key;
    bool ends;
  };
  const Case cases[] = {
      {false, VK_LBUTTON, true}, {false, VK_RBUTTON, false}, {true, VK_RBUTTON, true}, {true, VK_LBUTTON, false},
  };
  for (const Case& c : cases) {
    TNavView n;
    n.host.SetSwapMouseButtons(c.swapped);
    n.host.SetKeyDown(c.key, true);
    n.view.SetZoomSmooth(200, -1, -1);
    n.view.SetViewXYSmooth(0, 80);
    EXPECT_EQ(n.view.SmoothZoomRunning(), !c.ends) << c.swapped << " " << c.key;
    EXPECT_EQ(n.view.SmoothScrollRunning(), !c.ends);
    n.RunTimers();
    EXPECT_EQ(n.view.Zoom(), c.ends ? 112.5 : 200);
  }
}

TEST(NavigationView, SmoothScrollEndsAtItsTarget) {
  TNavView n;
  // The first step is taken at once: 150 / 8 and 7 / 8 give (19, 1). Only one scroll end is
  // reported, no zoom end.
  n.view.SetViewXYSmooth(150, 7);
  EXPECT_EQ(n.View(), (TPoint{19, 1}));
  EXPECT_TRUE(n.host.TimerActive(VXSmoothScrollTimerId));
  n.RunTimers();
  EXPECT_EQ(n.View(), (TPoint{150, 7}));
  EXPECT_EQ(n.finished, (std::vector<TVXSmoothTask>{vxstScroll}));

  // Beyond the limits it ends at them.
  n.view.SetViewXYSmooth(INT_MIN, INT_MAX);
  n.RunTimers();
  EXPECT_EQ(n.View(), (TPoint{0, 200}));
  EXPECT_FALSE(n.view.SmoothScrollRunning());

  // A zoom change ends a running smooth scroll.
  n.view.SetViewXYSmooth(100, 100);
  ASSERT_TRUE(n.view.SmoothScrollRunning());
  // SetZoom stops the running smooth scroll and its timer.
  n.view.SetZoom(150);
  EXPECT_FALSE(n.view.SmoothScrollRunning());
  EXPECT_FALSE(n.host.TimerActive(VXSmoothScrollTimerId));
  EXPECT_THROW(n.view.SetSmoothScrollValue(-1), EVXException);
}

TEST(NavigationView, SmoothTimersBelongToTheWindow) {
  TNavView n;
  TVXHeadlessHost other(200, 200);
  n.view.SetViewXYSmooth(150, 0);
  // Attaching another host stops the scroll that ran on the first one.
  n.view.AttachHost(&other);
  EXPECT_FALSE(n.view.SmoothScrollRunning());
  n.view.SetViewXYSmooth(100, 0);  // starts again on the new window
  EXPECT_TRUE(other.TimerActive(VXSmoothScrollTimerId));
  // At most 100 ticks of 30 ms on the new host's clock.
  for (int i = 0; i < 100 && other.TimerActive(VXSmoothScrollTimerId); ++i) other.AdvanceClock(30);
  EXPECT_EQ(n.view.ViewX(), 100);
  n.view.SetZoomSmooth(300, -1, -1);
  n.view.AttachHost(&n.host);

  // A view that goes away takes its timers with it.
  {
    TVexiloView v;
    v.AttachHost(&other);
    v.SetZoomSmooth(200, -1, -1);
    EXPECT_TRUE(other.TimerActive(VXSmoothZoomTimerId));
  }
  EXPECT_FALSE(other.TimerActive(VXSmoothZoomTimerId));
}

TEST(NavigationView, ClickZoomWithSmoothZoomAnimates) {
  TNavView n;
  // With miSmoothZoom the click's target 150 is reached in steps: 100 + 50 / 8 = 106.25 at once.
  n.view.SetMouseInteractGeneral({miSmoothZoom});
  n.Click(mbLeft, {}, {100, 100}, {100, 100});
  EXPECT_EQ(n.view.Zoom(), 106.25);
  n.RunTimers();
  EXPECT_EQ(n.view.Zoom(), 150);
}

TEST(NavigationView, DoubleClickZoomIgnoresTheReleaseAndTheDrag) {
  struct Case {
    TShiftState shift;
    double expected;
  };
  // Double-click zooms in to 150, and CTRL or SHIFT zooms out to 75.
  for (const Case& c : {Case{{}, 150}, Case{{ssCtrl}, 75}, Case{{ssShift}, 75}}) {
    TNavView n;
    n.view.SetMouseInteractGeneral({miDblClickZoom, miScroll});
    n.view.SetViewXY(50, 50);
    const TPoint under = n.BmpAt({60, 70});
    // A single click first, with no move: with miDblClickZoom and no miZoom it leaves the zoom
    // alone.
    n.Click(mbLeft, c.shift, {60, 70}, {60, 70});
    TShiftState dbl = c.shift;
    // The double-click state keeps the case's shift and adds ssDouble, for both HostDblClick and
    // the press that follows.
    dbl.Include(ssDouble);
    n.host.Client()->HostDblClick(dbl, 60, 70);
    n.host.MouseDown(mbLeft, dbl, 60, 70);
    EXPECT_EQ(n.view.Zoom(), c.expected);
    ExpectNear(n.BmpAt({60, 70}), under, 1, "double-click point");
    const TPoint v = n.View();
    // Mouse moved with the button still down; neither this nor the release may scroll or zoom
    // again.
    n.host.MouseMove({ssLeft}, 20, 20);  // no drag until the next press
    n.host.MouseUp(mbLeft, {}, 20, 20);
    EXPECT_EQ(n.View(), v);
    EXPECT_EQ(n.view.Zoom(), c.expected);
  }
}

TEST(NavigationView, MovingScrollFollowsTheMouse) {
  struct Case {
    TPoint mouse, view;
  };
  // Outside the client the view holds at the limits: (-500, 900) gives (0, 200).
  const Case cases[] = {
      {{100, 100}, {100, 100}}, {{0, 0}, {0, 0}}, {{199, 150}, {200, 153}}, {{-500, 900}, {0, 200}},
  };
  TNavView n;
  // SmoothScrollValue 0 makes each move set the view at once.
  n.view.SetSmoothScrollValue(0);
  n.view.SetMouseInteractGeneral({miMovingScroll});
  for (const Case& c : cases) {
    n.host.MouseMove({}, c.mouse.X, c.mouse.Y);
    EXPECT_EQ(n.View(), c.view) << c.mouse.X << "," << c.mouse.Y;
  }
  // Smoothly by default; a captured mouse (a drag) does not move the view.
  TNavView m;
  m.view.SetMouseInteractGeneral({miMovingScroll});
  // With the default smoothing, the first step from 0 toward (100, 100) reaches (12, 12); the
  // timers finish it.
  m.host.MouseMove({}, 100, 100);
  EXPECT_EQ(m.View(), (TPoint{12, 12}));
  m.RunTimers();
  EXPECT_EQ(m.View(), (TPoint{100, 100}));
  // The press captures the mouse, so the move to (10, 10) leaves the view at (100, 100).
  m.host.MouseDown(mbLeft, {ssLeft}, 100, 100);
  m.host.MouseMove({ssLeft}, 10, 10);
  m.RunTimers();
  EXPECT_EQ(m.View(), (TPoint{100, 100}));
}

TEST(NavigationView, ArrowKeysScroll) {
  struct Case {
    uint16_t key;
    TShiftState shift;
    bool fastLock;
    TPoint expected;  // from (50, 50)
  };
  // Arrows move 1 pixel and 10 with SHIFT; with vxssShift_FastMove locked a plain arrow moves 10.
  // VK_PRIOR leaves the view.
  const Case cases[] = {
      {VK_LEFT, {}, false, {49, 50}},        {VK_RIGHT, {ssShift}, false, {60, 50}},
      {VK_UP, {}, true, {50, 40}},           {VK_DOWN, {}, false, {50, 51}},
      {VK_PRIOR, {}, false, {50, 50}},
  };
  for (const Case& c : cases) {
    TNavView n;
    if (c.fastLock) n.view.SetShiftKeyLock({vxssShift_FastMove});
    n.view.SetViewXY(50, 50);
    n.host.KeyDown(c.key, c.shift);
    EXPECT_EQ(n.View(), c.expected) << c.key;
  }
  TNavView n;
  n.view.SetViewXY(50, 50);
  uint16_t seen = 0;
  // A handler that sets handled is shown the arrow; the view itself is not checked.
  n.view.OnSpecialKey = [&](TVXView*, uint16_t key, TShiftState, bool& handled) {
    seen = key;
    handled = true;
  };
  n.host.KeyDown(VK_RIGHT, {});
  EXPECT_EQ(seen, VK_RIGHT);
  n.view.OnSpecialKey = nullptr;
  // Without vkiScrollView the arrow no longer moves the view.
  TVXKeyInteract keys = AllKeyInteract();
  keys.Exclude(vkiScrollView);
  n.view.SetKeyInteract(keys);
  n.host.KeyDown(VK_RIGHT, {});
  EXPECT_EQ(n.View(), (TPoint{50, 50}));
}

TEST(NavigationView, ZoomShortcuts) {
  struct Case {
    uint16_t key;
    TShiftState shift;
    double start, expected;
    bool consumed;
  };
  // CTRL with plus steps 100 to 150, CTRL with minus 100 to 75; CTRL+0 goes to 100 or, already at
  // 100, to the fit zoom 50. Keys not in the table are left unconsumed.
  const Case cases[] = {
      {VK_OEM_PLUS, {ssCtrl}, 100, 150, true}, {VK_OEM_MINUS, {ssCtrl}, 100, 75, true},
      {'0', {ssCtrl}, 150, 100, true},         {'0', {ssCtrl}, 100, 50, true},  // at 1 : 1 it fits
      {'0', {}, 150, 150, false},              {VK_ADD, {ssCtrl}, 100, 100, false},
      {VK_OEM_PLUS, {ssCtrl, ssShift}, 100, 100, false},
  };
  for (const Case& c : cases) {
    TNavView n;
    n.view.SetZoom(c.start);
    // HostKeyDown takes the key by reference; a consumed key comes back as 0.
    uint16_t key = c.key;
    n.host.Client()->HostKeyDown(key, c.shift);
    EXPECT_EQ(n.view.Zoom(), c.expected) << c.key << " from " << c.start;
    EXPECT_EQ(key == 0, c.consumed) << c.key;
  }

  TNavView n;
  std::vector<TShortCut> asked;
  // The handler sees each shortcut first; allow = false keeps the zoom at 100.
  n.view.OnKeyboardShortcut = [&](TVXView*, TShortCut sc, bool& allow) {
    asked.push_back(sc);
    allow = false;
  };
  n.host.KeyDown(VK_OEM_PLUS, {ssCtrl});
  EXPECT_EQ(n.view.Zoom(), 100);
  EXPECT_EQ(asked, (std::vector<TShortCut>{TShortCut(scCtrl | VK_OEM_PLUS)}));
  n.view.OnKeyboardShortcut = nullptr;

  // The table is the program's: a remapped key zooms, the old one no longer.
  VXGlobalSettings().SetKeyboardShortcuts(vxksZoomIn, scCtrl | 'I');
  n.host.KeyDown(VK_OEM_PLUS, {ssCtrl});
  EXPECT_EQ(n.view.Zoom(), 100);
  n.host.KeyDown('I', {ssCtrl});
  EXPECT_EQ(n.view.Zoom(), 150);
  VXGlobalSettings().SetKeyboardShortcuts(vxksZoomIn, VXDefaultShortcuts[vxksZoomIn]);

  // Without vkiMiscellaneous the zoom shortcuts stop: CTRL with minus leaves 150.
  TVXKeyInteract keys = AllKeyInteract();
  keys.Exclude(vkiMiscellaneous);
  n.view.SetKeyInteract(keys);
  n.host.KeyDown(VK_OEM_MINUS, {ssCtrl});
  EXPECT_EQ(n.view.Zoom(), 150);
}

}  // namespace
}  // namespace vexilo
