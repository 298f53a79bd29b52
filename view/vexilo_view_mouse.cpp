// TVexiloView: mouse presses, moves, releases, double clicks and the mouse
// leaving the control. Each reaches the tools first (the exclusive call, then
// the broadcast); the view's own modes run only for input no tool took.
// Rulers, selections and layers are not part of this view: their places in
// the order are kept by the comments below.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/vx_math.h"
#include "tools/vx_user_interaction_list.h"
#include "view/vexilo_view.h"

namespace vexilo {

namespace {

// Half the side of the square around the mouse that a move repaints for the
// zone cursor: the zoomed outline, at least 13 pixels (the cross hair).
int ZoneHalfExtent(int side, double zoom) {
  return TruncI(std::ceil(std::max(Extended(side) * zoom / 100, Extended(13))));
}

}  // namespace

// Mouse handlers work in client coordinates: the selection base is forced to
// the client area while one runs, and put back afterwards even on a throw.
// Only the outermost handler keeps the application's value aside.
class TVexiloView::TSelectionBaseScope {
 public:
  explicit TSelectionBaseScope(TVexiloView& v) : fView(v), fEntry(v.fSelectionBase) {
    if (fView.fSelectionBaseForced++ == 0) fView.fSavedSelectionBase = fEntry;
    fView.fSelectionBase = vxsbClientArea;
  }
  ~TSelectionBaseScope() {
    --fView.fSelectionBaseForced;
    fView.fSelectionBase = fEntry;
  }
  TSelectionBaseScope(const TSelectionBaseScope&) = delete;
  TSelectionBaseScope& operator=(const TSelectionBaseScope&) = delete;

 private:
  TVexiloView& fView;
  TVXSelectionBase fEntry;
};

void TVexiloView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TVXView::MouseDown(Button, Shift, X, Y);
  if (HasParentWindow() && Visible() && Host()) Host()->TakeFocus();
  // A right press during a left drag is no new gesture.
  const bool leftDown = Shift.Contains(ssLeft) || (Host() && (Host()->GetKeyState(VK_LBUTTON) & 0x8000) != 0);
  if (Button == mbRight && leftDown) return;
  // (Layers: hit-testing and choosing the layer under the mouse.)
  // Painting and dragging are faster without the zoom filter; the release
  // puts it back.
  if (fDelayZoomFilter) fActiveZoomFilter = rfNone;
  TSelectionBaseScope base(*this);
  fMouseDownX = X;
  fMouseDownY = Y;
  fMDViewX = ViewX();
  fMDViewY = ViewY();
  // The press of a double click keeps the release that follows it ignored.
  if (!Shift.Contains(ssDouble)) fDoubleClicking = false;
  // (Text layers: an open editor ends on a left press. Rulers: offered the
  // press before the tools.)
  if (!fUserInteractions->MouseDownExclusive(Button, Shift, X, Y)) OwnModesMouseDown(Button, Shift, X, Y);
  fUserInteractions->MouseDown(Button, Shift, X, Y);
}

void TVexiloView::OwnModesMouseDown(TMouseButton Button, TShiftState, int, int) {
  // (Selections and layer moves come first here.)
  if (Button == mbLeft && fMsInteractGeneral.Contains(miScroll)) {
    int mx = 0, my = 0;
    GetMaxViewXY(mx, my);
    if (mx > 0 || my > 0) SetTempCursor(1782, true);
  }
}

void TVexiloView::MouseMove(TShiftState Shift, int X, int Y) {
  TVXView::MouseMove(Shift, X, Y);
  fLastMouseMoveX = X;
  fLastMouseMoveY = Y;
  ResetPendingInvalidate();
  TSelectionBaseScope base(*this);
  // (Rulers: offered the move before the tools.)
  const bool captured = Host() && Host()->HasCapture();
  bool fullRepaint = false;
  if (!fUserInteractions->MouseMoveExclusive(Shift, X, Y, captured)) fullRepaint = OwnModesMouseMove(Shift, X, Y);
  fUserInteractions->MouseMove(Shift, X, Y, captured);

  // The zone cursor follows the mouse: repaint where it goes and where it was.
  const TPoint here{X, Y};
  if (ZoneCursorDrawn() && !fullRepaint && here != fPrevMousePos) {
    const int hx = ZoneHalfExtent(fCurrZoneCursorSize.X, fX.Zoom);
    const int hy = ZoneHalfExtent(fCurrZoneCursorSize.Y, fY.Zoom);
    AddPendingInvalidate(TRect{SaturateInt32(int64_t(X) - hx), SaturateInt32(int64_t(Y) - hy),
                               SaturateInt32(int64_t(X) + hx), SaturateInt32(int64_t(Y) + hy)});
    AddPendingInvalidate(fLastZoneCursorRect);
    fLastZoneCursorRect = TRect{};
  }
  if (!fullRepaint) FlushPendingInvalidate();
  MovingScroll(Shift, X, Y);
  fPrevMousePos = here;
}

void TVexiloView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TVXView::MouseUp(Button, Shift, X, Y);
  if (fDelayZoomFilter) fActiveZoomFilter = fZoomFilter;
  if (fDoubleClicking) return;
  {
    TSelectionBaseScope base(*this);
    // (Rulers: offered the release before the tools.)
    if (!fUserInteractions->MouseUpExclusive(Button, Shift, X, Y)) OwnModesMouseUp(Button, Shift, X, Y);
    fUserInteractions->MouseUp(Button, Shift, X, Y);
    // (Layers and rotation: their bookkeeping after a release.)
  }
  if (Button == mbLeft) CallBitmapChangeEvents(vxctMouseClickPos);
}

void TVexiloView::DblClick(TShiftState Shift, int X, int Y) {
  if (fUserInteractions->DoubleClickExclusive(X, Y)) return;
  if (OwnModesDblClick(Shift, X, Y)) fDoubleClicking = true;
}

void TVexiloView::MouseLeave() {
  fUserInteractions->CMMouseLeave();
  // The outline drawn last stays nowhere once the mouse is gone.
  AddPendingInvalidate(fLastZoneCursorRect);
  fLastZoneCursorRect = TRect{};
  FlushPendingInvalidate();
  fPrevMousePos = TPoint{-1, -1};
}

}  // namespace vexilo
