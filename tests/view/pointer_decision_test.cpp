// The decisions of a pen update without a view: flags and button from the
// message, the event kind from contact and range, and the repeat filter.
#include <gtest/gtest.h>

#include <vector>

#include "platform/vx_pointer_info.h"
#include "view/vx_pointer_decision.h"

namespace vexilo {
namespace {

TVXPointerFlags Flags(std::initializer_list<TVXPointerFlag> f) { return TVXPointerFlags(f); }

TEST(PointerDecision, MessageFlagsGiveTheSetAndTheLastButtonRowWins) {
  struct Case {
    uint16_t bits;
    TVXPointerFlags flags;
    TMouseButton button;
  };
  const Case cases[] = {
      {0, {}, mbMiddle},
      {POINTER_MESSAGE_FLAG_INRANGE | POINTER_MESSAGE_FLAG_NEW, Flags({ptrNew, ptrInRange}), mbMiddle},
      {POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON, Flags({ptrContact, ptrPrimaryAction}),
       mbLeft},
      // The barrel button held while touching: the second button wins.
      {POINTER_MESSAGE_FLAG_FIRSTBUTTON | POINTER_MESSAGE_FLAG_SECONDBUTTON,
       Flags({ptrPrimaryAction, ptrSecondaryAction}), mbRight},
      {POINTER_MESSAGE_FLAG_SECONDBUTTON, Flags({ptrSecondaryAction}), mbRight},
      // Buttons three to five choose no button.
      {POINTER_MESSAGE_FLAG_THIRDBUTTON | POINTER_MESSAGE_FLAG_FOURTHBUTTON | POINTER_MESSAGE_FLAG_FIFTHBUTTON,
       Flags({ptrThirdButton, ptrFourthButton, ptrFifthButton}), mbMiddle},
      {POINTER_MESSAGE_FLAG_PRIMARY | POINTER_MESSAGE_FLAG_CONFIDENCE | POINTER_MESSAGE_FLAG_CANCELED,
       Flags({ptrPrimaryPointer, ptrConfident, ptrCanceled}), mbMiddle},
      // Bits of no flag (0x0008, 0x0200 to 0x1000) are ignored.
      {0x1E08, {}, mbMiddle},
      {0xFFFF,
       Flags({ptrNew, ptrInRange, ptrContact, ptrPrimaryAction, ptrSecondaryAction, ptrThirdButton, ptrFourthButton,
              ptrFifthButton, ptrPrimaryPointer, ptrConfident, ptrCanceled}),
       mbRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const TVXPointerMessage m = PointerMessageFlags(c.bits);
    EXPECT_EQ(m.Flags, c.flags);
    EXPECT_EQ(m.Button, c.button);
  }
}

TEST(PointerDecision, EventFollowsContactRangeAndThePreviousContact) {
  struct Case {
    bool contact, downBefore, inRange;
    TVXStylonoteType event;
  };
  const Case cases[] = {
      {true, false, true, vxpeDown},   {true, false, false, vxpeDown}, {true, true, true, vxpeMove},
      {true, true, false, vxpeMove},   {false, true, true, vxpeUp},    {false, true, false, vxpeUp},
      {false, false, true, vxpeHover}, {false, false, false, vxpeOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.contact << c.downBefore << c.inRange);
    TVXPointerState s;
    s.fPointerDown = c.downBefore;
    EXPECT_EQ(DecidePointerEvent(s, c.contact, c.inRange), c.event);
    EXPECT_EQ(s.fPointerDown, c.contact);
  }
}

TEST(PointerDecision, RepeatsAreJudgedByPositionAndPressureInStepsOfTen) {
  TVXPointerState s;
  // Before any event the last position is (0, 0) and the pressure 0: a first
  // hover there with a pressure below 10 counts as a repeat.
  EXPECT_FALSE(ReportPointerEvent(s, vxpeHover, 0, 0, 9));
  EXPECT_TRUE(ReportPointerEvent(s, vxpeHover, 0, 0, 10));
  EXPECT_TRUE(ReportPointerEvent(s, vxpeHover, 0, 1, 10));

  // The pen goes down at (40, 50) with 500; the first move after it is
  // reported even at the same place and pressure.
  EXPECT_TRUE(ReportPointerEvent(s, vxpeDown, 40, 50, 500));
  EXPECT_EQ(s.fLastPenPres, VXPenPresAfterTransition);
  EXPECT_EQ(s.fLastPenPos, (TPoint{0, 1}));  // a down leaves the position alone
  EXPECT_TRUE(ReportPointerEvent(s, vxpeMove, 40, 50, 500));
  EXPECT_FALSE(ReportPointerEvent(s, vxpeMove, 40, 50, 505));
  // The suppressed update still became the last one.
  EXPECT_EQ(s.fLastPenPres, 505u);
  EXPECT_FALSE(ReportPointerEvent(s, vxpeMove, 40, 50, 509));
  // 509 and 510 lie in different steps: both are reported.
  EXPECT_TRUE(ReportPointerEvent(s, vxpeMove, 41, 50, 509));
  EXPECT_TRUE(ReportPointerEvent(s, vxpeMove, 41, 50, 510));
  EXPECT_TRUE(ReportPointerEvent(s, vxpeMove, 41, 49, 510));
  EXPECT_FALSE(ReportPointerEvent(s, vxpeMove, 41, 49, 519));

  // Up and other are always reported and make the next move or hover new.
  EXPECT_TRUE(ReportPointerEvent(s, vxpeUp, 41, 49, 0));
  EXPECT_TRUE(ReportPointerEvent(s, vxpeHover, 41, 49, 0));
  EXPECT_FALSE(ReportPointerEvent(s, vxpeHover, 41, 49, 0));
  EXPECT_TRUE(ReportPointerEvent(s, vxpeOther, 41, 49, 0));
  EXPECT_TRUE(ReportPointerEvent(s, vxpeOther, 41, 49, 0));
  EXPECT_TRUE(ReportPointerEvent(s, vxpeHover, 41, 49, 0));

  // The steps are unsigned: the largest pressures compare as numbers, not wrapped.
  EXPECT_TRUE(ReportPointerEvent(s, vxpeHover, 41, 49, 0xFFFFFFFFu));
  EXPECT_FALSE(ReportPointerEvent(s, vxpeHover, 41, 49, 0xFFFFFFFAu));
}

}  // namespace
}  // namespace vexilo
