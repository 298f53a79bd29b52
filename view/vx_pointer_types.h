// Pen pointer events of the view: the event kinds, the pointer flags, the pen
// record the window system hands over and the two handler types.
#pragma once

#include <cstdint>
#include <functional>

#include "base/vx_types.h"
#include "platform/vx_pointer_info.h"

namespace vexilo {

class TVXView;

enum TVXStylonoteType : uint8_t { vxpeDown = 0, vxpeMove, vxpeUp, vxpeHover, vxpeOther };

enum TVXPointerFlag : uint8_t {
  ptrNew = 0,
  ptrInRange,
  ptrContact,
  ptrPrimaryAction,
  ptrSecondaryAction,
  ptrThirdButton,
  ptrFourthButton,
  ptrFifthButton,
  ptrPrimaryPointer,
  ptrConfident,
  ptrCanceled,
};
using TVXPointerFlags = TVXSet<TVXPointerFlag, 16>;

using TVXStylonote = std::function<void(TVXView* Sender, TVXStylonoteType Event, TMouseButton Button,
                                        TShiftState Shift, int X, int Y, int Pressure)>;
using TVXPointerExEvent =
    std::function<void(TVXView* Sender, TVXStylonoteType& Event, TMouseButton& Button, TShiftState& Shift, int X,
                       int Y, int Pressure, TVXPointerFlags Flags, const tagPOINTER_PEN_INFO& Info)>;

}  // namespace vexilo
