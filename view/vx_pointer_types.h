// Pen pointer events of the view: the event kinds, the pointer flags, the pen
// record the window system hands over and the two handler types.
#pragma once

#include <cstdint>
#include <functional>

#include "base/vx_types.h"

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

// The pointer and pen records with the field layout of the Windows ones, so a
// host fills them the same way whatever its pen source is.
struct tagPOINTER_INFO {
  uint32_t pointerType = 0;
  uint32_t pointerId = 0;
  uint32_t frameId = 0;
  uint32_t pointerFlags = 0;
  void* sourceDevice = nullptr;
  void* hwndTarget = nullptr;
  TPoint ptPixelLocation;
  TPoint ptHimetricLocation;
  TPoint ptPixelLocationRaw;
  TPoint ptHimetricLocationRaw;
  uint32_t dwTime = 0;
  uint32_t historyCount = 0;
  int32_t InputData = 0;
  uint32_t dwKeyStates = 0;
  uint64_t PerformanceCount = 0;
  int32_t ButtonChangeType = 0;
};

struct tagPOINTER_PEN_INFO {
  tagPOINTER_INFO pointerInfo;
  uint32_t penFlags = 0;
  uint32_t penMask = 0;
  uint32_t pressure = 0;  // 0..1024
  uint32_t rotation = 0;  // degrees, 0..359
  int32_t tiltX = 0;      // degrees, -90..90
  int32_t tiltY = 0;
};

using TVXStylonote = std::function<void(TVXView* Sender, TVXStylonoteType Event, TMouseButton Button,
                                        TShiftState Shift, int X, int Y, int Pressure)>;
using TVXPointerExEvent =
    std::function<void(TVXView* Sender, TVXStylonoteType& Event, TMouseButton& Button, TShiftState& Shift, int X,
                       int Y, int Pressure, TVXPointerFlags Flags, const tagPOINTER_PEN_INFO& Info)>;

}  // namespace vexilo
