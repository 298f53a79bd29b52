/*
 * Feeds a recording's window events to the view while answering the view's TVXHost questions: many
 * go to the wrapped window, but tick, keys, cursor and pen records come from the recording.
 * Deliver stores each event's recorded state in fInput before calling the client, and turns
 * recorded client positions into screen positions with the window's current client origin. Of the
 * wrapped window's own callbacks, only paints, sizes and pen updates sent back during
 * PenThroughWindow reach the client.
 */
#include "session/vx_replay_host.h"

#include <algorithm>
#include <climits>

#include "base/vx_scope_exit.h"

namespace vexilo {

namespace {

// Sums are taken in 64 bits and clamped to int, so a point near INT_MAX pushed further stays at
// INT_MAX instead of wrapping.
int Saturate(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

TPoint Offset(TPoint p, TPoint by, int sign) {
  return TPoint{Saturate(int64_t(p.X) + sign * int64_t(by.X)), Saturate(int64_t(p.Y) + sign * int64_t(by.Y))};
}

}  // namespace

// Remembers the window's previous client and installs itself, so the window's callbacks now reach
// this host.
TVXReplayHost::TVXReplayHost(TVXHost& Window) : fWindow(Window), fWindowClient(Window.Client()) {
  fWindow.SetClient(this);
}

TVXReplayHost::~TVXReplayHost() {
  // Restored only if this host is still the client, so a client installed later is not
  // overwritten.
  if (fWindow.Client() == this) fWindow.SetClient(fWindowClient);
}

TPoint TVXReplayHost::GetCursorPos() const { return Offset(fInput.Cursor, fWindow.ClientOrigin(), 1); }

void TVXReplayHost::SetCursorPos(TPoint screen) {
  // Stored as the recorded client position, so later GetCursorPos calls during the same event
  // return the new place.
  fInput.Cursor = Offset(screen, fWindow.ClientOrigin(), -1);
  fWindow.SetCursorPos(screen);
}

int16_t TVXReplayHost::GetKeyState(int virtualKey) const {
  for (int k = 0; k < vxskLast; ++k)
    if (VXSessionKeyCode[k] == virtualKey) return (fInput.Keys & (1u << k)) != 0 ? int16_t(0x8000) : int16_t(0);
  return 0;
}

bool TVXReplayHost::GetPointerPenInfo(uint32_t pointerId, tagPOINTER_PEN_INFO& info) const {
  const auto it = fPens.find(pointerId);
  if (it == fPens.end()) return false;
  info = it->second;
  return true;
}

void TVXReplayHost::HostPaint(const TRect& damaged) {
  if (fClient != nullptr) fClient->HostPaint(damaged);
}

void TVXReplayHost::HostSize(int clientWidth, int clientHeight) {
  if (fClient != nullptr) fClient->HostSize(clientWidth, clientHeight);
}

void TVXReplayHost::HostPointerUpdate(uintptr_t wParam, intptr_t lParam) {
  if (fPenThroughWindow && fClient != nullptr) fClient->HostPointerUpdate(wParam, lParam);
}

void TVXReplayHost::Deliver(const TVXSessionEvent& e) {
  if (!IsWindowEvent(e.Kind)) return;
  // Set before the client runs, so its queries during this event see the recorded tick, keys and
  // cursor; it stays until the next window event.
  fInput = e.Input;
  if (e.Kind == vxseSize) {
    // The window tells the view once it has the size (nothing when it had it).
    if (OnResize) OnResize(std::clamp(e.X, 0, VXSessionMaxClient), std::clamp(e.Y, 0, VXSessionMaxClient));
    return;
  }
  IVXHostClient* c = fClient;
  if (c == nullptr) return;
  switch (e.Kind) {
    case vxseMouseDown: c->HostMouseDown(e.Button, e.Shift, e.X, e.Y); break;
    case vxseMouseMove: c->HostMouseMove(e.Shift, e.X, e.Y); break;
    case vxseMouseUp: c->HostMouseUp(e.Button, e.Shift, e.X, e.Y); break;
    case vxseDblClick: c->HostDblClick(e.Shift, e.X, e.Y); break;
    case vxseMouseLeave: c->HostMouseLeave(); break;
    case vxseWheel: c->HostMouseWheel(e.Shift, e.Delta, e.X, e.Y); break;
    case vxseKeyDown: {
      // Copied because the client takes the key by reference and may change it, while the event is
      // const.
      uint16_t key = e.Key;
      c->HostKeyDown(key, e.Shift);
      break;
    }
    case vxseKeyUp: {
      uint16_t key = e.Key;
      c->HostKeyUp(key, e.Shift);
      break;
    }
    case vxseScroll: c->HostScroll(e.Bar, e.Code, e.Pos); break;
    case vxseFocus: c->HostFocus(e.Gained); break;
    case vxseTimer: c->HostTimer(e.Id); break;
    case vxseMessage: c->HostMessage(e.Msg, intptr_t(e.WParam), intptr_t(e.LParam)); break;
    case vxsePen: {
      // The recording holds client positions: on the screen they are where
      // this window is now.
      const TPoint origin = fWindow.ClientOrigin();
      tagPOINTER_PEN_INFO& pen = fPens[e.PointerId];
      pen = e.Pen;
      pen.pointerInfo.ptPixelLocation = Offset(pen.pointerInfo.ptPixelLocation, origin, 1);
      pen.pointerInfo.ptPixelLocationRaw = Offset(pen.pointerInfo.ptPixelLocationRaw, origin, 1);
      const TPoint screen = Offset(TPoint{e.X, e.Y}, origin, 1);
      if (PenThroughWindow) {
        fPenThroughWindow = true;
        // The flag is cleared even if the call throws, so the window's later pen updates are
        // dropped again.
        const TVXScopeExit done([this] { fPenThroughWindow = false; });
        PenThroughWindow(e.PointerId, e.Flags, screen, pen);
      } else {
        c->HostPointerUpdate(MakePointerWParam(e.PointerId, e.Flags), MakePointerLParam(screen.X, screen.Y));
      }
      break;
    }
    default: break;
  }
}

}  // namespace vexilo
