// The host: everything the view needs from the window system, and the calls
// the window system makes into the view.
//
// The view never talks to Qt (or any other toolkit) directly. A host owns the
// native window (or, headless, a simulated one) and the window surface: a
// client-sized 24-bit surface (blue, green, red bytes; top row first; rows
// 4-byte aligned) that the view paints into and that the host shows.
#pragma once

#include <cstdint>

#include "base/vx_settings.h"
#include "base/vx_types.h"
#include "platform/vx_pointer_info.h"

namespace vexilo {

// Window messages the view posts to itself or receives, with Windows' numbers.
constexpr uint32_t WM_USER = 0x0400;

// Scroll bars.
enum TVXScrollBarKind : uint8_t { SB_HORZ = 0, SB_VERT = 1 };
// Scroll codes of WM_HSCROLL / WM_VSCROLL.
enum TVXScrollCode : uint8_t {
  SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8
};
constexpr uint32_t SIF_RANGE = 0x1;
constexpr uint32_t SIF_PAGE = 0x2;
constexpr uint32_t SIF_POS = 0x4;
constexpr uint32_t SIF_DISABLENOSCROLL = 0x8;
constexpr uint32_t SIF_TRACKPOS = 0x10;
constexpr uint32_t SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
struct TVXScrollInfo {
  uint32_t fMask = 0;
  int32_t nMin = 0, nMax = 0;
  uint32_t nPage = 0;
  int32_t nPos = 0, nTrackPos = 0;
};
enum TVXScrollEnable : uint8_t { ESB_ENABLE_BOTH = 0, ESB_DISABLE_BOTH = 3 };

// System metrics the view reads.
enum TVXSystemMetric : uint8_t {
  SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXEDGE = 45, SM_CYEDGE = 46
};

// Virtual-key codes (Windows numbering) used by key state queries and key
// messages; the Qt host maps its keys onto them.
enum TVXVirtualKey : uint16_t {
  VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04, VK_BACK = 0x08, VK_TAB = 0x09,
  VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
  VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_DELETE = 0x2E,
  VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_OEM_PLUS = 0xBB, VK_OEM_MINUS = 0xBD
};

// The metrics of a window without a style of its own: scroll bars as the
// global settings say (17 by default), 2-pixel edges, 1-pixel borders.
inline int DefaultSystemMetric(TVXSystemMetric metric) {
  switch (metric) {
    case SM_CXVSCROLL:
      return VXGlobalSettings().SystemVScrollBarWidth;
    case SM_CYHSCROLL:
      return VXGlobalSettings().SystemHScrollBarHeight;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
  }
  return 0;
}

class TVXBitmap;

// The calls a host makes into the view it carries. Coordinates are client
// pixels; a rectangle is end-exclusive.
class IVXHostClient {
 public:
  virtual ~IVXHostClient() = default;
  virtual void HostPaint(const TRect& damaged) = 0;            // WM_PAINT
  virtual void HostSize(int clientWidth, int clientHeight) = 0;  // WM_SIZE (after the surface is resized)
  virtual void HostMouseDown(TMouseButton button, TShiftState shift, int x, int y) = 0;
  virtual void HostMouseMove(TShiftState shift, int x, int y) = 0;
  virtual void HostMouseUp(TMouseButton button, TShiftState shift, int x, int y) = 0;
  virtual void HostDblClick(TShiftState shift, int x, int y) = 0;
  virtual void HostMouseLeave() = 0;
  // Returns true when the view used the wheel. delta: 120 per notch.
  virtual bool HostMouseWheel(TShiftState shift, int delta, int x, int y) = 0;
  virtual void HostKeyDown(uint16_t& key, TShiftState shift) = 0;
  virtual void HostKeyUp(uint16_t& key, TShiftState shift) = 0;
  virtual void HostScroll(TVXScrollBarKind bar, int code, int pos) = 0;  // WM_HSCROLL / WM_VSCROLL
  virtual void HostFocus(bool gained) = 0;
  virtual void HostTimer(int id) = 0;
  virtual void HostMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) = 0;  // a posted message
  // WM_POINTERUPDATE of a pen (press, move, release, hover, proximity), with
  // the Windows parameter layout (MakePointerWParam, MakePointerLParam; screen
  // position). The pen record is then read through TVXHost::GetPointerPenInfo.
  virtual void HostPointerUpdate(uintptr_t wParam, intptr_t lParam) {}
  // Pen updates dropped so far as repeats of the one before (same place, same
  // step of pressure): a host that monitors the pen compares the count
  // around an update.
  virtual uint64_t HostPointerRepeatsDropped() const { return 0; }
};

// What the view asks of its window.
class TVXHost {
 public:
  virtual ~TVXHost() = default;

  void SetClient(IVXHostClient* client) { fClient = client; }
  IVXHostClient* Client() const { return fClient; }

  // Window state.
  virtual bool HandleAllocated() const = 0;   // the window exists
  virtual bool HasParentWindow() const = 0;   // it sits in a parent window
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual TPoint ClientOrigin() const = 0;    // client (0, 0) on the screen

  // The window surface: ClientWidth x ClientHeight, vx24RGB, top row first.
  virtual TVXBitmap& WindowSurface() = 0;

  // Repainting: mark a rectangle (nullptr: all) as damaged; PaintNow delivers
  // a pending paint at once (UpdateWindow).
  virtual void Invalidate(const TRect* rect) = 0;
  virtual void PaintNow() = 0;

  // Cursors and the mouse.
  virtual TPoint GetCursorPos() const = 0;  // screen coordinates
  virtual void SetCursorPos(TPoint screen) = 0;
  virtual void SetControlCursor(TCursor cursor) = 0;
  virtual TCursor ScreenCursor() const = 0;  // the application-wide cursor, crDefault when none
  virtual void SetScreenCursor(TCursor cursor) = 0;
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual bool HasCapture() const = 0;
  // Gives the window the keyboard focus (HostFocus follows on a change).
  virtual void TakeFocus() {}

  // Timers and messages. A posted message is delivered later, from the
  // message loop, through IVXHostClient::HostMessage.
  virtual void SetTimer(int id, int milliseconds) = 0;
  virtual void KillTimer(int id) = 0;
  virtual void PostMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) = 0;
  virtual uint32_t GetTickCount() const = 0;

  // Keyboard and mouse-button state, GetKeyState style: the high bit (0x8000)
  // is set while the key is down.
  virtual int16_t GetKeyState(int virtualKey) const = 0;
  // Whether the primary mouse button is down: the left one, or the right one
  // where the user swapped them (left-handed setups).
  virtual bool PrimaryButtonDown() const { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; }

  // Scroll bars. A visible bar takes client area from the view.
  virtual void SetScrollInfo(TVXScrollBarKind bar, const TVXScrollInfo& info, bool redraw) = 0;
  virtual TVXScrollInfo GetScrollInfo(TVXScrollBarKind bar) const = 0;
  virtual void ShowScrollBar(TVXScrollBarKind bar, bool show) = 0;
  virtual void EnableScrollBar(TVXScrollBarKind bar, TVXScrollEnable how) = 0;

  virtual int GetSystemMetrics(TVXSystemMetric metric) const = 0;

  // The pen record of the pointer of the pointer update being delivered
  // (GetPointerPenInfo); false when that pointer is not a pen.
  virtual bool GetPointerPenInfo(uint32_t pointerId, tagPOINTER_PEN_INFO& info) const { return false; }

  // The frame the view asks for (0: none; 1 thin border; 2 sunken edge), in
  // pixels on each side. The frame and visible scroll bars are outside the
  // client area; a host that changes the client size calls HostSize. A host
  // without frames may ignore it.
  virtual void SetBorderWidth(int pixels) {}

 protected:
  IVXHostClient* fClient = nullptr;
};

}  // namespace vexilo
