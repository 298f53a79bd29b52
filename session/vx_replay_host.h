// TVXReplayHost: a window that hands a view the events of a recording. It
// wraps the real window (the Qt host widget, or the headless host): the view
// paints into that window's surface and hears of its size, but its input
// comes from the recording only, and while a recorded event is handled the
// view reads the recorded window state (tick count, keys and buttons, cursor,
// pen record). Timers and posted messages the view asks for are left to the
// recording too, which holds them where they fell.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "session/vx_session_event.h"

namespace vexilo {

class TVXReplayHost : public TVXHost, public IVXHostClient {
 public:
  // Takes Window's events (its paints and sizes reach this host's client).
  explicit TVXReplayHost(TVXHost& Window);
  ~TVXReplayHost() override;
  TVXReplayHost(const TVXReplayHost&) = delete;
  TVXReplayHost& operator=(const TVXReplayHost&) = delete;

  // A recorded size: the program gives the window that client size (the
  // window then tells the view, as after a user's resize). Without it the
  // size event changes nothing.
  std::function<void(int ClientWidth, int ClientHeight)> OnResize;
  // A recorded pen update, handed to the window's own pen path (which may
  // watch it, as the pen monitor does) instead of straight to the view: the
  // window delivers it back through HostPointerUpdate with this pointer id,
  // flags, screen position and pen record (screen coordinates).
  std::function<void(uint16_t PointerId, uint16_t Flags, TPoint Screen, const tagPOINTER_PEN_INFO& Pen)>
      PenThroughWindow;

  // Hands one window event (IsWindowEvent) to the client with its recorded
  // state; the panel's commands are the program's to apply.
  void Deliver(const TVXSessionEvent& Event);
  TVXHost& Window() const { return fWindow; }
  const TVXSessionInput& Input() const { return fInput; }

  // ---- TVXHost ----
  bool HandleAllocated() const override { return fWindow.HandleAllocated(); }
  bool HasParentWindow() const override { return fWindow.HasParentWindow(); }
  int ClientWidth() const override { return fWindow.ClientWidth(); }
  int ClientHeight() const override { return fWindow.ClientHeight(); }
  TPoint ClientOrigin() const override { return fWindow.ClientOrigin(); }
  TVXBitmap& WindowSurface() override { return fWindow.WindowSurface(); }
  void Invalidate(const TRect* rect) override { fWindow.Invalidate(rect); }
  void PaintNow() override { fWindow.PaintNow(); }
  TPoint GetCursorPos() const override;
  void SetCursorPos(TPoint screen) override;
  void SetControlCursor(TCursor cursor) override { fWindow.SetControlCursor(cursor); }
  TCursor ScreenCursor() const override { return fWindow.ScreenCursor(); }
  void SetScreenCursor(TCursor cursor) override { fWindow.SetScreenCursor(cursor); }
  void SetCapture() override { fWindow.SetCapture(); }
  void ReleaseCapture() override { fWindow.ReleaseCapture(); }
  bool HasCapture() const override { return fWindow.HasCapture(); }
  void TakeFocus() override {}  // focus comes from the recording
  void SetTimer(int id, int milliseconds) override {}
  void KillTimer(int id) override {}
  void PostMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) override {}
  uint32_t GetTickCount() const override { return fInput.Tick; }
  int16_t GetKeyState(int virtualKey) const override;
  bool PrimaryButtonDown() const override { return (fInput.Keys & (1u << vxskPrimary)) != 0; }
  void SetScrollInfo(TVXScrollBarKind bar, const TVXScrollInfo& info, bool redraw) override {
    fWindow.SetScrollInfo(bar, info, redraw);
  }
  TVXScrollInfo GetScrollInfo(TVXScrollBarKind bar) const override { return fWindow.GetScrollInfo(bar); }
  void ShowScrollBar(TVXScrollBarKind bar, bool show) override { fWindow.ShowScrollBar(bar, show); }
  void EnableScrollBar(TVXScrollBarKind bar, TVXScrollEnable how) override { fWindow.EnableScrollBar(bar, how); }
  int GetSystemMetrics(TVXSystemMetric metric) const override { return fWindow.GetSystemMetrics(metric); }
  bool GetPointerPenInfo(uint32_t pointerId, tagPOINTER_PEN_INFO& info) const override;
  void SetBorderWidth(int pixels) override { fWindow.SetBorderWidth(pixels); }

  // ---- IVXHostClient: the window's own events ----
  // Paints and sizes are the window's truth and reach the view; the input of
  // the window (a user's mouse, its timers, its messages) does not.
  void HostPaint(const TRect& damaged) override;
  void HostSize(int clientWidth, int clientHeight) override;
  void HostMouseDown(TMouseButton, TShiftState, int, int) override {}
  void HostMouseMove(TShiftState, int, int) override {}
  void HostMouseUp(TMouseButton, TShiftState, int, int) override {}
  void HostDblClick(TShiftState, int, int) override {}
  void HostMouseLeave() override {}
  bool HostMouseWheel(TShiftState, int, int, int) override { return false; }
  void HostKeyDown(uint16_t&, TShiftState) override {}
  void HostKeyUp(uint16_t&, TShiftState) override {}
  void HostScroll(TVXScrollBarKind, int, int) override {}
  void HostFocus(bool) override {}
  void HostTimer(int) override {}
  void HostMessage(uint32_t, intptr_t, intptr_t) override {}
  // Only the recorded update handed through the window gets through.
  void HostPointerUpdate(uintptr_t wParam, intptr_t lParam) override;
  uint64_t HostPointerRepeatsDropped() const override {
    return fClient != nullptr ? fClient->HostPointerRepeatsDropped() : 0;
  }

 private:
  TVXHost& fWindow;
  IVXHostClient* fWindowClient;  // the window's client before
  TVXSessionInput fInput;
  bool fPenThroughWindow = false;  // a recorded pen update is on its way through the window
  std::map<uint32_t, tagPOINTER_PEN_INFO> fPens;  // the last record of each pen pointer, screen coordinates
};

}  // namespace vexilo
