// The interaction list on its own: ownership, exact class lookup, and who gets
// which call in the exclusive and broadcast walks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/vx_exception.h"
#include "image/vx_bitmap.h"
#include "tests/view/interaction_recorder.h"
#include "tools/vx_brush_tool.h"
#include "tools/vx_layer_interactions.h"
#include "tools/vx_other_tools.h"
#include "tools/vx_retouch_clone_tools.h"
#include "tools/vx_user_interaction_list.h"

namespace vexilo {
namespace {

using testing::TRecordingInteraction;
using Log = std::vector<std::string>;

// Every dispatcher of the list, named as the slot it reaches.
struct Dispatch {
  // Name of the slot as the recording interaction logs it after its own name and a colon, e.g.
  // "A:MouseDownExclusive"; the tests build expected log entries from it.
  const char* slot;
  // True for calls that walk only until an item claims. With one enabled claiming item, the call's
  // result must equal this flag.
  bool exclusive;
  std::function<bool(TVXUserInteractionList&)> call;  // broadcasts return false
};

// Builds one entry per dispatcher of the list. Exclusive entries return the list's own claim
// result. Broadcast entries are wrapped by b so that they always report false.
std::vector<Dispatch> AllDispatchers() {
  // Static storage lets the capture-less lambdas below name the bitmap. It also keeps the
  // reference passed to the paint calls valid for every call and every test.
  static TVXBitmap bmp;
  // Adapts a void broadcast call to the bool signature by returning false. Because of this,
  // "claimed" is never true for a broadcast, and d.call(list) == d.exclusive holds once an item is
  // enabled.
  auto b = [](std::function<void(TVXUserInteractionList&)> f) {
    return [f](TVXUserInteractionList& l) {
      f(l);
      return false;
    };
  };
  return {
      {"MouseDownExclusive", true, [](auto& l) { return l.MouseDownExclusive(mbLeft, {}, 1, 2); }},
      {"MouseMoveExclusive", true, [](auto& l) { return l.MouseMoveExclusive({}, 1, 2, false); }},
      {"MouseUpExclusive", true, [](auto& l) { return l.MouseUpExclusive(mbLeft, {}, 1, 2); }},
      {"DoubleClickExclusive", true, [](auto& l) { return l.DoubleClickExclusive(1, 2); }},
      {"PopupMenuExclusive", true, [](auto& l) { return l.PopupMenuExclusive(Point(1, 2)); }},
      {"PaintRectExclusive", true,
       [](auto& l) {
         TRect r = Rect(0, 0, 4, 4);
         return l.PaintRectExclusive(r);
       }},
      {"PaintBackgroundExclusive", true, [](auto& l) { return l.PaintBackgroundExclusive(bmp); }},
      {"PaintLayerExclusive", true, [](auto& l) { return l.PaintLayerExclusive(bmp, 0); }},
      {"ImageChangedExclusive", true, [](auto& l) { return l.ImageChangedExclusive(2); }},
      {"NeedBackBufferUpdate", true, [](auto& l) { return l.NeedBackBufferUpdate(); }},
      {"NeedLayerBox", true, [](auto& l) { return l.NeedLayerBox(0); }},
      {"MouseDown", false, b([](auto& l) { l.MouseDown(mbLeft, {}, 1, 2); })},
      {"MouseMove", false, b([](auto& l) { l.MouseMove({}, 1, 2, true); })},
      {"MouseUp", false, b([](auto& l) { l.MouseUp(mbRight, {}, 1, 2); })},
      {"MouseLeave", false, b([](auto& l) { l.CMMouseLeave(); })},
      {"VirtualKey", false, b([](auto& l) { l.VirtualKey('A', 0, true); })},
      {"Stylonote", false, b([](auto& l) { l.Stylonote(vxpeDown, mbLeft, {}, 1, 2, 512); })},
      {"PaintRect", false, b([](auto& l) {
         TRect r = Rect(0, 0, 4, 4);
         l.PaintRect(r);
       })},
      {"BeforePaintBackBuffer", false, b([](auto& l) { l.BeforePaintBackBuffer(bmp); })},
      {"PaintBackBuffer", false, b([](auto& l) { l.PaintBackBuffer(bmp); })},
      {"ImageChanged", false, b([](auto& l) { l.ImageChanged(1); })},
      {"ImageZoomed", false, b([](auto& l) { l.ImageZoomed(true); })},
      {"ImageScrolled", false, b([](auto& l) { l.ImageScrolled(true, false); })},
      {"ControlUpdated", false, b([](auto& l) { l.ControlUpdated(); })},
      {"SelectionChanged", false, b([](auto& l) { l.SelectionChanged(false); })},
      {"ViewChanged", false, b([](auto& l) { l.ViewChanged(3); })},
      {"WaitForImageReady", false, b([](auto& l) { l.WaitForImageReady(); })},
  };
}

// A list with a null owner and no items: no dispatcher claims, CancelTools and EnactCurrentTool
// have nothing to reach, and the lookup finds nothing.
TEST(InteractionDispatch, EmptyListClaimsNothing) {
  TVXUserInteractionList list(nullptr);
  EXPECT_EQ(list.Count(), 0);
  for (const auto& d : AllDispatchers()) EXPECT_FALSE(d.call(list)) << d.slot;
  list.CancelTools();
  EXPECT_FALSE(list.EnactCurrentTool());
  EXPECT_EQ(list.FindInteraction<TVXBrushToolInteraction>(), nullptr);
}

// The item would claim every exclusive call and would return true from Enact, yet while disabled
// it logs nothing and claims nothing. So the enabled check comes before every call, CancelTools
// and EnactCurrentTool included.
TEST(InteractionDispatch, DisabledInteractionReceivesNothing) {
  Log log;
  TVXUserInteractionList list(nullptr);
  auto* off = static_cast<TRecordingInteraction*>(list.Add(std::make_unique<TRecordingInteraction>(
      nullptr, "off", &log, /*claim=*/true, /*enabled=*/false, /*cancelOnModeChange=*/true)));
  off->SetEnactResult(true);
  for (const auto& d : AllDispatchers()) EXPECT_FALSE(d.call(list)) << d.slot;
  list.CancelTools();
  EXPECT_FALSE(list.EnactCurrentTool());
  // The streamed message is only evaluated when the check fails, that is when the log is not
  // empty, so log.front() is never read on an empty vector.
  EXPECT_TRUE(log.empty()) << log.front();

  // Once enabled it hears everything.
  off->SetEnabled(true);
  // Exclusive calls now return true because the item claims; broadcasts stay false. Only the first
  // entry is compared, because ImageChanged appends a Reset after it.
  for (const auto& d : AllDispatchers()) {
    log.clear();
    EXPECT_EQ(d.call(list), d.exclusive) << d.slot;
    ASSERT_FALSE(log.empty()) << d.slot;
    EXPECT_EQ(log.front(), std::string("off:") + d.slot);
  }
}

// A fresh list per dispatcher with two items that both claim. An exclusive walk stops at A, while
// a broadcast also reaches B whatever A returned.
TEST(InteractionDispatch, FirstClaimStopsExclusiveWalkButBroadcastReachesAll) {
  for (const auto& d : AllDispatchers()) {
    Log log;
    TVXUserInteractionList list(nullptr);
    list.Add(std::make_unique<TRecordingInteraction>(nullptr, "A", &log, true));
    list.Add(std::make_unique<TRecordingInteraction>(nullptr, "B", &log, true));
    d.call(list);
    Log want = d.exclusive ? Log{std::string("A:") + d.slot}
                           : Log{std::string("A:") + d.slot, std::string("B:") + d.slot};
    // The base ImageChanged resets the tool: that is the second entry of each.
    if (std::string(d.slot) == "ImageChanged") want = {"A:ImageChanged", "A:Reset", "B:ImageChanged", "B:Reset"};
    EXPECT_EQ(log, want) << d.slot;
  }
}

// C is the first enabled item that claims, so the walk calls A, B and C and then stops before D.
// "off" would claim but is skipped as disabled. The call returns true because C claimed.
TEST(InteractionDispatch, UnclaimedExclusiveCallWalksEveryEnabledItemInOrder) {
  Log log;
  TVXUserInteractionList list(nullptr);
  list.Add(std::make_unique<TRecordingInteraction>(nullptr, "A", &log, false));
  list.Add(std::make_unique<TRecordingInteraction>(nullptr, "off", &log, true, false));
  list.Add(std::make_unique<TRecordingInteraction>(nullptr, "B", &log, false));
  list.Add(std::make_unique<TRecordingInteraction>(nullptr, "C", &log, true));
  list.Add(std::make_unique<TRecordingInteraction>(nullptr, "D", &log, true));
  EXPECT_TRUE(list.MouseMoveExclusive({}, 5, 6, true));
  EXPECT_EQ(log, (Log{"A:MouseMoveExclusive", "B:MouseMoveExclusive", "C:MouseMoveExclusive"}));
}

// EnactCurrentTool does not stop at the first true: every enabled item is called, and the result
// is true if any of them returned true. For example, {true, false, false} still logs B and C and
// gives true, while all false gives false.
TEST(InteractionDispatch, EnactCurrentToolCallsEveryEnabledItem) {
  struct Case {
    bool a, b, c;  // results of Enact
    bool want;
  };
  for (Case k : {Case{true, false, false, true}, Case{false, false, true, true}, Case{false, false, false, false},
                 Case{true, true, true, true}}) {
    Log log;
    TVXUserInteractionList list(nullptr);
    auto add = [&](const char* n, bool result, bool enabled) {
      auto* ui = static_cast<TRecordingInteraction*>(
          list.Add(std::make_unique<TRecordingInteraction>(nullptr, n, &log, false, enabled)));
      ui->SetEnactResult(result);
    };
    // Added disabled, and set to return true from Enact, so that a true from it would show if
    // disabled items were wrongly counted.
    add("A", k.a, true);
    add("off", true, false);
    add("B", k.b, true);
    add("C", k.c, true);
    EXPECT_EQ(list.EnactCurrentTool(), k.want);
    EXPECT_EQ(log, (Log{"A:Enact", "B:Enact", "C:Enact"}));
  }
}

// The constructor's last flag is cancelOnModeChange. Only "tool" is both enabled and asks for it.
// "plain" does not ask, and "offTool" is disabled.
TEST(InteractionDispatch, CancelToolsReachesEnabledItemsThatAskForIt) {
  Log log;
  TVXUserInteractionList list(nullptr);
  list.Add(std::make_unique<TRecordingInteraction>(nullptr, "plain", &log, false, true, false));
  list.Add(std::make_unique<TRecordingInteraction>(nullptr, "tool", &log, false, true, true));
  list.Add(std::make_unique<TRecordingInteraction>(nullptr, "offTool", &log, false, false, true));
  list.CancelTools();
  EXPECT_EQ(log, (Log{"tool:Cancel"}));
}

// Brush, retouch and clone tools answer true to CancelOnModeChange; crop and layer creation answer
// false.
TEST(InteractionDispatch, CursorToolsAreCancelledOnModeChangeOthersNot) {
  TVXBrushToolInteraction brush(nullptr);
  TVXRetouchToolInteraction retouch(nullptr);
  TVXCloneToolInteraction clone(nullptr);
  TVXCropToolInteraction crop(nullptr);
  TVXLayerCreateInteraction create(nullptr);
  for (TVXUserInteraction* ui : std::initializer_list<TVXUserInteraction*>{&brush, &retouch, &clone})
    EXPECT_TRUE(ui->CancelOnModeChange());
  for (TVXUserInteraction* ui : std::initializer_list<TVXUserInteraction*>{&crop, &create})
    EXPECT_FALSE(ui->CancelOnModeChange());
  // A new interaction starts disabled and not writing.
  for (TVXUserInteraction* ui : std::initializer_list<TVXUserInteraction*>{&brush, &crop}) {
    EXPECT_FALSE(ui->Enabled());
    EXPECT_FALSE(ui->OwnChanges());
  }
}

// The lookup compares exact runtime classes in list order. The typeid overload gives the same
// answer as the template.
TEST(InteractionDispatch, FindInteractionMatchesTheExactClass) {
  TVXUserInteractionList list(nullptr);
  auto* create = list.Add(std::make_unique<TVXLayerCreateInteraction>(nullptr));
  auto* points = list.Add(std::make_unique<TVXLayerPointsInteraction>(nullptr));
  auto* brush = list.Add(std::make_unique<TVXBrushToolInteraction>(nullptr));
  auto* clone = list.Add(std::make_unique<TVXCloneToolInteraction>(nullptr));
  // A second brush after the first, so the lookup must return the earlier of two matches.
  list.Add(std::make_unique<TVXBrushToolInteraction>(nullptr));

  EXPECT_EQ(list.FindInteraction<TVXLayerCreateInteraction>(), create);
  EXPECT_EQ(list.FindInteraction<TVXLayerPointsInteraction>(), points);
  EXPECT_EQ(list.FindInteraction<TVXBrushToolInteraction>(), brush);  // the first of two
  EXPECT_EQ(list.FindInteraction<TVXCloneToolInteraction>(), clone);
  // Base classes match nothing: the match is exact.
  EXPECT_EQ(list.FindInteraction<TVXCursorToolInteraction>(), nullptr);
  EXPECT_EQ(list.FindInteraction<TVXUserInteraction>(), nullptr);
  EXPECT_EQ(list.FindInteraction<TVXRetouchToolInteraction>(), nullptr);
  EXPECT_EQ(list.FindInteraction(typeid(TVXCloneToolInteraction)), clone);
}

// Indices past either end throw through both Items and operator[]. Adding a null item throws and
// leaves the count at 2.
TEST(InteractionDispatch, ItemsByIndexAndBadInput) {
  TVXUserInteractionList list(nullptr);
  auto* a = list.Add(std::make_unique<TVXCropToolInteraction>(nullptr));
  auto* b = list.Add(std::make_unique<TVXFillToolInteraction>(nullptr));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0), a);
  EXPECT_EQ(list[1], b);
  EXPECT_THROW(list.Items(2), EVXException);
  EXPECT_THROW(list.Items(-1), EVXException);
  EXPECT_THROW(list.Add(nullptr), EVXException);
  EXPECT_EQ(list.Count(), 2);
}

// Each Tracked raises the counter on construction and lowers it on destruction, so 0 after the
// scope shows the list destroyed both items it was given.
TEST(InteractionDispatch, ListOwnsItsItems) {
  struct Tracked : TVXUserInteraction {
    explicit Tracked(int* alive) : TVXUserInteraction(nullptr), fAlive(alive) { ++*fAlive; }
    ~Tracked() override { --*fAlive; }
    int* fAlive;
  };
  int alive = 0;
  {
    TVXUserInteractionList list(nullptr);
    list.Add(std::make_unique<Tracked>(&alive));
    list.Add(std::make_unique<Tracked>(&alive));
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
}

// PaintRect passes one rectangle through the items in order, so each item sees the changes of the
// one before. g1 sees Right 3 and makes it 13, g2 sees 13 and makes it 23, and the caller gets 23
// back.
TEST(InteractionDispatch, ArgumentsPassThroughAndVarRectComesBack) {
  struct Grower : TVXUserInteraction {
    Grower() : TVXUserInteraction(nullptr) { fEnabled = true; }
    void PaintRect(TRect& r) override {
      seen.push_back(r);
      r.Right += 10;
    }
    void Stylonote(TVXStylonoteType e, TMouseButton b, TShiftState s, int x, int y, int p) override {
      // ok is only set when every argument arrives unchanged, including the shift set and a
      // negative x.
      ok = e == vxpeMove && b == mbRight && s == TShiftState{ssAlt, ssPen} && x == -3 && y == 7 && p == 1024;
    }
    std::vector<TRect> seen;
    bool ok = false;
  };
  TVXUserInteractionList list(nullptr);
  auto* g1 = static_cast<Grower*>(list.Add(std::make_unique<Grower>()));
  auto* g2 = static_cast<Grower*>(list.Add(std::make_unique<Grower>()));
  TRect r = Rect(1, 2, 3, 4);
  list.PaintRect(r);
  EXPECT_EQ(g1->seen, (std::vector<TRect>{Rect(1, 2, 3, 4)}));
  EXPECT_EQ(g2->seen, (std::vector<TRect>{Rect(1, 2, 13, 4)}));
  EXPECT_EQ(r, Rect(1, 2, 23, 4));
  list.Stylonote(vxpeMove, mbRight, {ssAlt, ssPen}, -3, 7, 1024);
  EXPECT_TRUE(g1->ok);
  EXPECT_TRUE(g2->ok);
}

// The exception from the first item leaves the list unchanged in type, and the item after it is
// never called.
TEST(InteractionDispatch, ExceptionStopsTheWalk) {
  struct Thrower : TVXUserInteraction {
    Thrower() : TVXUserInteraction(nullptr) { fEnabled = true; }
    void MouseDown(TMouseButton, TShiftState, int, int) override { throw EVXException("tool failed"); }
  };
  Log log;
  TVXUserInteractionList list(nullptr);
  list.Add(std::make_unique<Thrower>());
  list.Add(std::make_unique<TRecordingInteraction>(nullptr, "after", &log, false));
  EXPECT_THROW(list.MouseDown(mbLeft, {}, 0, 0), EVXException);
  EXPECT_TRUE(log.empty());
}

// Spawner appends 64 items while the walk is still inside its own call, so the list grows from 2
// to 66 under the walk.
TEST(InteractionDispatch, ToolCreatedDuringAWalkJoinsTheListSafely) {
  // A tool whose call makes the view create another tool appends to the list
  // being walked; the walk must survive the list growing under it.
  struct Spawner : TVXUserInteraction {
    Spawner(TVXUserInteractionList* l, Log* log) : TVXUserInteraction(nullptr), fList(l), fLog(log) {
      fEnabled = true;
    }
    void ControlUpdated() override {
      for (int i = 0; i < 64; ++i)
        fList->Add(std::make_unique<TRecordingInteraction>(nullptr, "new" + std::to_string(i), fLog, false));
    }
    TVXUserInteractionList* fList;
    Log* fLog;
  };
  Log log;
  TVXUserInteractionList list(nullptr);
  list.Add(std::make_unique<Spawner>(&list, &log));
  list.Add(std::make_unique<TRecordingInteraction>(nullptr, "old", &log, false));
  list.ControlUpdated();
  // Two original items plus the 64 appended during the walk.
  EXPECT_EQ(list.Count(), 66);
  ASSERT_GE(log.size(), 1u);
  // Only the first entry is checked. This fixes that the original second item is still called
  // after the growth, and leaves open whether the walk also reaches the new items.
  EXPECT_EQ(log.front(), "old:ControlUpdated");
}

// The base ImageChanged resets the tool after the call unless the tool marked the change as its
// own. For example, an undo (change 1) logs a Reset, while a commit with SetOwn(true) does not.
TEST(InteractionDispatch, ImageChangeResetsUnlessTheToolMadeIt) {
  Log log;
  TVXUserInteractionList list(nullptr);
  auto* tool = static_cast<TRecordingInteraction*>(
      list.Add(std::make_unique<TRecordingInteraction>(nullptr, "T", &log, false)));
  list.ImageChanged(1);  // someone else's change: an undo
  EXPECT_EQ(log, (Log{"T:ImageChanged", "T:Reset"}));
  log.clear();
  tool->SetOwn(true);  // the tool's own commit
  list.ImageChanged(2);
  EXPECT_EQ(log, (Log{"T:ImageChanged"}));
}

}  // namespace
}  // namespace vexilo
