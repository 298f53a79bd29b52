// The windowed control the views derive from: bounds, component state, the
// host that carries its window, and the window messages mapped onto virtual
// handlers. It owns no window itself; a host (Qt widget or the headless host)
// is attached to give it one.
#pragma once

#include <cstdint>

#include "base/vx_types.h"
#include "gdi/vx_gdi_canvas.h"
#include "platform/vx_host.h"

namespace vexilo {

enum TComponentStateItem : uint8_t {
  csLoading = 0,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance,
};
using TComponentState = TVXSet<TComponentStateItem, 16>;

class TVXCustomControl : public IVXHostClient {
 public:
  // AOwner: the object that owns the control (a form), or nullptr. It is only
  // remembered; ownership in C++ is the caller's.
  explicit TVXCustomControl(void* AOwner = nullptr);
  ~TVXCustomControl() override;
  TVXCustomControl(const TVXCustomControl&) = delete;
  TVXCustomControl& operator=(const TVXCustomControl&) = delete;

  void* Owner() const { return fOwner; }
  TComponentState ComponentState() const { return fComponentState; }
  // Reading a stored layout: between the two calls the control is loading.
  void BeginLoading();
  void EndLoading();

  // The window. AttachHost(host) makes the host carry this control's window
  // (host->SetClient(this)); nullptr detaches.
  void AttachHost(TVXHost* host);
  TVXHost* Host() const { return fHost; }
  bool HandleAllocated() const { return fHost != nullptr && fHost->HandleAllocated(); }

  // Bounds of the whole control (border and scroll bars included).
  int Left() const { return fLeft; }
  int Top() const { return fTop; }
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  void SetWidth(int v) { SetBounds(fLeft, fTop, v, fHeight); }
  void SetHeight(int v) { SetBounds(fLeft, fTop, fWidth, v); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  // The window's client size when the window exists, else the control size.
  virtual int ClientWidth() const;
  virtual int ClientHeight() const;

  // The canvas on the window surface (nullptr without a window). While a
  // paint is in progress it is clipped to the damaged rectangle. Pen and brush
  // keep their settings between calls.
  TVXGDICanvas* Canvas();

  // Repainting.
  virtual void Update();  // paints pending damage at once (UpdateWindow)
  void Invalidate();
  void InvalidateRect(const TRect& r);
  void UpdateWindow();

  // The control's cursor.
  TCursor ControlCursor() const { return fControlCursor; }
  void SetControlCursor(TCursor c);

  bool Focused() const { return fFocused; }
  bool TabStop() const { return fTabStop; }
  void SetTabStop(bool v) { fTabStop = v; }
  bool Visible() const { return fVisible; }
  void SetVisible(bool v);

  // Posted to the control's own window, delivered later through HostMessage.
  // False when there is no window to post to.
  bool PostMessage(uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);

  // IVXHostClient: the host calls these; they map onto the virtual handlers.
  void HostPaint(const TRect& damaged) override;
  void HostSize(int clientWidth, int clientHeight) override;
  void HostMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void HostMouseMove(TShiftState shift, int x, int y) override;
  void HostMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void HostDblClick(TShiftState shift, int x, int y) override;
  void HostMouseLeave() override;
  bool HostMouseWheel(TShiftState shift, int delta, int x, int y) override;
  void HostKeyDown(uint16_t& key, TShiftState shift) override;
  void HostKeyUp(uint16_t& key, TShiftState shift) override;
  void HostScroll(TVXScrollBarKind bar, int code, int pos) override;
  void HostFocus(bool gained) override;
  void HostTimer(int id) override;
  void HostMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) override;
  void HostPointerUpdate(uintptr_t wParam, intptr_t lParam) override;

 protected:
  // The damaged rectangle of the paint in progress (the canvas clip rectangle).
  const TRect& PaintClipRect() const { return fPaintClip; }

  // Width taken from the client area by the border and the visible scroll
  // bars, on each axis; the control size is the client size plus these.
  virtual int NonClientWidth() const { return 0; }
  virtual int NonClientHeight() const { return 0; }
  // The frame the window gets, in pixels on each side.
  virtual int FrameWidth() const { return 0; }

  // Handlers, called with the window's messages.
  virtual void CreateWnd() {}  // the first time a window is attached
  virtual void Loaded() {}
  virtual void Paint() {}
  virtual void WMSize() {}
  virtual void DoEnter() {}
  virtual void DoExit() {}
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {}
  virtual void MouseMove(TShiftState Shift, int X, int Y) {}
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {}
  virtual void DblClick(TShiftState Shift, int X, int Y) {}
  virtual void MouseLeave() {}
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) { return false; }
  virtual void KeyDown(uint16_t& Key, TShiftState Shift) {}
  virtual void KeyUp(uint16_t& Key, TShiftState Shift) {}
  virtual void WMHScroll(int Code, int Pos) {}
  virtual void WMVScroll(int Code, int Pos) {}
  virtual void WMTimer(int Id) {}
  virtual void WMMessage(uint32_t Msg, intptr_t WParam, intptr_t LParam) {}
  virtual void WMPointerUpdate(uintptr_t WParam, intptr_t LParam) {}

  TComponentState fComponentState;

 private:
  void* fOwner;
  TVXHost* fHost = nullptr;
  bool fWindowCreated = false;
  int fLeft = 0, fTop = 0, fWidth = 0, fHeight = 0;
  TCursor fControlCursor = crDefault;
  bool fFocused = false;
  bool fTabStop = true;
  bool fVisible = true;
  TRect fPaintClip;
  TVXGDICanvas fCanvas;
  bool fPainting = false;
};

}  // namespace vexilo
