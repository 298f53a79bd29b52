/*
 * Turns pen pointer messages into the view's decisions: a row table maps message bits to pointer
 * flags and a button, DecidePointerEvent derives the event kind from contact and the previous
 * contact kept in TVXPointerState, and ReportPointerEvent drops repeated moves and hovers using
 * that same state.
 */
#include "view/vx_pointer_decision.h"

#include "platform/vx_pointer_info.h"

namespace vexilo {

namespace {

struct TFlagRow {
  uint16_t Bits;
  TVXPointerFlag Element;
};

// In this order: a later button row overrides an earlier one.
constexpr TFlagRow kFlagRows[] = {
    {POINTER_MESSAGE_FLAG_NEW, ptrNew},
    {POINTER_MESSAGE_FLAG_INRANGE, ptrInRange},
    {POINTER_MESSAGE_FLAG_INCONTACT, ptrContact},
    {POINTER_MESSAGE_FLAG_FIRSTBUTTON, ptrPrimaryAction},
    {POINTER_MESSAGE_FLAG_SECONDBUTTON, ptrSecondaryAction},
    {POINTER_MESSAGE_FLAG_THIRDBUTTON, ptrThirdButton},
    {POINTER_MESSAGE_FLAG_FOURTHBUTTON, ptrFourthButton},
    {POINTER_MESSAGE_FLAG_FIFTHBUTTON, ptrFifthButton},
    {POINTER_MESSAGE_FLAG_PRIMARY, ptrPrimaryPointer},
    {POINTER_MESSAGE_FLAG_CONFIDENCE, ptrConfident},
    {POINTER_MESSAGE_FLAG_CANCELED, ptrCanceled},
};

}  // namespace

TVXPointerMessage PointerMessageFlags(uint16_t MessageFlags) {
  TVXPointerMessage m;
  for (const TFlagRow& row : kFlagRows) {
    // A row counts only when every one of its bits is set.
    if ((MessageFlags & row.Bits) != row.Bits) continue;
    m.Flags.Include(row.Element);
    if (row.Element == ptrPrimaryAction) m.Button = mbLeft;
    // The second-button row comes later, so with both buttons set the button is mbRight.
    if (row.Element == ptrSecondaryAction) m.Button = mbRight;
  }
  return m;
}

TVXStylonoteType DecidePointerEvent(TVXPointerState& State, bool InContact, bool InRange) {
  TVXStylonoteType event;
  if (InContact) {
    event = State.fPointerDown ? vxpeMove : vxpeDown;
  } else if (State.fPointerDown) {
    event = vxpeUp;
  } else {
    event = InRange ? vxpeHover : vxpeOther;
  }
  // Stored after the decision, so the next update compares with this one.
  State.fPointerDown = InContact;
  return event;
}

bool ReportPointerEvent(TVXPointerState& State, TVXStylonoteType Event, int X, int Y, uint32_t Pressure) {
  if (Event == vxpeMove || Event == vxpeHover) {
    const bool repeat = X == State.fLastPenPos.X && Y == State.fLastPenPos.Y &&
                        State.fLastPenPres / 10 == Pressure / 10;
    State.fLastPenPos = TPoint{X, Y};
    State.fLastPenPres = Pressure;
    return !repeat;
  }
  // Down, up and other leave the position unchanged but reset the pressure.
  State.fLastPenPres = VXPenPresAfterTransition;
  return true;
}

}  // namespace vexilo
