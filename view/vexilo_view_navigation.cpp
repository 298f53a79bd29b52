// TVexiloView: moving around the image without a tool. The wheel zooms or
// scrolls, a click or double click zooms by one step, a drag scrolls, the
// view can follow the mouse, and the arrow keys scroll. Smooth scrolling and
// zooming run on their own 30 ms timers. The step rules are plain functions
// in vx_navigation_steps.h.
#include <cmath>
#include <utility>

#include "base/vx_diagnostics.h"
#include "base/vx_exception.h"
#include "base/vx_math.h"
#include "view/vexilo_view.h"
#include "view/vx_navigation_steps.h"

namespace vexilo {

namespace {

// A coordinate for SetViewXY: saturated to int, and never the value that
// means "keep" (it lies far before every scroll limit, where it clamps anyway).
int ViewCoord(Extended v) {
  const int c = SaturateInt32(SaturateInt64(std::trunc(v)));
  return c == VX_KEEP_VIEW ? VX_KEEP_VIEW - 1 : c;
}

bool UsableZoom(double z) { return z > 0 && std::isfinite(z); }

// Swaps a value for the time of a call, back even on a throw.
class TSwapScope {
 public:
  TSwapScope(TVXSelectionBase& a, TVXSelectionBase& b, bool active) : fA(a), fB(b), fActive(active) {
    if (fActive) std::swap(fA, fB);
  }
  ~TSwapScope() {
    if (fActive) std::swap(fA, fB);
  }
  TSwapScope(const TSwapScope&) = delete;
  TSwapScope& operator=(const TSwapScope&) = delete;

 private:
  TVXSelectionBase& fA;
  TVXSelectionBase& fB;
  bool fActive;
};

}  // namespace

double TVexiloView::NextZoomStep(bool ZoomIn, double Current, double Ideal) {
  return vexilo::NextZoomStep(ZoomIn, Current, Ideal);
}

// ---- properties ----

void TVexiloView::SetMouseScrollRate(double v) {
  if (!std::isfinite(v)) throw EVXException("Invalid scroll rate");
  fMouseScrollRate = v;
}

void TVexiloView::SetSmoothScrollValue(int v) {
  if (v < 0) throw EVXException("SmoothScrollValue must not be negative");
  fSmoothScrollValue = v;
}

void TVexiloView::SetSmoothZoomValue(int v) {
  if (v < 0) throw EVXException("SmoothZoomValue must not be negative");
  fSmoothZoomValue = v;
}

// ---- zoom events and steps ----

void TVexiloView::DoZoomEvent(const TVXZoomEvent& Event, double& NewZoom) {
  if (!Event) return;
  // A mouse handler forces SelectionBase to the client area; the application
  // sees its own value.
  TSwapScope swap(fSelectionBase, fSavedSelectionBase, fSelectionBaseForced > 0);
  Event(this, NewZoom);
}

void TVexiloView::ZoomAtStep(double z, int X, int Y) {
  if (!UsableZoom(z)) return;
  if (fMsInteractGeneral.Contains(miSmoothZoom))
    SetZoomSmooth(z, X, Y);
  else
    ZoomAt(X, Y, z, false);
}

void TVexiloView::ZoomIn(bool FitAndFullOnly, int X, int Y) {
  const double ideal = GetIdealZoom(0.0);
  double z;
  if (FitAndFullOnly) {
    if (Zoom() < ideal)
      z = ideal;
    else if (Zoom() < 100)
      z = 100;
    else
      return;
  } else {
    z = NextZoomStep(true, Zoom(), ideal);
  }
  if (fMaxZoom > 0 && z > fMaxZoom) z = fMaxZoom;
  DoZoomEvent(OnZoomIn, z);
  if (X == -1 && Y == -1)
    SetZoom(z);
  else if (!(z == ZoomX() && z == ZoomY()))
    ZoomAtStep(z, X, Y);
}

void TVexiloView::ZoomOut(bool FitAndFullOnly, int X, int Y) {
  const double ideal = GetIdealZoom(0.0);
  double z;
  if (FitAndFullOnly) {
    if (ideal < Zoom())
      z = ideal;
    else if (Zoom() > 100)
      z = 100;
    else
      return;
  } else {
    z = NextZoomStep(false, Zoom(), ideal);
  }
  DoZoomEvent(OnZoomOut, z);
  if (X == -1 || Y == -1)
    SetZoom(z);
  else if (!(z == ZoomX() || z == ZoomY()))
    ZoomAtStep(z, X, Y);
}

// ---- the wheel ----

bool TVexiloView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TVXView::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // The horizontal wheel is left to the window's default handling.
  if (Shift.Contains(ssHorizontalWheel) || WheelDelta == 0) return false;
  // Turned away from the user: back (zoom out, scroll up or left).
  int d = WheelDelta > 0 ? -1 : 1;
  const bool ctrl = Shift.Contains(ssCtrl);
  const TVXMouseWheelParams& plain = *fMouseWheelParams;
  const TVXMouseWheelParams& alt = *fMouseWheelParamsAlt;
  const TVXMouseWheelParams& p = ctrl && alt.Action() != vxmwNone ? alt : plain;
  if (p.Action() == vxmwNone) return false;
  if (p.InvertDirection()) d = -d;
  switch (p.Action()) {
    case vxmwVScroll: {
      int mx = 0, my = 0;
      GetMaxViewXY(mx, my);
      const bool altKey = Shift.Contains(ssAlt) || fShiftKeyLock.Contains(vxssAlt_InvertWheel);
      const bool both = plain.Action() == vxmwVScroll && alt.Action() == vxmwVScroll;
      if (WheelScrollsHorizontally(both, ctrl, altKey, mx, my))
        SetViewX(ViewCoord(Extended(ViewX()) + Extended(d) * WheelScrollStep(p, ImageAreaWidth(), ZoomX())));
      else
        SetViewY(ViewCoord(Extended(ViewY()) + Extended(d) * WheelScrollStep(p, ImageAreaHeight(), ZoomY())));
      break;
    }
    case vxmwZoom:
    case vxmwZoomView: {
      double z = WheelZoom(ZoomX(), p, d, fMaxZoom);
      if (z > ZoomX())
        DoZoomEvent(OnZoomIn, z);
      else if (z < ZoomX())
        DoZoomEvent(OnZoomOut, z);
      if (p.ZoomPosition() == vxmwCenter)
        SetZoom(z);
      else if (UsableZoom(z))
        ZoomAt(MousePos.X, MousePos.Y, z, false);
      break;
    }
    case vxmwNavigate:
      // Frames would be stepped through here; the view shows one image.
      break;
    case vxmwNone:
      break;
  }
  return true;
}

// ---- smooth scroll ----

void TVexiloView::SetViewXYSmooth(int x, int y) {
  // Without a window no timer ticks: the view goes there at once.
  if (fSmoothScrollValue == 0 || !HandleAllocated()) {
    SetViewXY(x, y);
    return;
  }
  fSmoothScrollDestX = x;
  fSmoothScrollDestY = y;
  if (SmoothScrollRunning()) return;
  fSmoothScrollTimer = Host();
  Host()->SetTimer(VXSmoothScrollTimerId, VXSmoothTimerInterval);
  StepSmoothScroll();
}

void TVexiloView::StepSmoothScroll() {
  const int ox = ViewX(), oy = ViewY();
  const int tx = fSmoothScrollDestX == VX_KEEP_VIEW ? ox : fSmoothScrollDestX;
  const int ty = fSmoothScrollDestY == VX_KEEP_VIEW ? oy : fSmoothScrollDestY;
  int nx = tx, ny = ty;
  if (fSmoothScrollValue > 0) {
    nx = ViewCoord(SmoothScrollStep(ox, tx, fSmoothScrollValue));
    ny = ViewCoord(SmoothScrollStep(oy, ty, fSmoothScrollValue));
    // Within half a divisor of the target the rounded step no longer moves:
    // the last pixels go at once, so the scroll ends where it was sent.
    if (nx == ox && ny == oy) {
      nx = tx;
      ny = ty;
    }
  }
  SetViewXY(nx, ny);
  const bool primaryDown = Host() != nullptr && Host()->PrimaryButtonDown();
  if ((ViewX() == ox && ViewY() == oy) || primaryDown) StopSmoothScroll();
}

void TVexiloView::StopSmoothScroll() {
  // Every zoom change ends a smooth scroll, and announces the end whether or
  // not one ran.
  if (SmoothScrollRunning()) Host()->KillTimer(VXSmoothScrollTimerId);
  fSmoothScrollTimer = nullptr;
  if (OnFinishSmoothTask) OnFinishSmoothTask(this, vxstScroll);
}

// ---- smooth zoom ----

void TVexiloView::SetZoomSmooth(double Zoom, int ZoomX, int ZoomY) {
  if (!std::isfinite(Zoom)) throw EVXException("Invalid zoom value");
  if (!(Zoom > 0)) return;
  fSmoothZoomPos = TPoint{ZoomX, ZoomY};
  fSmoothZoomDest = Zoom;
  if (fSmoothZoomValue == 0 || !HandleAllocated()) {
    if (ZoomX == -1 && ZoomY == -1)
      SetZoom(Zoom);
    else
      ZoomAt(ZoomX, ZoomY, Zoom, false);
    return;
  }
  if (SmoothZoomRunning()) return;
  fSmoothZoomTimer = Host();
  Host()->SetTimer(VXSmoothZoomTimerId, VXSmoothTimerInterval);
  StepSmoothZoom();
}

void TVexiloView::StepSmoothZoom() {
  const auto apply = [this](double z) {
    if (fSmoothZoomPos.X == -1 && fSmoothZoomPos.Y == -1)
      SetZoom(z);
    else
      ZoomAt(fSmoothZoomPos.X, fSmoothZoomPos.Y, z, false);
  };
  const double before = Zoom();
  const TVXSmoothZoomStep step = fSmoothZoomValue > 0 ? SmoothZoomStep(before, fSmoothZoomDest, fSmoothZoomValue)
                                                      : TVXSmoothZoomStep{fSmoothZoomDest, true};
  apply(step.Zoom);
  // A zoom the view refuses to take (below its smallest) would keep the
  // timer going for ever: it ends there as well.
  if (step.Finished || Zoom() == before) {
    apply(fSmoothZoomDest);
    FinishSmoothZoom();
  } else if (Host() != nullptr && Host()->PrimaryButtonDown()) {
    FinishSmoothZoom();
  }
}

void TVexiloView::FinishSmoothZoom() {
  if (SmoothZoomRunning()) Host()->KillTimer(VXSmoothZoomTimerId);
  fSmoothZoomTimer = nullptr;
  if (OnFinishSmoothTask) OnFinishSmoothTask(this, vxstZoom);
}

void TVexiloView::KillSmoothTimers() {
  if (SmoothScrollRunning()) Host()->KillTimer(VXSmoothScrollTimerId);
  if (SmoothZoomRunning()) Host()->KillTimer(VXSmoothZoomTimerId);
  fSmoothScrollTimer = nullptr;
  fSmoothZoomTimer = nullptr;
}

bool TVexiloView::NavigationTimer(int Id) {
  if (Id != VXSmoothScrollTimerId && Id != VXSmoothZoomTimerId) return false;
  // A tick comes from the message loop: a failure ends the animation.
  try {
    if (Id == VXSmoothScrollTimerId && SmoothScrollRunning()) StepSmoothScroll();
    if (Id == VXSmoothZoomTimerId && SmoothZoomRunning()) StepSmoothZoom();
  } catch (...) {
    VXReportCurrentException("TVexiloView::NavigationTimer");
    if (Id == VXSmoothScrollTimerId)
      StopSmoothScroll();
    else
      FinishSmoothZoom();
  }
  return true;
}

// ---- the mouse ----

namespace {
// The view origin for a drag from Down to Pos that started at the origin
// DownView: the image follows the mouse, computed from the press each time so
// that no error adds up.
int DragOrigin(int DownView, int Down, int Pos, double Rate) {
  return ViewCoord(Extended(DownView) - std::trunc((Extended(Pos) - Down) * Rate));
}
}  // namespace

bool TVexiloView::OwnModesMouseMove(TShiftState Shift, int X, int Y) {
  // (Selections and layer drags come first here.)
  if (!fMsInteractGeneral.Contains(miScroll) || fDoubleClicking || Host() == nullptr || !Host()->HasCapture())
    return false;
  const int ox = ViewX(), oy = ViewY();
  SetViewXY(DragOrigin(fMDViewX, fMouseDownX, X, fMouseScrollRate),
            DragOrigin(fMDViewY, fMouseDownY, Y, fMouseScrollRate));
  // A moved view repaints the whole control.
  return ViewX() != ox || ViewY() != oy;
}

void TVexiloView::OwnModesMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // (Selections and layer moves end here first.)
  const bool scroll = fMsInteractGeneral.Contains(miScroll);
  const bool clickZoom = fMsInteractGeneral.Contains(miZoom) || fMsInteractGeneral.Contains(miSmoothZoom);
  if (clickZoom && X == fMouseDownX && Y == fMouseDownY) {
    const bool ctrl = Shift.Contains(ssCtrl);
    // The press showed the drag cursor screen-wide; a click zoom ends the
    // gesture as well, in or out.
    if (Button == mbLeft && scroll) RestoreCursor();
    if (Button == mbLeft && !ctrl)
      ZoomIn(false, X, Y);
    else if ((Button == mbLeft && ctrl) || (Button == mbRight && fPopupMenu == nullptr && fPopupMenus.empty()))
      ZoomOut(false, X, Y);
    return;
  }
  if (Button == mbLeft && scroll) {
    SetViewXY(DragOrigin(fMDViewX, fMouseDownX, X, fMouseScrollRate),
              DragOrigin(fMDViewY, fMouseDownY, Y, fMouseScrollRate));
    RestoreCursor();
  }
}

bool TVexiloView::OwnModesDblClick(TShiftState Shift, int X, int Y) {
  // (A polygon selection in progress and the layers take it first.)
  if (!fMsInteractGeneral.Contains(miDblClickZoom)) return false;
  if (Shift.Contains(ssCtrl) || Shift.Contains(ssShift))
    ZoomOut(false, fMouseDownX, fMouseDownY);
  else
    ZoomIn(false, fMouseDownX, fMouseDownY);
  return true;
}

void TVexiloView::MovingScroll(TShiftState Shift, int X, int Y) {
  if (!fMsInteractGeneral.Contains(miMovingScroll)) return;
  if (TPoint{X, Y} == fPrevMousePos || (Host() != nullptr && Host()->HasCapture())) return;
  int mx = 0, my = 0;
  GetMaxViewXY(mx, my);
  SetViewXYSmooth(ViewCoord(MovingScrollTarget(X, ClientWidth(), mx)),
                  ViewCoord(MovingScrollTarget(Y, ClientHeight(), my)));
}

// ---- keys ----

bool TVexiloView::NavigationKeyDown(uint16_t Key, TShiftState Shift) {
  if (Key != VK_LEFT && Key != VK_UP && Key != VK_RIGHT && Key != VK_DOWN) return false;
  bool handled = false;
  if (OnSpecialKey) OnSpecialKey(this, Key, Shift, handled);
  if (handled) return true;
  // (A selection, then the selected layers, would move first.)
  if (!fKeyInteract.Contains(vkiScrollView)) return false;
  const int step = Shift.Contains(ssShift) || fShiftKeyLock.Contains(vxssShift_FastMove) ? 10 : 1;
  Extended x = ViewX(), y = ViewY();
  switch (Key) {
    case VK_LEFT: x -= step; break;
    case VK_UP: y -= step; break;
    case VK_RIGHT: x += step; break;
    default: y += step; break;
  }
  SetViewXY(ViewCoord(x), ViewCoord(y));
  return true;
}

bool TVexiloView::NavigationShortcut(uint16_t Key, TShiftState Shift) {
  if (!fKeyInteract.Contains(vkiMiscellaneous)) return false;
  if (TakeShortcut(vxksZoomIn, Key, Shift)) {
    ZoomIn(false, -1, -1);
  } else if (TakeShortcut(vxksZoomOut, Key, Shift)) {
    ZoomOut(false, -1, -1);
  } else if (TakeShortcut(vxksResetZoom, Key, Shift)) {
    // At 1 : 1 already, the same keys fit the image instead.
    if (Zoom() != 100)
      SetZoom(100);
    else
      Fit(false, 0);
  } else {
    return false;
  }
  return true;
}

}  // namespace vexilo
