// TVXHeadlessHost: a window without a screen, for tests and headless use.
//
// Everything is deterministic: the clock moves only when AdvanceClock is
// called (and fires the timers that fall due, in time order); posted messages
// wait in a queue until ProcessMessages delivers them; invalidated areas are
// collected into one damaged rectangle and painted by PaintNow or at the end
// of ProcessMessages, into a window surface tests can read. Key states,
// cursor, capture and scroll bars are recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "platform/vx_host.h"
#include "platform/vx_pen_monitor_log.h"

namespace vexilo {

class TVXHeadlessHost : public TVXHost {
 public:
  // A window whose client area is clientWidth x clientHeight, inside a parent.
  explicit TVXHeadlessHost(int clientWidth = 0, int clientHeight = 0);
  ~TVXHeadlessHost() override;

  // ---- the simulated window ----
  // Outer size (frame and scroll bars included); the client area is what is
  // left. A change of the client size resizes the surface and calls HostSize.
  void SetWindowSize(int width, int height);
  // Sets the outer size so that the client area gets this size.
  void SetClientSize(int clientWidth, int clientHeight);
  int WindowWidth() const { return fWindowWidth; }
  int WindowHeight() const { return fWindowHeight; }
  void SetHandleAllocated(bool v) { fHandleAllocated = v; }
  void SetHasParentWindow(bool v) { fHasParent = v; }
  void SetClientOrigin(TPoint p) { fClientOrigin = p; }
  int BorderWidth() const { return fBorderWidth; }

  // ---- the clock, timers and the queue ----
  // Moves the clock by ms, firing every timer that falls due on the way, in
  // time order (ties by id). A timer due several times fires that often.
  void AdvanceClock(uint32_t ms);
  bool TimerActive(int id) const { return fTimers.count(id) != 0; }
  int TimerInterval(int id) const;
  // Delivers the posted messages (also those posted meanwhile), then paints
  // pending damage. Returns the number of messages delivered.
  int ProcessMessages();
  size_t PendingMessages() const { return fQueue.size(); }

  // ---- painting ----
  TRect Damage() const { return fDamage; }  // empty: nothing pending
  int PaintCount() const { return fPaintCount; }
  TRect LastPaintRect() const { return fLastPaint; }

  // ---- input, delivered at once as the window system would ----
  // The mouse: the cursor moves to the client point, the button's key state
  // follows, then the client hears of it.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void MouseMove(TShiftState shift, int x, int y);
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  bool MouseWheel(TShiftState shift, int delta, int x, int y);
  // A key: its state follows, then the client hears of it (it may change Key).
  void KeyDown(uint16_t key, TShiftState shift);
  void KeyUp(uint16_t key, TShiftState shift);
  // A pen update at a client point: the pen record becomes what
  // GetPointerPenInfo reports for the pointer, then WM_POINTERUPDATE is
  // delivered with the screen position.
  void PointerUpdate(uint16_t pointerId, uint16_t flags, int x, int y, const tagPOINTER_PEN_INFO& pen);
  // A pen monitor's log, filled by PointerUpdate and the paints on the
  // host's clock (nullptr: none, the default).
  void SetPenMonitorLog(TVXPenMonitorLog* log) { fPenTap.SetLog(log); }

  // ---- input state ----
  void SetKeyDown(int virtualKey, bool down);
  // Swapped buttons: the right button is the primary one. Key states stay
  // those of the buttons as pressed.
  void SetSwapMouseButtons(bool v) { fSwapButtons = v; }
  TCursor ControlCursor() const { return fControlCursor; }
  bool ScrollBarVisible(TVXScrollBarKind bar) const { return fScroll[bar].visible; }
  TVXScrollEnable ScrollBarEnabled(TVXScrollBarKind bar) const { return fScroll[bar].enable; }
  bool Focused() const { return fFocused; }
  // Gives or takes the keyboard focus (HostFocus on a change).
  void SetFocus(bool focused);

  // ---- TVXHost ----
  bool HandleAllocated() const override { return fHandleAllocated; }
  bool HasParentWindow() const override { return fHasParent; }
  int ClientWidth() const override { return fClientWidth; }
  int ClientHeight() const override { return fClientHeight; }
  TPoint ClientOrigin() const override { return fClientOrigin; }
  TVXBitmap& WindowSurface() override { return *fSurface; }
  void Invalidate(const TRect* rect) override;
  void PaintNow() override;
  TPoint GetCursorPos() const override { return fCursorPos; }
  void SetCursorPos(TPoint screen) override { fCursorPos = screen; }
  void SetControlCursor(TCursor cursor) override { fControlCursor = cursor; }
  TCursor ScreenCursor() const override { return fScreenCursor; }
  void SetScreenCursor(TCursor cursor) override { fScreenCursor = cursor; }
  void SetCapture() override { fCapture = true; }
  void ReleaseCapture() override { fCapture = false; }
  bool HasCapture() const override { return fCapture; }
  void TakeFocus() override { SetFocus(true); }
  void SetTimer(int id, int milliseconds) override;
  void KillTimer(int id) override;
  void PostMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) override;
  uint32_t GetTickCount() const override { return fTick; }
  int16_t GetKeyState(int virtualKey) const override;
  bool PrimaryButtonDown() const override { return (GetKeyState(fSwapButtons ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0; }
  void SetScrollInfo(TVXScrollBarKind bar, const TVXScrollInfo& info, bool redraw) override;
  TVXScrollInfo GetScrollInfo(TVXScrollBarKind bar) const override { return fScroll[bar].info; }
  void ShowScrollBar(TVXScrollBarKind bar, bool show) override;
  void EnableScrollBar(TVXScrollBarKind bar, TVXScrollEnable how) override { fScroll[bar].enable = how; }
  int GetSystemMetrics(TVXSystemMetric metric) const override;
  void SetBorderWidth(int pixels) override;
  bool GetPointerPenInfo(uint32_t pointerId, tagPOINTER_PEN_INFO& info) const override;

 private:
  struct TMessage {
    uint32_t msg;
    intptr_t wParam, lParam;
  };
  struct TTimer {
    uint32_t interval;
    uint64_t due;  // on the clock, in ms
  };
  struct TScrollBar {
    TVXScrollInfo info;
    bool visible = false;
    TVXScrollEnable enable = ESB_ENABLE_BOTH;
  };
  // Recomputes the client area from the outer size, frame and scroll bars.
  void Relayout();

  bool fHandleAllocated = true;
  bool fHasParent = true;
  int fWindowWidth = 0, fWindowHeight = 0;
  int fClientWidth = 0, fClientHeight = 0;
  int fBorderWidth = 0;
  TPoint fClientOrigin;
  std::unique_ptr<TVXBitmap> fSurface;

  uint64_t fClock = 0;  // ms since start, never wraps here
  uint32_t fTick = 0;   // the tick count (wraps like the system's)
  std::map<int, TTimer> fTimers;
  std::deque<TMessage> fQueue;

  TRect fDamage;
  TRect fLastPaint;
  int fPaintCount = 0;
  bool fPainting = false;

  uint8_t fKeys[256] = {};
  TPoint fCursorPos;
  TCursor fControlCursor = crDefault;
  TCursor fScreenCursor = crDefault;
  bool fCapture = false;
  bool fSwapButtons = false;
  bool fFocused = false;
  TScrollBar fScroll[2];
  std::map<uint32_t, tagPOINTER_PEN_INFO> fPens;
  TVXPenMonitorTap fPenTap;
};

}  // namespace vexilo
