// The decisions the view takes for each pen pointer update, as plain functions
// over a small state value: which flags and button the message carries, which
// event kind follows from contact, range and the previous contact, and whether
// the update repeats the last one. The view's handler calls them in its order;
// tests call them without a view.
#pragma once

#include <cstdint>

#include "base/vx_types.h"
#include "view/vx_pointer_types.h"

namespace vexilo {

// The pointer flags of a message and the button they choose.
struct TVXPointerMessage {
  TVXPointerFlags Flags;
  TMouseButton Button = mbMiddle;
};

// Reads the message flags (the high word of the first parameter). A flag
// counts when all its bits are set; bits of no flag are ignored. The button
// starts as mbMiddle; the first-button flag makes it mbLeft and the
// second-button flag, which wins, mbRight.
TVXPointerMessage PointerMessageFlags(uint16_t MessageFlags);

// Pressure stored after a down, up or other event: no pen pressure comes near
// it, so the next move or hover is always reported.
constexpr uint32_t VXPenPresAfterTransition = 99999;

// What the view remembers between pen updates.
struct TVXPointerState {
  bool fPointerDown = false;  // in contact at the previous update
  TPoint fLastPenPos;         // position of the last move or hover, reported or not
  uint32_t fLastPenPres = 0;  // pressure of the last move or hover
};

// The event kind of an update, updating fPointerDown: contact after none is a
// down, contact after contact a move, no contact after contact an up (whatever
// the range says), else a hover in range and other out of it.
TVXStylonoteType DecidePointerEvent(TVXPointerState& State, bool InContact, bool InRange);

// Whether an update is reported to OnPointer and the tools. A move or hover at
// the last position whose pressure lies in the same step of ten as the last
// one repeats it and is not; either way it becomes the last position and
// pressure. Down, up and other are always reported and make the next move or
// hover count as new.
bool ReportPointerEvent(TVXPointerState& State, TVXStylonoteType Event, int X, int Y, uint32_t Pressure);

}  // namespace vexilo
