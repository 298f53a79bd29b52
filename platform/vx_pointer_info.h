// Pen pointer records and message flags with the Windows layout. A host fills
// them from its own pen source (Qt's tablet events) and the view reads them as
// it would read the system's.
#pragma once

#include <cstdint>

#include "base/vx_types.h"

namespace vexilo {

constexpr uint32_t WM_POINTERUPDATE = 0x0245;

// Flags in the high word of a pointer message's first parameter.
constexpr uint32_t POINTER_MESSAGE_FLAG_NEW = 0x0001;
constexpr uint32_t POINTER_MESSAGE_FLAG_INRANGE = 0x0002;
constexpr uint32_t POINTER_MESSAGE_FLAG_INCONTACT = 0x0004;
constexpr uint32_t POINTER_MESSAGE_FLAG_FIRSTBUTTON = 0x0010;
constexpr uint32_t POINTER_MESSAGE_FLAG_SECONDBUTTON = 0x0020;
constexpr uint32_t POINTER_MESSAGE_FLAG_THIRDBUTTON = 0x0040;
constexpr uint32_t POINTER_MESSAGE_FLAG_FOURTHBUTTON = 0x0080;
constexpr uint32_t POINTER_MESSAGE_FLAG_FIFTHBUTTON = 0x0100;
constexpr uint32_t POINTER_MESSAGE_FLAG_PRIMARY = 0x2000;
constexpr uint32_t POINTER_MESSAGE_FLAG_CONFIDENCE = 0x4000;
constexpr uint32_t POINTER_MESSAGE_FLAG_CANCELED = 0x8000;

// The parameters of a pointer message: the pointer id in the low word and the
// message flags in the high word of the first; the screen position as two
// signed 16-bit values (x low, y high) in the second.
constexpr uintptr_t MakePointerWParam(uint16_t pointerId, uint16_t flags) {
  return uintptr_t(pointerId) | (uintptr_t(flags) << 16);
}
constexpr intptr_t MakePointerLParam(int x, int y) {
  return intptr_t((uint32_t(uint16_t(int16_t(x)))) | (uint32_t(uint16_t(int16_t(y))) << 16));
}
constexpr uint16_t PointerIdOf(uintptr_t wParam) { return uint16_t(wParam & 0xFFFF); }
constexpr uint16_t PointerFlagsOf(uintptr_t wParam) { return uint16_t((wParam >> 16) & 0xFFFF); }
constexpr int16_t PointerXOf(intptr_t lParam) { return int16_t(uint16_t(uintptr_t(lParam) & 0xFFFF)); }
constexpr int16_t PointerYOf(intptr_t lParam) { return int16_t(uint16_t((uintptr_t(lParam) >> 16) & 0xFFFF)); }

struct tagPOINTER_INFO {
  uint32_t pointerType = 0;  // 3: a pen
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
constexpr uint32_t PT_PEN = 3;

struct tagPOINTER_PEN_INFO {
  tagPOINTER_INFO pointerInfo;
  uint32_t penFlags = 0;  // 1 barrel button, 2 inverted, 4 eraser
  uint32_t penMask = 0;   // 1 pressure, 2 rotation, 4 tiltX, 8 tiltY valid
  uint32_t pressure = 0;  // 0..1024
  uint32_t rotation = 0;  // degrees, 0..359
  int32_t tiltX = 0;      // degrees, -90..90
  int32_t tiltY = 0;
};

}  // namespace vexilo
