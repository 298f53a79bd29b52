// The view's side of the interaction framework: the list it creates, the tools
// it adds on first access, the mouse modes that switch them, and the order in
// which image changes and keys reach the tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/vx_exception.h"
#include "tests/view/geometry_fixture.h"
#include "tests/view/interaction_recorder.h"
#include "tools/vx_brush_tool.h"
#include "tools/vx_layer_interactions.h"
#include "tools/vx_other_tools.h"
#include "tools/vx_retouch_clone_tools.h"
#include "tools/vx_user_interaction_list.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

using testing::TRecordingInteraction;
using Log = std::vector<std::string>;

// The cast assumes Add returns the pointer it was handed. Each recorder is enabled, and only the
// last argument decides whether a mode change cancels it.
TRecordingInteraction* AddRecorder(TVexiloView& view, const char* name, Log* log, bool claim = false,
                                   bool cancelOnModeChange = false) {
  return static_cast<TRecordingInteraction*>(view.UserInteractions()->Add(
      std::make_unique<TRecordingInteraction>(&view, name, log, claim, true, cancelOnModeChange)));
}

// A fresh view holds exactly the two layer interactions. Each tool accessor creates its tool on
// first call and appends it disabled, so list indices follow access order: brush 2, clone 3, crop
// 4.
TEST(InteractionView, ListHoldsLayerInteractionsThenToolsInOrderOfFirstAccess) {
  TVexiloView view;
  TVXUserInteractionList* list = view.UserInteractions();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(view.InteractionList(), list);
  EXPECT_EQ(list->Parent(), &view);
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(typeid(*list->Items(0)), typeid(TVXLayerCreateInteraction));
  EXPECT_EQ(typeid(*list->Items(1)), typeid(TVXLayerPointsInteraction));
  EXPECT_FALSE(view.IsAnyCursorToolEnabled());

  TVXBrushToolInteraction* brush = view.BrushTool();
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->Parent(), &view);
  EXPECT_FALSE(brush->Enabled());
  EXPECT_EQ(view.BrushTool(), brush);  // the second read creates nothing
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Items(2), brush);
  EXPECT_EQ(list->FindInteraction<TVXBrushToolInteraction>(), brush);
  // The cursor tool was never accessed, so a type lookup finds nothing.
  EXPECT_EQ(list->FindInteraction<TVXCursorToolInteraction>(), nullptr);

  TVXCloneToolInteraction* clone = view.CloneTool();
  TVXCropToolInteraction* crop = view.CropTool();
  ASSERT_EQ(list->Count(), 5);
  EXPECT_EQ(list->Items(3), clone);
  EXPECT_EQ(list->Items(4), crop);
}

struct ModeCase {
  TVXMouseInteract from, to, want;
};

TEST(InteractionView, MouseModesKeepOneExclusiveModeAndSwitchTools) {
  const ModeCase cases[] = {
      {{}, {miBrushTool}, {miBrushTool}},
      // The lowest newly added exclusive mode wins: drag-scrolling, not the brush.
      {{}, {miZoom, miScroll, miBrushTool}, {miZoom, miScroll}},
      {{miZoom, miScroll}, {miBrushTool}, {miBrushTool}},
      // A newly added mode beats one already there.
      {{miZoom, miScroll}, {miZoom, miScroll, miBrushTool}, {miBrushTool}},
      {{miBrushTool}, {miBrushTool, miCropTool}, {miCropTool}},
      {{}, {miSmoothZoom, miZoom}, {miSmoothZoom}},
      {{}, {miZoom, miDblClickZoom}, {miZoom}},
      {{}, {miZoom, miMovingScroll, miSelect}, {miZoom, miMovingScroll, miSelect}},
      // A tool or a polygon-like selection turns click-zooming off.
      {{}, {miSmoothZoom, miSelectLasso}, {miSelectLasso}},
      {{}, {miPdfSelectText, miZoom}, {miPdfSelectText}},
      {{}, {miPdfSelectText, miScroll}, {miScroll}},
      {{}, {miColorPicker, miAlphaFill}, {miAlphaFill}},
  };
  // Each case uses a fresh view, applies from and then to, and compares the set the view keeps
  // after its own rules.
  for (const ModeCase& c : cases) {
    TVexiloView view;
    view.SetMouseInteractGeneral(c.from);
    view.SetMouseInteractGeneral(c.to);
    EXPECT_EQ(view.MouseInteractGeneral(), c.want) << "case to " << c.to.Bits().to_ulong();
    EXPECT_EQ(view.MouseInteract(), c.want);
    // The brush is enabled exactly when its mode is in force, and it is
    // created only for that.
    bool brush = c.want.Contains(miBrushTool);
    EXPECT_EQ(view.IsAnyCursorToolEnabled(), brush);
    // The brush is in the list if it is in force now or was in force in from, because a tool that
    // is switched off stays in the list.
    EXPECT_EQ(view.UserInteractions()->FindInteraction<TVXBrushToolInteraction>() != nullptr,
              brush || c.from.Contains(miBrushTool));
    if (brush) {
      EXPECT_TRUE(view.BrushTool()->Enabled());
    }
  }
}

TEST(InteractionView, ToolsFollowTheModeAndStayInTheListWhenDisabled) {
  TVexiloView view;
  view.SetMouseInteractGeneral({miBrushTool});
  TVXBrushToolInteraction* brush = view.BrushTool();
  EXPECT_TRUE(brush->Enabled());
  EXPECT_EQ(view.UserInteractions()->Count(), 3);

  // Switching to another tool mode disables the brush without removing it.
  view.SetMouseInteractGeneral({miCloneTool});
  EXPECT_FALSE(brush->Enabled());
  EXPECT_TRUE(view.CloneTool()->Enabled());
  EXPECT_TRUE(view.IsAnyCursorToolEnabled());

  view.SetMouseInteractGeneral({miColorPicker});
  EXPECT_FALSE(view.CloneTool()->Enabled());
  EXPECT_FALSE(view.IsAnyCursorToolEnabled());
  EXPECT_TRUE(view.FillTool()->Enabled());
  EXPECT_EQ(view.FillTool()->Mode(), vxftColorPicker);

  view.SetMouseInteractGeneral({miZoom});
  EXPECT_FALSE(view.FillTool()->Enabled());
  EXPECT_EQ(view.BrushTool(), brush);
  EXPECT_EQ(view.UserInteractions()->Count(), 5);  // create, points, brush, clone, fill
}

// Going from the empty set to the brush cancels only the recorder with cancelOnModeChange, and it
// resets the zone cursor to the default.
TEST(InteractionView, ModeChangeCancelsToolsAndResetsTheZoneCursorOnlyWhenTheSetChanges) {
  Log log;
  TVexiloView view;
  AddRecorder(view, "tool", &log, false, /*cancelOnModeChange=*/true);
  AddRecorder(view, "other", &log, false, false);

  view.SetCurrentZoneCursor(vxcsCircle, 20, 20);
  view.SetMouseInteractGeneral({miBrushTool});
  EXPECT_EQ(log, (Log{"tool:Cancel"}));
  EXPECT_EQ(view.CurrZoneCursor(), vxcsDefault);

  // The same set again changes nothing: a stroke in progress goes on.
  log.clear();
  view.SetCurrentZoneCursor(vxcsCircle, 20, 20);
  view.SetMouseInteractGeneral({miBrushTool});
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(view.CurrZoneCursor(), vxcsCircle);
  // A zero lock count shows the mode change balanced its lock and unlock.
  EXPECT_EQ(view.LockUpdateCount(), 0);
}

TEST(InteractionView, ModeChangeUnlocksUpdatesEvenWhenAToolFails) {
  // Cancel throws during the mode change. The view must still release its update lock, as the
  // check after the throw shows.
  struct FailingCancel : TVXUserInteraction {
    explicit FailingCancel(TVexiloView* v) : TVXUserInteraction(v) {
      fEnabled = true;
      fCancelOnModeChange = true;
    }
    void Cancel() override { throw EVXException("cancel failed"); }
  };
  TVexiloView view;
  view.UserInteractions()->Add(std::make_unique<FailingCancel>(&view));
  EXPECT_THROW(view.SetMouseInteractGeneral({miBrushTool}), EVXException);
  EXPECT_EQ(view.LockUpdateCount(), 0);
}

struct KeyCase {
  bool interactiveTools;  // vkiInteractiveTools in KeyInteract
  uint16_t key;
  bool down;
  Log want;
};

TEST(InteractionView, EnterEnactsAndEscapeCancelsOnlyWithInteractiveTools) {
  const KeyCase cases[] = {
      {true, VK_ESCAPE, true, {"T:VirtualKey", "T:Cancel"}},
      {true, VK_RETURN, true, {"T:VirtualKey", "T:Enact"}},
      {true, VK_ESCAPE, false, {"T:VirtualKey"}},  // releases do nothing
      {true, VK_RETURN, false, {"T:VirtualKey"}},
      {true, VK_SPACE, true, {"T:VirtualKey"}},
      {false, VK_ESCAPE, true, {"T:VirtualKey"}},
      {false, VK_RETURN, true, {"T:VirtualKey"}},
  };
  for (const KeyCase& c : cases) {
    Log log;
    TVexiloView view;
    // The default key set is the full one, so only the cases without interactive tools need to
    // remove vkiInteractiveTools.
    EXPECT_TRUE(view.KeyInteract() == AllKeyInteract());
    if (!c.interactiveTools) view.SetKeyInteract(AllKeyInteract().Exclude(vkiInteractiveTools));
    // The recorder passes VirtualKey to the base, which produces the Cancel or Enact entries only
    // for a key press.
    AddRecorder(view, "T", &log);
    uint16_t key = c.key;
    if (c.down)
      view.HostKeyDown(key, {});
    else
      view.HostKeyUp(key, {});
    EXPECT_EQ(log, c.want) << "key " << c.key << (c.down ? " down" : " up");
  }
}

// Expected order for each key: OnKeyDown, then the tools' VirtualKey, then OnVirtualKey. The data
// word carries 1 in its low 16 bits, and its top bit is set only on the release.
TEST(InteractionView, KeysReachTheToolsBeforeOnVirtualKey) {
  Log log;
  TVexiloView view;
  AddRecorder(view, "T", &log);
  view.OnVirtualKey = [&](TVXView* sender, uint32_t vk, uint32_t data, bool down) {
    EXPECT_EQ(sender, &view);
    log.push_back("app:" + std::to_string(vk) + (down ? " down" : " up") +
                  ((data & 0x80000000u) ? " release" : "") + " x" + std::to_string(data & 0xFFFF));
  };
  view.OnKeyDown = [&](TVXView*, uint16_t& k, TShiftState) { log.push_back("app:OnKeyDown " + std::to_string(k)); };
  view.OnKeyUp = [&](TVXView*, uint16_t& k, TShiftState) { log.push_back("app:OnKeyUp " + std::to_string(k)); };
  uint16_t key = 'A';
  view.HostKeyDown(key, {ssShift});
  view.HostKeyUp(key, {});
  EXPECT_EQ(log, (Log{"app:OnKeyDown 65", "T:VirtualKey", "app:65 down x1", "app:OnKeyUp 65", "T:VirtualKey",
                      "app:65 up release x1"}));
}

// With automatic cursors, Shift under miSelect and Ctrl under miSelectLasso change the cursor
// while held. Any other key, or a mode set without selection, leaves the default, and releasing
// the key always restores it.
TEST(InteractionView, ShiftAndCtrlHintAtTheSelectionCursorUntilReleased) {
  struct Case {
    TVXMouseInteract modes;
    uint16_t key;
    TShiftState shift;
    TCursor held;
  };
  const Case cases[] = {
      {{miSelect}, VK_SHIFT, {ssShift}, 1791},
      {{miSelectLasso}, VK_CONTROL, {ssCtrl}, 1792},
      {{miSelect}, 'A', {}, VXCursorDefault},
      {{miZoom, miScroll}, VK_SHIFT, {ssShift}, VXCursorDefault},
  };
  for (const Case& c : cases) {
    TVexiloView view;
    view.SetAutoCursors(true);
    view.SetMouseInteractGeneral(c.modes);
    uint16_t key = c.key;
    view.HostKeyDown(key, c.shift);
    EXPECT_EQ(view.Cursor(), c.held) << c.key;
    view.HostKeyUp(key, {});
    EXPECT_EQ(view.Cursor(), VXCursorDefault) << c.key;
  }
}

// Order: the tool's exclusive hook, then both application events (the second with the source),
// then the tool's ImageChanged. The base then resets the tool unless the change was its own.
TEST(InteractionView, ImageChangeReachesToolsAfterTheApplicationAndResetsOnlyForeignChanges) {
  Log log;
  TVexiloView view;
  TRecordingInteraction* tool = AddRecorder(view, "T", &log);
  view.OnImageChange = [&](TVXView*) { log.push_back("app:OnImageChange"); };
  view.OnImageChangeEx = [&](TVXView*, int src) { log.push_back("app:OnImageChangeEx " + std::to_string(src)); };

  view.ImageChange(1);  // an undo, say
  EXPECT_EQ(log, (Log{"T:ImageChangedExclusive", "app:OnImageChange", "app:OnImageChangeEx 1", "T:ImageChanged",
                      "T:Reset"}));

  // The tool's own commit does not reset it.
  log.clear();
  tool->SetOwn(true);
  view.ImageChange(2);
  EXPECT_EQ(log, (Log{"T:ImageChangedExclusive", "app:OnImageChange", "app:OnImageChangeEx 2", "T:ImageChanged"}));

  // Clearing the view during the tool's work is someone else's change.
  log.clear();
  tool->SetOwn(false);
  // Clear raises an image change that is not the tool's own, so the log ends with Reset. Only the
  // last entry is checked.
  view.Clear();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "T:Reset");
}

// The first recorder claims the change, so the later recorder, the application event and the
// bitmap-change callbacks never run, and Modified stays false.
TEST(InteractionView, ClaimedImageChangeSkipsTheViewsOwnProcessing) {
  Log log;
  TVexiloView view;
  AddRecorder(view, "claims", &log, /*claim=*/true);
  AddRecorder(view, "late", &log);
  view.OnImageChange = [&](TVXView*) { log.push_back("app:OnImageChange"); };
  int callbacks = 0;
  view.RegisterBitmapChangeEvent([&](TVXView*, TVXChangeType) { ++callbacks; });

  view.ImageChange(0);
  EXPECT_EQ(log, (Log{"claims:ImageChangedExclusive"}));
  EXPECT_FALSE(view.Modified());
  EXPECT_EQ(callbacks, 0);
}

TEST(InteractionView, ToolsRaiseOnUserInteractionAndForwardCursors) {
  int owner = 0;
  // Passing any non-null owner makes the view owned.
  TVexiloView view(&owner);  // an owned view may set its cursors
  view.SetAutoCursors(true);
  TVXUserInteraction* ui = view.BrushTool();

  // With no handler assigned, the call is simply dropped.
  ui->DoUserInteraction(vxiPaintStart, 0);  // unassigned: nothing happens

  std::vector<std::pair<TVXUserInteractionEvent, int>> seen;
  view.OnUserInteraction = [&](TVXView* sender, TVXUserInteractionEvent e, int info) {
    EXPECT_EQ(sender, &view);
    seen.emplace_back(e, info);
  };
  ui->DoUserInteraction(vxiPainting, 0);
  ui->DoUserInteraction(vxiTransformCanceled, 7);
  ASSERT_EQ(seen.size(), 2u);
  // The event values are compared as plain integers, and info passes through unchanged.
  EXPECT_EQ(seen[0].first, 7);
  EXPECT_EQ(seen[1].first, 73);
  EXPECT_EQ(seen[1].second, 7);

  // The tool's temporary cursor becomes the view's cursor, and restoring returns it to
  // VXCursorDefault.
  ui->SetTempCursor(crCross);
  EXPECT_EQ(view.Cursor(), crCross);
  ui->RestoreCursor();
  EXPECT_EQ(view.Cursor(), VXCursorDefault);
}

bool Has(const Log& log, const std::string& entry) {
  return std::find(log.begin(), log.end(), entry) != log.end();
}

// Only presence is checked, since other entries may appear in between.
TEST(InteractionView, ZoomScrollViewChangeAndUpdateReachTheTools) {
  Log log;
  testing::TGeometryView g(400, 300, 1000, 1000);
  AddRecorder(g.view, "T", &log);

  g.view.Update();
  EXPECT_TRUE(Has(log, "T:ControlUpdated"));

  log.clear();
  g.host.Client()->HostScroll(SB_VERT, SB_LINEDOWN, 0);
  EXPECT_TRUE(Has(log, "T:ImageScrolled"));
  EXPECT_TRUE(Has(log, "T:ViewChanged"));

  log.clear();
  g.view.SetZoom(200);
  EXPECT_TRUE(Has(log, "T:ImageZoomed"));
  EXPECT_TRUE(Has(log, "T:ViewChanged"));
}

// Zoom 200 puts two screen pixels on each image pixel from x = 100. Screen 101 gives (101−100)/2 =
// 0 after rounding down, 102 gives 1, and 299 gives 99. Back the other way, layer 1 gives 100 + 2
// = 102, and layer y 49 gives 100 + 98 = 198.
TEST(InteractionView, LayerConversionsFollowZoomAndPlacement) {
  // 100 x 50 at zoom 200 in 400 x 300: the image covers 100..300 x 100..200.
  testing::TGeometryView g(400, 300, 100, 50);
  g.view.SetZoom(200);
  TVXUserInteraction* ui = g.view.BrushTool();
  struct Case {
    int scr, layer;
  };
  for (Case c : {Case{100, 0}, Case{101, 0}, Case{102, 1}, Case{299, 99}}) {
    EXPECT_EQ(ui->XScr2Layer(c.scr), c.layer) << c.scr;
    EXPECT_EQ(ui->XScr2Layer(c.scr), g.view.XScr2Bmp(c.scr));
  }
  EXPECT_EQ(ui->YScr2Layer(100), 0);
  EXPECT_EQ(ui->YScr2Layer(199), 49);
  EXPECT_EQ(ui->XLayer2Scr(1), 102);
  EXPECT_EQ(ui->YLayer2Scr(49), 198);
  // A layer away from the origin shifts its coordinates.
  g.view.Layers(0)->PosX = 10;
  // Screen 102 is bitmap x 1, and subtracting the layer's PosX of 10 gives −9.
  EXPECT_EQ(ui->XScr2Layer(102), 1 - 10);
  EXPECT_EQ(ui->XLayer2Scr(1 - 10), 102);
}

TEST(InteractionView, RefreshInvalidatesTheWholeClientArea) {
  testing::TGeometryView g(400, 300, 400, 300);
  // Processing pending messages first clears the damage, so what follows shows only what Refresh
  // adds.
  g.host.ProcessMessages();
  EXPECT_TRUE(g.host.Damage().IsEmpty());
  g.view.BrushTool()->Refresh();
  EXPECT_EQ(g.host.Damage(), Rect(0, 0, 400, 300));
}

}  // namespace
}  // namespace vexilo
