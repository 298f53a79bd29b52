/*
 * Connects a host window to the control. AttachHost links the two both ways and pushes the cursor,
 * border and size to the host. The host then calls the Host* methods, and each one forwards to a
 * virtual handler that derived views override. Every window-dependent call (invalidating,
 * painting, posting, Canvas, client size) checks HandleAllocated and does nothing or falls back to
 * the stored bounds. HostPaint records the damaged rectangle so that Canvas can reapply it if the
 * surface changes mid-paint.
 */
#include "view/vx_custom_control.h"

#include "image/vx_gdi_target.h"

namespace vexilo {

TVXCustomControl::TVXCustomControl(void* AOwner) : fOwner(AOwner) {}

// The host's client is cleared only if it still points at this control, so a newer control's link
// is left alone.
TVXCustomControl::~TVXCustomControl() {
  // The host must not call into a control that is gone.
  if (fHost != nullptr && fHost->Client() == this) fHost->SetClient(nullptr);
}

void TVXCustomControl::BeginLoading() {
  fComponentState.Include(csLoading);
  fComponentState.Include(csReading);
}

// The flags are cleared before Loaded runs, so the handler already sees the control as no longer
// loading.
void TVXCustomControl::EndLoading() {
  fComponentState.Exclude(csLoading);
  fComponentState.Exclude(csReading);
  Loaded();
}

void TVXCustomControl::AttachHost(TVXHost* host) {
  // Attaching the same host again does nothing. Switching hosts first unlinks the old one, if it
  // still points here.
  if (host == fHost) return;
  if (fHost != nullptr && fHost->Client() == this) fHost->SetClient(nullptr);
  fHost = host;
  if (fHost == nullptr) return;
  fHost->SetClient(this);
  fHost->SetControlCursor(fControlCursor);
  fHost->SetBorderWidth(FrameWidth());
  // The window's size is the control's from now on (the first call also runs
  // the one-time window initialisation).
  HostSize(fHost->ClientWidth(), fHost->ClientHeight());
}

void TVXCustomControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  fLeft = ALeft;
  fTop = ATop;
  // Negative sizes clamp to 0.
  fWidth = AWidth < 0 ? 0 : AWidth;
  fHeight = AHeight < 0 ? 0 : AHeight;
}

// With a window this is the host's client size; otherwise it is the stored bounds, which include
// the non-client parts.
int TVXCustomControl::ClientWidth() const { return HandleAllocated() ? fHost->ClientWidth() : fWidth; }

int TVXCustomControl::ClientHeight() const { return HandleAllocated() ? fHost->ClientHeight() : fHeight; }

void TVXCustomControl::Update() { UpdateWindow(); }

void TVXCustomControl::Invalidate() {
  if (HandleAllocated()) fHost->Invalidate(nullptr);
}

void TVXCustomControl::InvalidateRect(const TRect& r) {
  if (HandleAllocated()) fHost->Invalidate(&r);
}

void TVXCustomControl::UpdateWindow() {
  if (HandleAllocated()) fHost->PaintNow();
}

void TVXCustomControl::SetControlCursor(TCursor c) {
  fControlCursor = c;
  if (fHost != nullptr) fHost->SetControlCursor(c);
}

void TVXCustomControl::SetVisible(bool v) {
  if (fVisible == v) return;
  fVisible = v;
  // Hiding the control does not invalidate it; showing it does.
  if (v) Invalidate();
}

bool TVXCustomControl::PostMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) {
  if (!HandleAllocated()) return false;
  fHost->PostMessage(msg, wParam, lParam);
  return true;
}

TVXGDICanvas* TVXCustomControl::Canvas() {
  if (!HandleAllocated()) return nullptr;
  const TVXGDITarget t = VXGDITargetOf(fHost->WindowSurface());
  if (!t.Valid()) return nullptr;
  const TVXGDITarget& cur = fCanvas.Target();
  // The canvas is retargeted only when the surface's bits, stride, size or kind change, which is
  // why pen and brush persist between calls. During a paint the damaged clip is reapplied after a
  // retarget.
  if (t.Bits != cur.Bits || t.Stride != cur.Stride || t.Width != cur.Width || t.Height != cur.Height ||
      t.Kind != cur.Kind) {
    fCanvas.SetTarget(t);
    if (fPainting) fCanvas.IntersectClipRect(fPaintClip);
  }
  return &fCanvas;
}

void TVXCustomControl::HostPaint(const TRect& damaged) {
  // The paint state is set before Canvas() is called, so a retarget inside it also picks up the
  // clip.
  fPaintClip = damaged;
  fPainting = true;
  if (TVXGDICanvas* c = Canvas()) c->SetClipRect(damaged);
  try {
    Paint();
  } catch (...) {
    fPainting = false;
    fPaintClip = TRect{};
    fCanvas.ResetClip();
    throw;
  }
  fPainting = false;
  fPaintClip = TRect{};
  fCanvas.ResetClip();
}

void TVXCustomControl::HostSize(int clientWidth, int clientHeight) {
  // CreateWnd runs once, on the first HostSize that finds a window.
  if (!fWindowCreated && HandleAllocated()) {
    fWindowCreated = true;
    CreateWnd();
  }
  // For example, a client width of 600 with a NonClientWidth of 17 gives an fWidth of 617.
  fWidth = clientWidth + NonClientWidth();
  fHeight = clientHeight + NonClientHeight();
  WMSize();
}

// A press captures the mouse until the release, so moves outside the window
// still reach the control and tell it a button is down.
void TVXCustomControl::HostMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (fHost) fHost->SetCapture();
  MouseDown(button, shift, x, y);
}

void TVXCustomControl::HostMouseMove(TShiftState shift, int x, int y) { MouseMove(shift, x, y); }

void TVXCustomControl::HostMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The capture lasts while any button is still held.
  if (fHost) {
    bool held = false;
    // The 0x8000 bit of GetKeyState marks a key as down. The capture is released only when the
    // left, right and middle buttons are all up.
    for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) held = held || (fHost->GetKeyState(vk) & 0x8000) != 0;
    if (!held) fHost->ReleaseCapture();
  }
  MouseUp(button, shift, x, y);
}

void TVXCustomControl::HostDblClick(TShiftState shift, int x, int y) { DblClick(shift, x, y); }

void TVXCustomControl::HostMouseLeave() { MouseLeave(); }

bool TVXCustomControl::HostMouseWheel(TShiftState shift, int delta, int x, int y) {
  return DoMouseWheel(shift, delta, TPoint{x, y});
}

void TVXCustomControl::HostKeyDown(uint16_t& key, TShiftState shift) { KeyDown(key, shift); }

void TVXCustomControl::HostKeyUp(uint16_t& key, TShiftState shift) { KeyUp(key, shift); }

void TVXCustomControl::HostScroll(TVXScrollBarKind bar, int code, int pos) {
  if (bar == SB_HORZ)
    WMHScroll(code, pos);
  else
    WMVScroll(code, pos);
}

void TVXCustomControl::HostFocus(bool gained) {
  // A repeated focus report of the same state is ignored, so DoEnter and DoExit alternate.
  if (fFocused == gained) return;
  fFocused = gained;
  if (gained)
    DoEnter();
  else
    DoExit();
}

void TVXCustomControl::HostTimer(int id) { WMTimer(id); }

void TVXCustomControl::HostMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) { WMMessage(msg, wParam, lParam); }

void TVXCustomControl::HostPointerUpdate(uintptr_t wParam, intptr_t lParam) { WMPointerUpdate(wParam, lParam); }

}  // namespace vexilo
