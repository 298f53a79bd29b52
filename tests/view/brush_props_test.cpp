// The brush properties dialog's decisions, without widgets: what a tool's
// settings make of the controls, how the controls move each other, what the
// preview shows and what OK writes back; and the view's way to the dialog.
#include <gtest/gtest.h>

#include <set>

#include "base/vx_exception.h"
#include "base/vx_language.h"
#include "image/vx_bitmap.h"
#include "platform/vx_dialogs.h"
#include "tools/vx_brush_props.h"
#include "tools/vx_brush_tool.h"
#include "tools/vx_retouch_clone_tools.h"
#include "tests/view/brush_preview_util.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

using test::OpaqueColors;

// Each fill is loaded into a fresh view whose brush has blue and lime colours, a diagonal
// gradient, transparency 200, eraser opacity 0.35 and tolerance 0.24. Each row lists the controls
// that come out enabled, the shape combo's tag, and the slider's mode, range, position and caption
// word.
TEST(BrushPropsLogic, ControlsFollowTheBrushFill) {
  struct Case {
    TVXBrushFill fill;
    bool colour, gradient, second, sizeEditable, loadVisible;
    // The slider position is the fill's own setting on the slider's scale: transparency 200 on
    // 0..255, eraser opacity 0.35 as 35 on 0..100, and tolerance 0.24 as 24 on 0..100.
    int shapeTag, mode, min, max, position;
    TVXMsg word;
  };
  const Case cases[] = {
      {vxbfSolid, true, true, false, true, false, 2, vxtbOpacity, 0, 255, 200, VXMsg_Opacity},
      {vxbfGradient, true, true, true, true, false, 2, vxtbOpacity, 0, 255, 200, VXMsg_Opacity},
      {vxbfSpray, true, false, false, true, false, 2, vxtbOpacity, 0, 255, 200, VXMsg_Opacity},
      {vxbfTexturedSpray, true, false, false, true, false, 2, vxtbOpacity, 0, 255, 200, VXMsg_Opacity},
      {vxbfTextured, true, false, false, true, false, 1, vxtbOpacity, 0, 255, 200, VXMsg_Opacity},
      {vxbfImage, false, false, false, false, true, 1, vxtbOpacity, 0, 255, 200, VXMsg_Opacity},
      {vxbfEraser, false, false, false, true, false, 1, vxtbEraserOpacity, 0, 100, 35, VXMsg_EraserOpacity},
      {vxbfSmartEraser, false, false, false, true, false, 1, vxtbTolerance, 0, 100, 24, VXMsg_Tolerance},
  };
  // A new view per case means no setting loaded for one fill can leak into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.fill));
    TVexiloView view;
    TVXBrushToolInteraction& b = *view.BrushTool();
    b.SetBrushFill(c.fill);
    b.SetBrushColor(clBlue);
    b.SetBrushColor2(clLime);
    b.SetBrushGradient(gpgDiagonal);
    b.SetTransparency(200);
    b.SetEraserOpacity(0.35);
    b.ChromaKeyOptions().Tolerance = 0.24;
    TVXBrushPropsLogic l(&view);
    l.Load();
    EXPECT_TRUE(l.LoadedFromBrush());
    EXPECT_EQ(l.btnBrushColor.Enabled, c.colour);
    // A disabled colour button shows clRed instead of the brush's blue, so a test can tell whether
    // the colour was loaded.
    EXPECT_EQ(l.btnBrushColor.Color, c.colour ? clBlue : clRed);
    EXPECT_EQ(l.cmbGradient.Enabled, c.gradient);
    EXPECT_EQ(l.btnBrushColor2.Enabled, c.second);
    // The second colour reaches the button only for the gradient fill; every other fill leaves
    // clYellow.
    EXPECT_EQ(l.btnBrushColor2.Color, c.second ? clLime : clYellow);
    // The gradient list shows the brush's gradient only for a gradient fill and item 0 for every
    // other fill.
    EXPECT_EQ(l.cmbGradient.ItemIndex, c.fill == vxbfGradient ? int(gpgDiagonal) : 0);
    EXPECT_EQ(l.updBrushWidth.Enabled, c.sizeEditable);
    EXPECT_EQ(l.chkLink.Enabled, c.sizeEditable);
    EXPECT_EQ(l.btnLoadBrushVisible, c.loadVisible);
    EXPECT_EQ(l.cmbBrushShape.Tag, c.shapeTag);
    // Tag 2 means three shape items and tag 1 means two, so only the fills whose rows carry tag 2
    // offer rounded corners.
    EXPECT_EQ(l.ShapeItems().size(), c.shapeTag == 2 ? 3u : 2u);
    EXPECT_EQ(l.TrackbarMode(), c.mode);
    EXPECT_TRUE(l.Trackbar.Enabled);
    EXPECT_EQ(l.Trackbar.Min, c.min);
    EXPECT_EQ(l.Trackbar.Max, c.max);
    EXPECT_EQ(l.Trackbar.Position, c.position);
    EXPECT_EQ(l.TrackbarWord(), c.word);
    EXPECT_TRUE(l.updRotate.Enabled);
  }
}

// Each row gives the fill, the shape stored on the tool, the shape the tool holds after Load, the
// combo item shown, and the shape ShapeFromCombo reads back.
TEST(BrushPropsLogic, ShapeComboAndTheRoundedRectangleCorrection) {
  struct Case {
    TVXBrushFill fill;
    TVXCursorShape shape;
    TVXCursorShape toolAfterLoad;
    int item;
    TVXCursorShape fromCombo;
  };
  const Case cases[] = {
      {vxbfSolid, vxcsDefault, vxcsDefault, 0, vxcsCircle},
      {vxbfSolid, vxcsCircle, vxcsCircle, 0, vxcsCircle},
      {vxbfSolid, vxcsRectangle, vxcsRectangle, 1, vxcsRectangle},
      {vxbfSpray, vxcsRoundRect, vxcsRoundRect, 2, vxcsRoundRect},
      // A fill that cannot paint rounded corners loses them at once.
      {vxbfEraser, vxcsRoundRect, vxcsRectangle, 1, vxcsRectangle},
      {vxbfTextured, vxcsRoundRect, vxcsRectangle, 1, vxcsRectangle},
      // The default shape of an image brush is its rectangle.
      {vxbfImage, vxcsDefault, vxcsDefault, 1, vxcsRectangle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fill) << " " << int(c.shape));
    TVexiloView view;
    TVXBrushToolInteraction& b = *view.BrushTool();
    b.SetBrushFill(c.fill);
    b.SetBrushShape(c.shape);
    TVXBrushPropsLogic l(&view);
    l.Load();
    // Load writes a corrected shape back to the tool. A rounded rectangle becomes a rectangle for
    // the eraser and textured fills, while the default shape stays default.
    EXPECT_EQ(b.BrushShape(), c.toolAfterLoad);
    EXPECT_EQ(l.cmbBrushShape.ItemIndex, c.item);
    // A default shape reads back as a circle for a solid fill and as a rectangle for an image
    // fill, which matches combo items 0 and 1.
    EXPECT_EQ(l.ShapeFromCombo(), c.fromCombo);
  }
}

// The mouse mode picks the tool. Clone shows its transparency 180 on 0..255, smudge uses 0..100 at
// 15, and pixelize uses 1..30 at 10. Blur and warp leave the slider off at 0..255 and 255, and
// warp also disables the shape combo.
TEST(BrushPropsLogic, RetouchAndCloneToolsAreChosenByTheMouseMode) {
  struct Case {
    TVXMouseInteractItems mode;
    TVXRetouchMode retouch;
    int trackbarMode, min, max, position;
    bool shapeEnabled;
  };
  const Case cases[] = {
      {miCloneTool, vxrmSmudge, vxtbOpacity, 0, 255, 180, true},
      {miRetouchTool, vxrmSmudge, vxtbSmudge, 0, 100, 15, true},
      {miRetouchTool, vxrmPixelize, vxtbPixelize, 1, 30, 10, true},
      // Modes whose setting the tool does not have keep the slider off.
      {miRetouchTool, vxrmBlur, vxtbNone, 0, 255, 255, true},
      {miRetouchTool, vxrmWarp, vxtbNone, 0, 255, 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.retouch));
    TVexiloView view;
    view.SetMouseInteractGeneral(TVXMouseInteract{c.mode});
    // ChooseTool returns a reference to one of the view's own tools, so the rows compare addresses
    // instead of copies.
    TVXCursorToolInteraction& tool = TVXBrushPropsLogic::ChooseTool(view);
    EXPECT_EQ(&tool, c.mode == miCloneTool ? static_cast<TVXCursorToolInteraction*>(view.CloneTool())
                                           : view.RetouchTool());
    // The retouch mode and the clone transparency are set after ChooseTool and before Load, so
    // they reach the controls only through Load.
    view.RetouchTool()->SetRetouchMode(c.retouch);
    view.CloneTool()->SetTransparency(180);
    TVXBrushPropsLogic l(&view);
    l.Load();
    // Neither tool is the brush, so its colour, gradient and rotate controls stay off and the
    // shape combo gets the two-item tag.
    EXPECT_FALSE(l.LoadedFromBrush());
    EXPECT_FALSE(l.btnBrushColor.Enabled);
    EXPECT_FALSE(l.cmbGradient.Enabled);
    EXPECT_FALSE(l.updRotate.Enabled);
    EXPECT_EQ(l.cmbBrushShape.Tag, 1);
    EXPECT_EQ(l.cmbBrushShape.Enabled, c.shapeEnabled);
    EXPECT_EQ(l.TrackbarMode(), c.trackbarMode);
    EXPECT_EQ(l.Trackbar.Enabled, c.trackbarMode != vxtbNone);
    EXPECT_EQ(l.Trackbar.Min, c.min);
    EXPECT_EQ(l.Trackbar.Max, c.max);
    EXPECT_EQ(l.Trackbar.Position, c.position);
  }
}

// The brush size of 20 fills both edits and the link starts checked. An edit made before Activate
// returns false and is not copied to the other side.
TEST(BrushPropsLogic, ChangesOnlyAfterActivationAndTheLockLink) {
  TVexiloView view;
  view.BrushTool()->SetBrushSize(20);
  TVXBrushPropsLogic l(&view);
  l.Load();
  ASSERT_TRUE(l.chkLink.Checked);
  l.updBrushWidth.SetPosition(40);
  EXPECT_FALSE(l.ControlChange(bpcBrushWidth)) << "before the first activation changes are ignored";
  EXPECT_EQ(l.updBrushHeight.Position, 20);

  l.Activate();
  struct Step {
    bool locked;
    TVXBrushPropsControl sender;
    int width, height;  // typed into the sender
    int expectWidth, expectHeight;
  };
  // Each step types both sides, then reports one sender. With the link checked, the sender's side
  // is copied to the other: width 40 gives height 40, and height 70 gives width 70. Checking the
  // link itself copies width 15 to the height. A feathering sender, or an unchecked link, leaves
  // 15x90 and 33x90 as typed.
  const Step steps[] = {
      {true, bpcBrushWidth, 40, 20, 40, 40},
      {true, bpcBrushHeight, 40, 70, 70, 70},
      {true, bpcLink, 15, 90, 15, 15},
      {true, bpcFeathering, 15, 90, 15, 90},
      {false, bpcBrushWidth, 33, 90, 33, 90},
      {true, bpcBrushWidth, 1000, 5, 1000, 1000},
  };
  for (const Step& s : steps) {
    l.chkLink.Checked = s.locked;
    l.updBrushWidth.SetPosition(s.width);
    l.updBrushHeight.SetPosition(s.height);
    EXPECT_TRUE(l.ControlChange(s.sender));
    EXPECT_EQ(l.updBrushWidth.Position, s.expectWidth);
    EXPECT_EQ(l.updBrushHeight.Position, s.expectHeight);
  }

  // The second colour is offered while a gradient is chosen.
  l.cmbGradient.ItemIndex = 4;
  // ControlChange on the gradient list is what enables or disables the second colour. Setting
  // ItemIndex alone does not.
  l.ControlChange(bpcGradient);
  EXPECT_TRUE(l.btnBrushColor2.Enabled);
  l.cmbGradient.ItemIndex = 0;
  l.ControlChange(bpcGradient);
  EXPECT_FALSE(l.btnBrushColor2.Enabled);
}

// On a solid fill, gradient item 3 turns the brush into a gradient fill with gpgHorzCenter. Item 0
// on a gradient fill makes it solid with gpgNone. On a spray fill the list is off, so item 5 is
// not applied and the brush keeps its default gpgVertical.
TEST(BrushPropsLogic, GradientItemSwitchesBetweenSolidAndGradientFills) {
  struct Case {
    TVXBrushFill fill;
    int item;
    TVXBrushFill fillAfter;
    TVXGDIPlusGradient gradientAfter;
  };
  const Case cases[] = {
      {vxbfSolid, 3, vxbfGradient, gpgHorzCenter},
      {vxbfSolid, 0, vxbfSolid, gpgNone},
      {vxbfGradient, 0, vxbfSolid, gpgNone},
      {vxbfGradient, 16, vxbfGradient, gpgBottomRight},
      // The list is off for other fills: the brush keeps its gradient.
      {vxbfSpray, 5, vxbfSpray, gpgVertical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fill) << " item " << c.item);
    TVexiloView view;
    TVXBrushToolInteraction& b = *view.BrushTool();
    b.SetBrushFill(c.fill);
    b.SetBrushColor(clBlue);
    b.SetBrushColor2(clLime);
    TVXBrushPropsLogic l(&view);
    l.Load();
    l.Activate();
    l.cmbGradient.ItemIndex = c.item;
    l.ControlChange(bpcGradient);
    // Apply(false) writes the dialog back to the brush alone, as the ApplyAll test shows for the
    // other tools.
    l.Apply(false);
    EXPECT_EQ(b.BrushFill(), c.fillAfter);
    EXPECT_EQ(b.BrushGradient(), c.gradientAfter);
  }
}

// Load, Activate and Apply(true) with no edits must leave fill, gradient, second colour and size
// as they were. A gradient between two equal colours stays a gradient, and sizes beyond the edits'
// range, such as 4000x1500, survive untouched.
TEST(BrushPropsLogic, OkWithoutChangesKeepsTheBrush) {
  struct Case {
    TVXBrushFill fill;
    TColor color2;
    int width, height;
  };
  const Case cases[] = {
      {vxbfGradient, clBlue, 30, 30},  // a gradient between equal colours stays a gradient
      {vxbfGradient, clLime, 30, 30},
      {vxbfSolid, clBlue, 2000, 2000},  // beyond the edits' range
      {vxbfSolid, clBlue, 4000, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fill) << " " << c.width << "x" << c.height);
    TVexiloView view;
    TVXBrushToolInteraction& b = *view.BrushTool();
    b.SetBrushFill(c.fill);
    b.SetBrushColor(clBlue);
    b.SetBrushColor2(c.color2);
    b.SetBrushGradient(gpgTopLeft);
    b.SetBrushWidth(c.width);
    b.SetBrushHeight(c.height);
    TVXBrushPropsLogic l(&view);
    l.Load();
    l.Activate();
    l.Apply(true);
    EXPECT_EQ(b.BrushFill(), c.fill);
    if (c.fill == vxbfGradient) {
      EXPECT_EQ(b.BrushGradient(), gpgTopLeft);
    }
    EXPECT_EQ(b.BrushColor2(), c.color2);
    EXPECT_EQ(b.BrushWidth(), c.width);
    EXPECT_EQ(b.BrushHeight(), c.height);
    // Apply(true) also hands the width to the clone tool, which must then equal the brush's
    // unchanged width.
    EXPECT_EQ(view.CloneTool()->BrushWidth(), c.width);

    // A size typed in is written as typed.
    l.updBrushWidth.SetPosition(700);
    // Once an edit is reported through ControlChange, its value is written even though the
    // untouched size was kept before.
    l.ControlChange(bpcBrushWidth);
    l.Apply(false);
    EXPECT_EQ(b.BrushWidth(), 700);
  }
}

// Apply reads the slider without Activate. An eraser slider of 40 gives EraserOpacity 0.4 and
// leaves transparency at 255, and a smart eraser slider of 30 gives tolerance 0.3.
TEST(BrushPropsLogic, SliderWritesTheSettingOfItsMode) {
  {
    TVexiloView view;
    TVXBrushToolInteraction& b = *view.BrushTool();
    b.SetBrushFill(vxbfEraser);
    TVXBrushPropsLogic l(&view);
    l.Load();
    l.Trackbar.SetPosition(40);
    l.Apply(false);
    EXPECT_DOUBLE_EQ(b.EraserOpacity(), 0.4);
    EXPECT_EQ(b.Transparency(), 255);
  }
  {
    TVexiloView view;
    TVXBrushToolInteraction& b = *view.BrushTool();
    b.SetBrushFill(vxbfSmartEraser);
    TVXBrushPropsLogic l(&view);
    l.Load();
    l.Trackbar.SetPosition(30);
    l.Apply(false);
    EXPECT_DOUBLE_EQ(b.ChromaKeyOptions().Tolerance, 0.3);
  }
  {
    TVexiloView view;
    view.SetMouseInteractGeneral(TVXMouseInteract{miRetouchTool});
    TVXRetouchToolInteraction& r = *view.RetouchTool();
    r.SetRetouchMode(vxrmPixelize);
    TVXBrushPropsLogic l(&view);
    l.Load();
    l.Trackbar.SetPosition(100);  // beyond the slider's range
    l.Apply(false);
    // The slider's maximum of 30 caps the pixelize block size, so a position of 100 writes 30.
    EXPECT_EQ(r.PixelizeBlockSize(), 30);
  }
}

// The link is unchecked before the edits, so the height of 32 is kept. With all set, every tool
// gets a rectangle, 64x32 and feathering 7; without it, only the tool whose IsBrushTool is true
// does.
TEST(BrushPropsLogic, ApplyAllGivesEveryToolTheShapeSizeAndFeathering) {
  for (const bool all : {true, false}) {
    SCOPED_TRACE(all);
    TVexiloView view;
    TVXBrushPropsLogic l(&view);
    l.Load();
    l.Activate();
    l.cmbBrushShape.ItemIndex = 1;
    l.chkLink.Checked = false;
    l.updBrushWidth.SetPosition(64);
    l.updBrushHeight.SetPosition(32);
    l.updFeathering.SetPosition(7);
    l.ControlChange(bpcFeathering);
    l.Apply(all);
    for (TVXCursorToolInteraction* t : std::initializer_list<TVXCursorToolInteraction*>{
             view.BrushTool(), view.RetouchTool(), view.CloneTool()}) {
      const bool expected = all || t->IsBrushTool();
      EXPECT_EQ(t->BrushShape() == vxcsRectangle, expected);
      EXPECT_EQ(t->BrushWidth() == 64 && t->BrushHeight() == 32, expected);
      EXPECT_EQ(t->Feathering() == 7, expected);
    }
  }
}

// A gradient and a second colour chosen in the dialog do not change what BuildPreview draws: it
// stays pure red until Apply makes the fill a gradient. After that, the blend gives more than two
// opaque colours.
TEST(BrushPropsLogic, PreviewOfASolidBrushShowsNoGradientUntilApplied) {
  TVexiloView view;
  TVXBrushToolInteraction& b = *view.BrushTool();
  b.SetBrushFill(vxbfSolid);
  b.SetBrushShape(vxcsRectangle);
  b.SetBrushSize(24);
  b.SetBrushColor(clRed);
  TVXBrushPropsLogic l(&view);
  l.Load();
  l.Activate();
  l.cmbGradient.ItemIndex = int(gpgHorizontal);
  l.ControlChange(bpcGradient);
  l.btnBrushColor2.Color = clBlue;
  l.ControlChange(bpcBrushColor2);
  auto before = l.BuildPreview();
  EXPECT_EQ(OpaqueColors(*before), std::set<TColor>{clRed});

  l.Apply(false);
  ASSERT_EQ(b.BrushFill(), vxbfGradient);
  auto after = l.BuildPreview();
  EXPECT_GT(OpaqueColors(*after).size(), 2u);
}

// The dialog edits its own BrushImage, and the tool's image stays empty until Apply. Apply then
// copies the pixels, including alpha 128, into the same bitmap object the tool already held.
TEST(BrushPropsLogic, ApplyWritesTheImageInPlaceAndNothingBefore) {
  TVexiloView view;
  TVXBrushToolInteraction& b = *view.BrushTool();
  b.SetBrushFill(vxbfImage);
  TVXBitmap* held = b.BrushImage();
  TVXBrushPropsLogic l(&view);
  l.Load();
  ASSERT_TRUE(l.BrushImage().Allocate(5, 3, clGreen, 128));
  // Nothing reaches the tool before Apply.
  EXPECT_EQ(b.BrushImage()->Width(), 0);
  l.Apply(false);
  EXPECT_EQ(b.BrushImage(), held);
  EXPECT_EQ(b.BrushImage()->Width(), 5);
  EXPECT_EQ(b.BrushImage()->Alpha(2, 1), 128);
}

// With no dialog installed, BrushShowPropertiesDialog returns false. An installed callback
// receives the view and the all flag, and its return value becomes the result.
TEST(BrushPropsDialogHook, TheViewReachesTheInstalledDialog) {
  TVexiloView view;
  EXPECT_FALSE(view.BrushShowPropertiesDialog(true)) << "headless: no dialog";
  TVexiloView* seen = nullptr;
  bool seenAll = false;
  VXSetBrushPropertiesDialog([&](TVexiloView& v, bool all) {
    seen = &v;
    seenAll = all;
    return all;
  });
  EXPECT_TRUE(view.BrushShowPropertiesDialog(true));
  EXPECT_EQ(seen, &view);
  EXPECT_TRUE(seenAll);
  EXPECT_FALSE(view.BrushShowPropertiesDialog(false));
  // The hook is global, so it is cleared before the test ends and later tests find no dialog.
  VXSetBrushPropertiesDialog(nullptr);
  EXPECT_FALSE(view.BrushShowPropertiesDialog(true));
}

// A null view is refused at construction with EVXException.
TEST(BrushPropsLogic, NeedsAView) { EXPECT_THROW(TVXBrushPropsLogic(nullptr), EVXException); }

}  // namespace
}  // namespace vexilo
