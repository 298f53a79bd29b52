// The view's pen handler on the headless host: what OnPointer, OnPointerEx
// and the tools receive for each pen update, in which order, and how the
// handler's changes reach the tools.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/vx_headless_host.h"
#include "tools/vx_user_interaction.h"
#include "tools/vx_user_interaction_list.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

using Log = std::vector<std::string>;

constexpr uint16_t kHover = POINTER_MESSAGE_FLAG_INRANGE | POINTER_MESSAGE_FLAG_PRIMARY;
constexpr uint16_t kTouch = kHover | POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
constexpr uint16_t kBarrel = kTouch | POINTER_MESSAGE_FLAG_SECONDBUTTON;

std::string Text(const char* who, TVXStylonoteType e, TMouseButton b, TShiftState s, int x, int y, int p) {
  static const char* const kEvents[] = {"down", "move", "up", "hover", "other"};
  static const char* const kButtons[] = {"L", "R", "M"};
  std::ostringstream o;
  o << who << " " << kEvents[e] << " " << kButtons[b];
  if (s.Contains(ssCtrl)) o << "+ctrl";
  if (s.Contains(ssShift)) o << "+shift";
  if (s.Contains(ssAlt)) o << "+alt";
  if (!(s - TShiftState{ssCtrl, ssShift, ssAlt}).Empty()) o << "+more";
  o << " " << x << "," << y << " " << p;
  return o.str();
}

// A tool that writes the pen calls it gets.
class TPenRecorder : public TVXUserInteraction {
 public:
  TPenRecorder(TVexiloView* view, Log* log) : TVXUserInteraction(view), fLog(log) { fEnabled = true; }
  void Stylonote(TVXStylonoteType e, TMouseButton b, TShiftState s, int x, int y, int p) override {
    fLog->push_back(Text("tool", e, b, s, x, y, p));
  }

 private:
  Log* fLog;
};

// Counts the pen queries, to show when the view does not ask.
class TCountingHost : public TVXHeadlessHost {
 public:
  using TVXHeadlessHost::TVXHeadlessHost;
  bool GetPointerPenInfo(uint32_t id, tagPOINTER_PEN_INFO& info) const override {
    ++queries;
    return TVXHeadlessHost::GetPointerPenInfo(id, info);
  }
  mutable int queries = 0;
};

struct PenView : ::testing::Test {
  TCountingHost host{200, 150};
  TVexiloView view;
  Log log;

  PenView() {
    view.SetBorderStyle(bsNone);
    view.AttachHost(&host);
  }
  void AddTool() { view.UserInteractions()->Add(std::make_unique<TPenRecorder>(&view, &log)); }
  void ListenOnPointer() {
    view.OnPointer = [this](TVXView* sender, TVXStylonoteType e, TMouseButton b, TShiftState s, int x, int y,
                            int p) {
      EXPECT_EQ(sender, &view);
      log.push_back(Text("ptr", e, b, s, x, y, p));
    };
  }
  void ListenOnPointerEx() {
    view.OnPointerEx = [this](TVXView* sender, TVXStylonoteType& e, TMouseButton& b, TShiftState& s, int x, int y,
                              int p, TVXPointerFlags flags, const tagPOINTER_PEN_INFO& info) {
      EXPECT_EQ(sender, &view);
      EXPECT_EQ(int(info.pressure), p);
      log.push_back(Text("ex", e, b, s, x, y, p));
      lastFlags = flags;
    };
  }
  void Pen(uint16_t flags, int x, int y, uint32_t pressure) {
    tagPOINTER_PEN_INFO pen;
    pen.pressure = pressure;
    host.PointerUpdate(1, flags, x, y, pen);
  }
  Log Take() { return std::exchange(log, {}); }

  TVXPointerFlags lastFlags;
};

TEST_F(PenView, TouchDownMoveLiftAndHoverReachHandlersAndToolsInOrder) {
  AddTool();
  ListenOnPointer();
  ListenOnPointerEx();
  Pen(kHover | POINTER_MESSAGE_FLAG_NEW, 10, 20, 0);
  EXPECT_EQ(lastFlags, (TVXPointerFlags{ptrNew, ptrInRange, ptrPrimaryPointer}));
  Pen(kTouch, 10, 20, 300);
  EXPECT_EQ(lastFlags, (TVXPointerFlags{ptrInRange, ptrContact, ptrPrimaryAction, ptrPrimaryPointer}));
  Pen(kTouch, 10, 20, 300);  // the first move after the down, at its place and pressure
  Pen(kTouch, 10, 20, 305);  // a repeat: only OnPointerEx hears of it
  Pen(kTouch, 11, 20, 305);
  Pen(kHover, 11, 20, 0);
  Pen(kHover, 12, 21, 0);
  Pen(0, 12, 21, 0);  // out of range
  EXPECT_EQ(Take(), (Log{
                        "ptr hover M 10,20 0",  "ex hover M 10,20 0",
                        "ptr down L 10,20 300", "ex down L 10,20 300",  "tool down L 10,20 300",
                        "ptr move L 10,20 300", "ex move L 10,20 300",  "tool move L 10,20 300",
                        "ex move L 10,20 305",
                        "ptr move L 11,20 305", "ex move L 11,20 305",  "tool move L 11,20 305",
                        "ptr up M 11,20 0",     "ex up M 11,20 0",      "tool up M 11,20 0",
                        "ptr hover M 12,21 0",  "ex hover M 12,21 0",
                        "ptr other M 12,21 0",  "ex other M 12,21 0",
                    }));
}

TEST_F(PenView, BarrelButtonAndModifiersReachTheTools) {
  AddTool();
  ListenOnPointerEx();
  host.SetKeyDown(VK_CONTROL, true);
  host.SetKeyDown(VK_MENU, true);
  host.SetKeyDown(VK_LBUTTON, true);  // mouse buttons are not pen modifiers
  Pen(kBarrel, 5, 6, 700);
  host.SetKeyDown(VK_CONTROL, false);
  host.SetKeyDown(VK_MENU, false);
  host.SetKeyDown(VK_SHIFT, true);
  Pen(kBarrel, 6, 6, 700);
  EXPECT_EQ(Take(), (Log{"ex down R+ctrl+alt 5,6 700", "tool down R+ctrl+alt 5,6 700", "ex move R+shift 6,6 700",
                         "tool move R+shift 6,6 700"}));
}

TEST_F(PenView, OnPointerExChangesWhatTheToolsGet) {
  AddTool();
  ListenOnPointer();
  // Moves become downs and erase with CTRL; the second down is kept from the tools.
  int calls = 0;
  view.OnPointerEx = [&](TVXView*, TVXStylonoteType& e, TMouseButton& b, TShiftState& s, int, int, int,
                         TVXPointerFlags, const tagPOINTER_PEN_INFO&) {
    ++calls;
    if (e == vxpeMove) e = vxpeDown;
    b = mbRight;
    s = TShiftState{ssCtrl};
    if (calls == 3) e = vxpeOther;
  };
  Pen(kTouch, 1, 1, 100);
  Pen(kTouch, 2, 1, 100);
  Pen(kTouch, 3, 1, 100);
  Pen(kHover, 3, 1, 0);
  EXPECT_EQ(Take(), (Log{"ptr down L 1,1 100", "tool down R+ctrl 1,1 100", "ptr move L 2,1 100",
                         "tool down R+ctrl 2,1 100", "ptr move L 3,1 100", "ptr up M 3,1 0", "tool up R+ctrl 3,1 0"}));

  // A hover made into a move by the handler reaches the tools; the view's own
  // state still says the pen is up, so the next touch is a down.
  view.OnPointerEx = [](TVXView*, TVXStylonoteType& e, TMouseButton&, TShiftState&, int, int, int, TVXPointerFlags,
                        const tagPOINTER_PEN_INFO&) {
    if (e == vxpeHover) e = vxpeMove;
  };
  Pen(kHover, 4, 1, 0);
  Pen(kTouch, 4, 1, 90);
  EXPECT_EQ(Take(), (Log{"ptr hover M 4,1 0", "tool move M 4,1 0", "ptr down L 4,1 90", "tool down L 4,1 90"}));
}

TEST_F(PenView, NobodyListeningMeansNoPenQueryAndNoState) {
  Pen(kTouch, 1, 1, 100);
  EXPECT_EQ(host.queries, 0);

  // The touch above left no trace: the next one is a down.
  ListenOnPointerEx();
  Pen(kTouch, 2, 1, 100);
  EXPECT_EQ(host.queries, 1);
  EXPECT_EQ(Take(), (Log{"ex down L 2,1 100"}));

  // An enabled cursor tool alone makes the view ask (and call the tools).
  view.OnPointerEx = nullptr;
  view.SetMouseInteractGeneral({miBrushTool});
  AddTool();
  Pen(kTouch, 3, 1, 100);
  EXPECT_EQ(host.queries, 2);
  EXPECT_EQ(Take(), (Log{"tool move L 3,1 100"}));
}

TEST_F(PenView, OnPointerAloneAndNoPenRecord) {
  ListenOnPointer();
  Pen(kHover, 7, 8, 0);
  EXPECT_EQ(Take(), (Log{"ptr hover M 7,8 0"}));

  // A pointer without pen information (touch, mouse): nothing, and no state.
  ListenOnPointerEx();
  view.HostPointerUpdate(MakePointerWParam(9, kTouch), MakePointerLParam(3, 3));  // not a pen id
  EXPECT_TRUE(log.empty());
  Pen(kTouch, 7, 8, 50);
  EXPECT_EQ(Take(), (Log{"ptr down L 7,8 50", "ex down L 7,8 50"}));
}

TEST_F(PenView, ScreenPositionsAreSignedAndMadeClientRelative) {
  ListenOnPointerEx();
  struct Case {
    TPoint origin;
    int screenX, screenY;
    int x, y;
  };
  const Case cases[] = {
      {{0, 0}, 15, 25, 15, 25},
      {{100, 50}, 90, 45, -10, -5},
      // A window on a monitor left of and above the primary one.
      {{-1920, -300}, -1900, -290, 20, 10},
      {{-1920, -300}, -1930, -310, -10, -10},
      {{0, 0}, -1, -1, -1, -1},
      {{0, 0}, 32767, -32768, 32767, -32768},
  };
  tagPOINTER_PEN_INFO pen;
  pen.pressure = 10;
  for (const Case& c : cases) {
    host.SetClientOrigin(c.origin);
    // The window system's message: the pen record, then the packed screen position.
    host.PointerUpdate(1, kHover, 0, 0, pen);
    log.clear();
    view.HostPointerUpdate(MakePointerWParam(1, kHover), MakePointerLParam(c.screenX, c.screenY));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "ex hover M " + std::to_string(c.x) + "," + std::to_string(c.y) + " 10");
  }
}

TEST_F(PenView, ExtremePressureReachesHandlersAsANonNegativeInteger) {
  ListenOnPointer();
  Pen(kTouch, 1, 1, 0xFFFFFFFFu);
  EXPECT_EQ(Take(), (Log{"ptr down L 1,1 2147483647"}));
}

}  // namespace
}  // namespace vexilo
