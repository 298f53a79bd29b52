// The view's mouse handlers on the headless host: the order in which the
// control's events, the tools and the view's own modes hear of a press, move,
// release, double click and the mouse leaving, and what the view repaints.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "tests/view/interaction_recorder.h"
#include "tools/vx_user_interaction_list.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

using testing::TRecordingInteraction;
using Log = std::vector<std::string>;

// A view that writes down when its own modes get the input.
class TOwnModesView : public TVexiloView {
 public:
  explicit TOwnModesView(Log* log) : fLog(log) {}
  bool dblClickZooms = false;

 protected:
  void OwnModesMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    fLog->push_back("view:down");
    TVexiloView::OwnModesMouseDown(Button, Shift, X, Y);
  }
  bool OwnModesMouseMove(TShiftState, int, int) override {
    fLog->push_back("view:move");
    return false;
  }
  void OwnModesMouseUp(TMouseButton, TShiftState, int, int) override { fLog->push_back("view:up"); }
  bool OwnModesDblClick(TShiftState, int, int) override {
    fLog->push_back("view:dblclick");
    return dblClickZooms;
  }

 private:
  Log* fLog;
};

struct MouseRouting : ::testing::Test {
  Log log;
  TVXHeadlessHost host{200, 150};
  TOwnModesView view{&log};

  MouseRouting() {
    view.SetBorderStyle(bsNone);
    view.AttachHost(&host);
    view.OnMouseDown = [this](TVXView*, TMouseButton, TShiftState, int, int) { log.push_back("event:down"); };
    view.OnMouseMove = [this](TVXView*, TShiftState, int, int) { log.push_back("event:move"); };
    view.OnMouseUp = [this](TVXView*, TMouseButton, TShiftState, int, int) { log.push_back("event:up"); };
    view.RegisterBitmapChangeEvent([this](TVXView*, TVXChangeType c) {
      if (c == vxctMouseClickPos) log.push_back("click position");
    });
    host.PaintNow();
  }
  TRecordingInteraction* Add(const char* name, bool claim) {
    return static_cast<TRecordingInteraction*>(
        view.UserInteractions()->Add(std::make_unique<TRecordingInteraction>(&view, name, &log, claim)));
  }
  Log Take() { return std::exchange(log, {}); }
};

TEST_F(MouseRouting, ToolsHearFirstAndTheViewOnlyWhatNoToolTook) {
  Add("a", false);
  Add("b", false);
  host.MouseDown(mbLeft, {ssLeft}, 10, 20);
  host.MouseMove({ssLeft}, 11, 21);
  host.MouseUp(mbLeft, {}, 11, 21);
  EXPECT_EQ(Take(), (Log{"event:down", "a:MouseDownExclusive", "b:MouseDownExclusive", "view:down", "a:MouseDown",
                         "b:MouseDown", "event:move", "a:MouseMoveExclusive", "b:MouseMoveExclusive", "view:move",
                         "a:MouseMove", "b:MouseMove", "event:up", "a:MouseUpExclusive", "b:MouseUpExclusive",
                         "view:up", "a:MouseUp", "b:MouseUp", "click position"}));

  // A tool that claims stops the exclusive walk and the view's own modes;
  // the broadcast still reaches every tool. Only the left button tells the
  // click position.
  Add("c", true);
  view.UserInteractions()->Items(2)->SetEnabled(false);
  host.MouseDown(mbRight, {ssRight}, 10, 20);
  host.MouseUp(mbRight, {}, 10, 20);
  EXPECT_EQ(Take(), (Log{"event:down", "b:MouseDownExclusive", "c:MouseDownExclusive", "b:MouseDown",
                         "c:MouseDown", "event:up", "b:MouseUpExclusive", "c:MouseUpExclusive", "b:MouseUp",
                         "c:MouseUp"}));
}

TEST_F(MouseRouting, RightPressDuringALeftDragIsIgnored) {
  Add("a", false);
  host.MouseDown(mbLeft, {ssLeft}, 10, 20);
  Take();
  host.MouseDown(mbRight, {ssLeft, ssRight}, 30, 40);
  EXPECT_EQ(Take(), (Log{"event:down"}));
  EXPECT_EQ(view.MouseDownPos(), (TPoint{10, 20}));
}

TEST_F(MouseRouting, PressIsRecordedInClientCoordinatesAndTakesTheFocus) {
  struct Probe : TVXUserInteraction {
    explicit Probe(TVexiloView* v) : TVXUserInteraction(v) { fEnabled = true; }
    bool MouseDownExclusive(TMouseButton, TShiftState, int, int) override {
      base = fParent->SelectionBase();
      return false;
    }
    bool MouseMoveExclusive(TShiftState, int, int, bool Captured) override {
      captured.push_back(Captured);
      return false;
    }
    TVXSelectionBase base = vxsbBitmap;
    std::vector<bool> captured;
  };
  auto* probe = static_cast<Probe*>(view.UserInteractions()->Add(std::make_unique<Probe>(&view)));
  view.SetSelectionBase(vxsbBitmap);
  view.VXBitmap()->Allocate(400, 300, vx24RGB);
  view.Update();
  view.SetViewXY(30, 40);
  host.MouseMove({}, 5, 5);
  host.MouseDown(mbLeft, {ssLeft}, 12, 34);
  EXPECT_EQ(probe->base, vxsbClientArea);
  EXPECT_EQ(view.SelectionBase(), vxsbBitmap);
  EXPECT_EQ(view.MouseDownPos(), (TPoint{12, 34}));
  EXPECT_EQ(view.MouseDownViewPos(), (TPoint{30, 40}));
  EXPECT_TRUE(host.Focused());
  host.MouseMove({ssLeft}, 13, 35);
  // A right press and release during the drag leave the capture to the left button.
  host.MouseDown(mbRight, {ssLeft, ssRight}, 13, 35);
  host.MouseUp(mbRight, {ssLeft}, 13, 35);
  host.MouseMove({ssLeft}, 13, 36);
  host.MouseUp(mbLeft, {}, 13, 36);
  host.MouseMove({}, 14, 36);
  // A move knows whether a button holds the mouse.
  EXPECT_EQ(probe->captured, (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(view.LastMouseMovePos(), (TPoint{14, 36}));
}

TEST(MouseRoutingModes, DragScrollShowsTheHandOnlyWhenTheImageCanScroll) {
  struct Case {
    int imageW, imageH;
    TMouseButton button;
    bool claimed;
    TCursor want;
  };
  const Case cases[] = {
      {400, 100, mbLeft, false, 1782},
      {100, 100, mbLeft, false, VXCursorDefault},   // fits: nothing to drag
      {400, 100, mbRight, false, VXCursorDefault},  // the left button drags
      {400, 100, mbLeft, true, VXCursorDefault},    // a tool took the press
  };
  for (const Case& c : cases) {
    TVXHeadlessHost h(200, 150);
    Log l;
    TOwnModesView v(&l);
    v.SetBorderStyle(bsNone);
    v.AttachHost(&h);
    v.SetAutoCursors(true);
    v.SetMouseInteractGeneral({miScroll});
    if (c.claimed) v.UserInteractions()->Add(std::make_unique<TRecordingInteraction>(&v, "t", &l, true));
    v.VXBitmap()->Allocate(c.imageW, c.imageH, vx24RGB);
    v.Update();
    h.MouseDown(c.button, {}, 10, 10);
    EXPECT_EQ(v.Cursor(), c.want) << c.imageW << " " << int(c.button) << " " << c.claimed;
    EXPECT_EQ(h.ScreenCursor(), c.want == 1782 ? 1782 : crDefault);
  }
}

TEST_F(MouseRouting, MovesRepaintWhatToolsAddAndTheZoneCursorsWay) {
  struct Painter : TVXUserInteraction {
    explicit Painter(TVexiloView* v) : TVXUserInteraction(v) { fEnabled = true; }
    void MouseMove(TShiftState, int X, int Y, bool) override {
      fParent->AddPendingInvalidate(TRect{X, Y, X + 3, Y + 2});
    }
  };
  view.UserInteractions()->Add(std::make_unique<Painter>(&view));
  host.MouseMove({}, 100, 60);
  host.PaintNow();
  EXPECT_EQ(host.LastPaintRect(), (TRect{100, 60, 103, 62}));

  // With an outline in force the move repaints around the new position (at
  // least 13 pixels each way) and where the outline was drawn last.
  view.SetCurrentZoneCursor(vxcsCircle, 20, 8);
  view.Invalidate();
  host.PaintNow();
  const TRect drawn = view.LastZoneCursorRect();
  ASSERT_NE(drawn, TRect{});
  host.MouseMove({}, 50, 60);
  EXPECT_EQ(host.Damage(), UnionRect(UnionRect(TRect{30, 47, 70, 73}, drawn), TRect{50, 60, 53, 62}));
  EXPECT_EQ(view.PendingInvalidateRect(), TRect{});
  host.PaintNow();
  // The same position again: only what the tool adds.
  host.MouseMove({}, 50, 60);
  EXPECT_EQ(host.Damage(), (TRect{50, 60, 53, 62}));
  host.PaintNow();

  // Leaving the control takes the outline away.
  Add("a", false);
  const TRect last = view.LastZoneCursorRect();
  ASSERT_NE(last, TRect{});
  host.Client()->HostMouseLeave();
  EXPECT_EQ(host.Damage(), last);
  EXPECT_EQ(view.LastZoneCursorRect(), TRect{});
  EXPECT_EQ(Take().back(), "a:MouseLeave");
}

TEST_F(MouseRouting, DoubleClickGoesToToolsFirstAndAZoomSwallowsTheRelease) {
  Add("a", false);
  host.Client()->HostDblClick({ssLeft, ssDouble}, 5, 5);
  EXPECT_EQ(Take(), (Log{"a:DoubleClickExclusive", "view:dblclick"}));
  view.dblClickZooms = true;
  host.Client()->HostDblClick({ssLeft, ssDouble}, 5, 5);
  host.MouseUp(mbLeft, {}, 5, 5);
  EXPECT_EQ(Take(), (Log{"a:DoubleClickExclusive", "view:dblclick", "event:up"}));
  // The next press starts afresh.
  host.MouseDown(mbLeft, {ssLeft}, 5, 5);
  host.MouseUp(mbLeft, {}, 5, 5);
  EXPECT_EQ(Take().back(), "click position");
}

TEST_F(MouseRouting, DelayedZoomFilterIsOffWhileAButtonIsDown) {
  view.SetZoomFilter(rfFastLinear);
  view.SetDelayZoomFilter(true);
  host.MouseDown(mbLeft, {ssLeft}, 5, 5);
  EXPECT_EQ(view.ActiveZoomFilter(), rfNone);
  host.MouseUp(mbLeft, {}, 5, 5);
  EXPECT_EQ(view.ActiveZoomFilter(), rfFastLinear);
}

}  // namespace
}  // namespace vexilo
