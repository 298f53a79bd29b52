#include "view/vx_view.h"

#include <algorithm>

#include "base/vx_exception.h"
#include "base/vx_settings.h"
#include "image/vx_bitmap.h"

namespace vexilo {

TVXView::TVXView(void* AOwner)
    : TVXCustomControl(AOwner),
      fMouseWheelParams(std::make_unique<TVXMouseWheelParams>(vxmwZoom)),
      fMouseWheelParamsAlt(std::make_unique<TVXMouseWheelParams>(vxmwNone)) {}

TVXView::~TVXView() { DestroyBitmapChangeEvents(); }

void TVXView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TVXView::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TVXView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TVXView::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TVXView::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

bool TVXView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (handled) return true;
  const TVXMouseWheelUpDownEvent& upDown = WheelDelta > 0 ? OnMouseWheelUp : OnMouseWheelDown;
  if (WheelDelta != 0 && upDown) upDown(this, Shift, MousePos, handled);
  return handled;
}

void TVXView::DestroyBitmapChangeEvents() {
  // Each callback hears once that the view goes away, then the list is freed.
  // A callback may not register or remove others at this point: work on a
  // detached list so that it cannot disturb the walk.
  auto records = std::move(fBmpChange);
  fBmpChange.clear();
  for (auto& r : records)
    if (r->Callback) r->Callback(this, vxctDestroying);
}

// ---- lock counters ----

void TVXView::LockPaint() { ++fLockPaint; }

int TVXView::UnlockPaint() {
  if (fLockPaint > 0) --fLockPaint;
  if (fLockPaint == 0) Update();
  return fLockPaint;
}

int TVXView::NPUnlockPaint() {
  if (fLockPaint > 0) --fLockPaint;
  return fLockPaint;
}

void TVXView::LockUpdate() { ++fLockUpdate; }

int TVXView::UnlockUpdate() {
  if (fLockUpdate > 0) --fLockUpdate;
  if (fLockUpdate == 0) Update();
  return fLockUpdate;
}

int TVXView::UnlockUpdateEx() {
  if (fLockUpdate > 0) --fLockUpdate;
  return fLockUpdate;
}

// ---- bitmap-change callbacks ----

void* TVXView::RegisterBitmapChangeEvent(TVXBitmapChangeEvent callbackMethod) {
  fBmpChange.push_back(std::make_unique<TVXBitmapChangeRecord>(TVXBitmapChangeRecord{std::move(callbackMethod)}));
  return fBmpChange.back().get();
}

void TVXView::RemoveBitmapChangeEvent(void* callbackHandle) {
  if (callbackHandle == nullptr) return;
  auto it = std::find_if(fBmpChange.begin(), fBmpChange.end(),
                         [callbackHandle](const auto& r) { return r.get() == callbackHandle; });
  if (it != fBmpChange.end()) fBmpChange.erase(it);
}

void TVXView::CallBitmapChangeEvents(TVXChangeType Change) {
  // By index: a callback may remove itself (or register another) while it runs.
  for (size_t i = 0; i < fBmpChange.size(); ++i) {
    TVXBitmapChangeRecord* r = fBmpChange[i].get();
    if (r->Callback) r->Callback(this, Change);
    if (i < fBmpChange.size() && fBmpChange[i].get() != r) --i;  // r was removed
  }
}

bool TVXView::HasParentWindow() const { return HandleAllocated() && Host()->HasParentWindow(); }

// ---- background ----

void TVXView::SetBackground(TColor v) {
  if (fBackground == v) return;
  fBackground = v;
  fUpdateReason = vxurComponentStuffChanged;
  Update();
}

void TVXView::SetBackgroundStyle(TVXBackgroundStyle v) {
  if (fBackgroundStyle == v) return;
  fBackgroundStyle = v;
  fUpdateReason = vxurComponentStuffChanged;
  Update();
}

void TVXView::SetBackgroundColor2(TColor v) {
  if (fBackgroundColor2 == v) return;
  fBackgroundColor2 = v;
  fUpdateReason = vxurComponentStuffChanged;
  Update();
}

void TVXView::SetGradientEndColor(TColor v) {
  if (fGradientEndColor == v) return;
  fGradientEndColor = v;
  fUpdateReason = vxurComponentStuffChanged;
  Update();
}

void TVXView::SetGradientDir(TVXGradientDirection v) {
  if (fGradientDir == v) return;
  fGradientDir = v;
  fUpdateReason = vxurComponentStuffChanged;
  Update();
}

void TVXView::SetChessboardSize(int v) {
  if (v < 1 || fChessboardSize == v) return;
  fChessboardSize = v;
  fUpdateReason = vxurComponentStuffChanged;
  Update();
}

void TVXView::SetWallpaper(const TVXBitmap* v) {
  if (v == nullptr || v->IsEmpty()) {
    if (!fWallpaper) return;
    fWallpaper.reset();
  } else {
    fWallpaper = std::make_unique<TVXBitmap>(v);
  }
  fUpdateReason = vxurComponentStuffChanged;
  Update();
}

void TVXView::SetWallpaperStyle(TVXWallpaperStyle v) {
  if (fWallpaperStyle == v) return;
  fWallpaperStyle = v;
  fUpdateReason = vxurComponentStuffChanged;
  Update();
}

// ---- border ----

int TVXView::SystemMetric(TVXSystemMetric m) const {
  if (Host() != nullptr) return Host()->GetSystemMetrics(m);
  return DefaultSystemMetric(m);
}

int TVXView::BorderWidth() const {
  if (fBorderStyle == bsNone) return 0;
  return fCtl3D ? SystemMetric(SM_CXEDGE) : SystemMetric(SM_CXBORDER);
}

void TVXView::SetBorderStyle(TBorderStyle v) {
  if (fBorderStyle == v) return;
  fBorderStyle = v;
  // The window is re-created with the new frame: the host redraws its border
  // and reports the new client size.
  if (Host() != nullptr) Host()->SetBorderWidth(BorderWidth());
}

void TVXView::SetCtl3D(bool v) {
  if (fCtl3D == v) return;
  fCtl3D = v;
  if (Host() != nullptr) Host()->SetBorderWidth(BorderWidth());
}

int TVXView::NonClientWidth() const {
  return 2 * BorderWidth() + (fVScrollBarVisible ? SystemMetric(SM_CXVSCROLL) : 0);
}

int TVXView::NonClientHeight() const {
  return 2 * BorderWidth() + (fHScrollBarVisible ? SystemMetric(SM_CYHSCROLL) : 0);
}

// ---- scroll bars ----

void TVXView::ShowScrollBarOnWindow(TVXScrollBarKind bar, bool show) {
  // Records what was set on the window; without a window there are no bars.
  if (!HandleAllocated()) return;
  bool& visible = bar == SB_HORZ ? fHScrollBarVisible : fVScrollBarVisible;
  if (visible == show) return;
  visible = show;
  Host()->ShowScrollBar(bar, show);
}

void TVXView::SetScrollBars(TScrollStyle v) {
  if (fScrollBars == v) return;
  fScrollBars = v;
  if (v != ssHorizontal && v != ssBoth) ShowScrollBarOnWindow(SB_HORZ, false);
  if (v != ssVertical && v != ssBoth) ShowScrollBarOnWindow(SB_VERT, false);
  fUpdateReason = vxurComponentStuffChanged;
  Update();
}

void TVXView::SetScrollBarsAlwaysVisible(bool v) {
  if (fScrollBarsAlwaysVisible == v) return;
  fScrollBarsAlwaysVisible = v;
  fUpdateReason = vxurComponentStuffChanged;
  Update();
}

void TVXView::SetOuterMargin(int v) {
  // A negative margin would make the image area wider than the client. Past
  // kMaxOuterMargin no client has an image area left, so larger values are
  // kept there, which also keeps the margin sums of the geometry in range.
  if (v < 0) throw EVXException("OuterMargin must not be negative");
  v = std::min(v, kMaxOuterMargin);
  if (fOuterMargin == v) return;
  fOuterMargin = v;
  fUpdateReason = vxurComponentStuffChanged;
  Update();
}

}  // namespace vexilo
