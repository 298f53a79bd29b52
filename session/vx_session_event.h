// One event of a recorded pen session: an input event as the view's window
// delivered it (IVXHostClient), with the window state the view reads back
// while handling it, or a command of the pad's panel.
#pragma once

#include <cstdint>

#include "base/vx_types.h"
#include "pad/vx_pad.h"
#include "platform/vx_host.h"
#include "platform/vx_pointer_info.h"
#include "tools/vx_brush_props.h"

namespace vexilo {

enum TVXSessionEventKind : uint8_t {
  // The window's events (IVXHostClient).
  vxseSize,       // X, Y: the client width and height
  vxseMouseDown,  // Button, Shift, X, Y
  vxseMouseMove,  // Shift, X, Y
  vxseMouseUp,    // Button, Shift, X, Y
  vxseDblClick,   // Shift, X, Y
  vxseMouseLeave,
  vxseWheel,      // Shift, Delta, X, Y
  vxseKeyDown,    // Key, Shift
  vxseKeyUp,      // Key, Shift
  vxseScroll,     // Bar, Code, Pos
  vxseFocus,      // Gained
  vxseTimer,      // Id
  vxseMessage,    // Msg, WParam, LParam
  vxsePen,        // PointerId, Flags, X, Y, Pen
  // The pad's panel.
  vxseOptions,  // Options: a check box changed
  vxseClear,    // the Clear button
  vxseBrush,    // Brush: the brush properties dialog confirmed
  vxseFit,      // the canvas took the view's size
};
constexpr int vxseLast = vxseFit;

// Whether the event comes from the window (else from the pad's panel).
constexpr bool IsWindowEvent(TVXSessionEventKind k) { return k <= vxsePen; }

// The keys and buttons whose state the view asks for while it handles an
// event, as bits of TVXSessionInput::Keys.
enum TVXSessionKey : uint8_t {
  vxskLButton, vxskRButton, vxskMButton, vxskShift, vxskControl, vxskMenu,
  vxskPrimary,  // the primary mouse button (the left one unless the user swapped them)
};
constexpr int vxskLast = vxskPrimary;
// The virtual key of each TVXSessionKey but vxskPrimary.
constexpr uint16_t VXSessionKeyCode[vxskLast] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_SHIFT, VK_CONTROL, VK_MENU};

// The window's state while an event is handled.
struct TVXSessionInput {
  uint32_t Tick = 0;  // the tick count, ms
  uint16_t Keys = 0;  // TVXSessionKey bits held down
  TPoint Cursor;      // the mouse cursor, client coordinates
  bool operator==(const TVXSessionInput&) const = default;
};

// The largest client width or height a recording holds (the window systems'
// limit): a replay never asks a window for more.
constexpr int VXSessionMaxClient = 32767;

struct TVXSessionEvent {
  uint32_t Time = 0;  // ms since the recording began
  TVXSessionEventKind Kind = vxseMouseMove;
  TVXSessionInput Input;  // window events only
  TMouseButton Button = mbLeft;
  TShiftState Shift;
  int X = 0, Y = 0;  // client coordinates (vxseSize: the client size)
  int Delta = 0;
  uint16_t Key = 0;
  TVXScrollBarKind Bar = SB_HORZ;
  int Code = 0, Pos = 0;
  bool Gained = false;
  int Id = 0;
  uint32_t Msg = 0;
  int64_t WParam = 0, LParam = 0;
  uint16_t PointerId = 0, Flags = 0;
  // The pen record; its pixel locations in client coordinates, its device and
  // window handles empty.
  tagPOINTER_PEN_INFO Pen;
  TVXPadOptions Options;
  TVXBrushPropsResult Brush;
};

}  // namespace vexilo
