// The brush under the pen and the mouse: pressure formulas, the pressure
// intake with its tip-cache quantum, the pen's second button, telling the pen
// from the mouse messages made of it (on the headless host's clock), the
// mouse eraser, and the brush outline the view shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "tools/vx_brush_tool.h"
#include "tools/vx_user_interaction_list.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

using Log = std::vector<std::string>;

// A brush whose stroke steps are written down instead of painted, and whose
// cached tip a test can plant.
class TStrokeRecorder : public TVXBrushToolInteraction {
 public:
  TStrokeRecorder(TVexiloView* view, Log* log) : TVXBrushToolInteraction(view), fLog(log) {}
  void PlantTip() { fBrushTempSrc = std::make_unique<TVXBitmap>(); }

 protected:
  bool DoStrokeStart(TMouseButton Button, TShiftState, int X, int Y) override {
    fLog->push_back(std::string("start ") + (Button == mbLeft ? "L" : Button == mbRight ? "R" : "M") +
                    (fTemporaryEraseMode ? " erase " : " paint ") + std::to_string(X) + "," + std::to_string(Y));
    return true;
  }
  bool DoStrokeMove(TShiftState, int X, int Y, bool) override {
    fLog->push_back("move " + std::to_string(X) + "," + std::to_string(Y));
    return true;
  }
  bool DoStrokeEnd() override {
    fLog->push_back("end");
    TVXBrushToolInteraction::DoStrokeEnd();
    return true;
  }

 private:
  Log* fLog;
};

struct BrushPen : ::testing::Test {
  TVXHeadlessHost host{200, 150};
  TVexiloView view;
  Log log;
  TStrokeRecorder* brush = nullptr;

  BrushPen() {
    view.AttachHost(&host);
    brush = static_cast<TStrokeRecorder*>(
        view.UserInteractions()->Add(std::make_unique<TStrokeRecorder>(&view, &log)));
    brush->SetEnabled(true);
  }
  void Pen(TVXStylonoteType e, int pressure, TShiftState shift = {}, TMouseButton b = mbLeft) {
    brush->Stylonote(e, b, shift, 10, 20, pressure);
  }
  Log Take() { return std::exchange(log, {}); }
};

TEST_F(BrushPen, PressureScalesSizeAndOpacity) {
  brush->SetBrushSize(50);
  brush->PenEffects()->SetBrushSizeStrength(0.9);
  brush->PenEffects()->SetBrushSizeEnabled(enTrue);
  // Opacity with the default strength 0.9; 1.33 makes 770 and more opaque.
  struct Case {
    int pressure, size;
    double opacity;
  };
  const Case cases[] = {
      {1024, 50, 1.0},    {770, 39, 1.0},     {769, 39, 0.998919}, {512, 28, 0.6985},
      {256, 16, 0.39925}, {0, 5, 0.1},
  };
  for (const Case& c : cases) {
    Pen(vxpeDown, c.pressure);
    EXPECT_EQ(brush->CurrentBrushSizeX(), c.size) << c.pressure;
    EXPECT_EQ(brush->CurrentBrushSizeY(), c.size) << c.pressure;
    EXPECT_NEAR(brush->CurrentOpacity(), c.opacity, 5e-7) << c.pressure;
    EXPECT_LE(brush->CurrentOpacity(), 1.0);
  }
  Pen(vxpeDown, 769);
  EXPECT_LT(brush->CurrentOpacity(), 1.0);
  Pen(vxpeDown, 770);
  EXPECT_EQ(brush->CurrentOpacity(), 1.0);

  // Half pressure on a 50-pixel brush is 27.5 exactly, and rounds to even.
  Pen(vxpeDown, 512);
  EXPECT_EQ(brush->CurrentBrushSizeX(), 28);
  // A brush of one pixel never shrinks below one; the height follows its own side.
  brush->SetBrushSize(10030);
  Pen(vxpeDown, 0);
  EXPECT_EQ(brush->CurrentBrushSizeX(), 1);
  EXPECT_EQ(brush->CurrentBrushSizeY(), 3);
}

TEST_F(BrushPen, PressureCountsOnlyWhereItsEffectIsOn) {
  struct Case {
    TVXEnabled size, opacity;
    TShiftState shift;
    int sizePressure, opacPressure;
  };
  const Case cases[] = {
      {enAuto, enTrue, {}, 1024, 300},
      {enAuto, enTrue, {ssAlt}, 300, 300},
      {enTrue, enAuto, {}, 300, 1024},
      {enTrue, enAuto, {ssCtrl}, 300, 300},
      {enFalse, enFalse, {ssCtrl, ssAlt}, 1024, 1024},
      {enAuto, enAuto, {ssShift}, 1024, 1024},
  };
  for (const Case& c : cases) {
    brush->PenEffects()->SetBrushSizeEnabled(c.size);
    brush->PenEffects()->SetOpacityEnabled(c.opacity);
    Pen(vxpeDown, 300, c.shift);
    EXPECT_EQ(brush->PenCurrentSizePressure(), c.sizePressure);
    EXPECT_EQ(brush->PenCurrentOpacPressure(), c.opacPressure);
    EXPECT_TRUE(brush->PenMode());
  }
  // Lifting the pen keeps the pressures of the stroke.
  brush->PenEffects()->SetOpacityEnabled(enTrue);
  Pen(vxpeDown, 400);
  Pen(vxpeUp, 0);
  EXPECT_EQ(brush->PenCurrentOpacPressure(), 400);
}

TEST_F(BrushPen, CachedTipIsRebuiltOnlyWhenPressureMovesAQuantum) {
  // A 50-pixel brush: the size pressure counts in steps of 25 (half a
  // pixel), the opacity pressure in steps of ten.
  brush->SetBrushSize(50);
  struct Case {
    TVXEnabled size, opacity;
    TVXStylonoteType event;
    int from, to;
    bool kept;
  };
  const Case cases[] = {
      {enFalse, enTrue, vxpeMove, 1024, 1020, true},  {enFalse, enTrue, vxpeMove, 1020, 1019, false},
      {enTrue, enFalse, vxpeMove, 1024, 1000, true},  {enTrue, enFalse, vxpeMove, 1000, 999, false},
      {enTrue, enTrue, vxpeMove, 1024, 1020, true},   {enFalse, enTrue, vxpeUp, 1024, 100, true},
  };
  for (const Case& c : cases) {
    brush->PenEffects()->SetBrushSizeEnabled(c.size);
    brush->PenEffects()->SetOpacityEnabled(c.opacity);
    Pen(vxpeDown, c.from);
    brush->PlantTip();
    Pen(c.event, c.to);
    EXPECT_EQ(brush->HasCachedTip(), c.kept) << c.from << " -> " << c.to;
  }

}

TEST_F(BrushPen, SecondPenButtonErasesAndSwitchingItMidStrokeStartsANewStroke) {
  Pen(vxpeDown, 500);
  Pen(vxpeMove, 500);
  EXPECT_FALSE(brush->TemporaryEraseMode());
  Pen(vxpeMove, 500, {}, mbRight);
  EXPECT_TRUE(brush->TemporaryEraseMode());
  EXPECT_EQ(brush->EffectiveBrushFill(), vxbfEraser);
  Pen(vxpeMove, 500, {}, mbRight);
  Pen(vxpeUp, 0, {}, mbRight);
  EXPECT_EQ(Take(), (Log{"start L paint 10,20", "move 10,20", "end", "start L erase 10,20", "move 10,20",
                         "move 10,20", "end"}));

  // With both pressure effects off the second button paints.
  brush->PenEffects()->SetBrushSizeEnabled(enFalse);
  brush->PenEffects()->SetOpacityEnabled(enFalse);
  Pen(vxpeDown, 500, {}, mbRight);
  EXPECT_FALSE(brush->TemporaryEraseMode());
  EXPECT_EQ(Take(), (Log{"start L paint 10,20"}));
}

TEST_F(BrushPen, MouseMessagesOfThePenAreSwallowedFor333Ms) {
  brush->SetBrushSize(40);
  brush->PenEffects()->SetBrushSizeEnabled(enTrue);
  Pen(vxpeDown, 100);
  Pen(vxpeUp, 0);
  Take();
  ASSERT_TRUE(brush->PenMode());
  EXPECT_EQ(brush->PenModeLast(), host.GetTickCount());

  // The mouse press Qt makes of the pen comes soon after: swallowed, and so
  // are moves and releases while the pen mode lasts.
  host.AdvanceClock(200);
  EXPECT_TRUE(brush->MouseDownExclusive(mbLeft, {}, 5, 5));
  EXPECT_TRUE(brush->MouseMoveExclusive({}, 6, 6, true));
  EXPECT_TRUE(brush->MouseUpExclusive(mbLeft, {}, 6, 6));
  EXPECT_TRUE(Take().empty());
  host.AdvanceClock(133);  // 333 ms: still the pen's
  EXPECT_TRUE(brush->MouseDownExclusive(mbLeft, {}, 5, 5));
  EXPECT_TRUE(Take().empty());

  // Later than that the mouse paints, at full size and opacity.
  host.AdvanceClock(67);
  EXPECT_TRUE(brush->MouseDownExclusive(mbLeft, {}, 5, 5));
  EXPECT_FALSE(brush->PenMode());
  EXPECT_EQ(brush->CurrentBrushSizeX(), 40);
  EXPECT_EQ(brush->CurrentOpacity(), 1.0);
  EXPECT_TRUE(brush->MouseMoveExclusive({}, 6, 6, true));
  EXPECT_TRUE(brush->MouseUpExclusive(mbLeft, {}, 6, 6));
  EXPECT_EQ(Take(), (Log{"start L paint 5,5", "move 6,6", "end"}));
  // The pen's pressures stay for its next stroke.
  EXPECT_EQ(brush->PenCurrentSizePressure(), 100);
}

TEST_F(BrushPen, RightMouseButtonErasesOnlyWhenAskedTo) {
  struct Case {
    TVXEnabled rightEraser;
    TMouseButton button;
    const char* want;
  };
  const Case cases[] = {
      {enTrue, mbRight, "start L erase 5,5"}, {enAuto, mbRight, "start R paint 5,5"},
      {enFalse, mbRight, "start R paint 5,5"}, {enTrue, mbLeft, "start L paint 5,5"},
      {enTrue, mbMiddle, "start M paint 5,5"},
  };
  for (const Case& c : cases) {
    brush->SetRightButtonEraser(c.rightEraser);
    brush->MouseDownExclusive(c.button, {}, 5, 5);
    brush->MouseUpExclusive(c.button, {}, 5, 5);
    EXPECT_EQ(Take(), (Log{c.want, "end"})) << int(c.rightEraser) << " " << int(c.button);
    // The end of the stroke ends the erasing.
    EXPECT_FALSE(brush->TemporaryEraseMode());
  }
}

TEST(BrushCursor, OutlineFollowsSizeShapeFillRotationAndEnabled) {
  TVexiloView view;
  view.SetAutoCursors(true);
  view.SetMouseInteractGeneral({miBrushTool});
  TVXBrushToolInteraction& b = *view.BrushTool();
  // The default shape with a plain fill is a circle.
  EXPECT_EQ(view.CurrZoneCursor(), vxcsCircle);
  EXPECT_EQ(view.CurrZoneCursorSize(), (TPoint{10, 10}));
  b.SetBrushSize(200030);
  EXPECT_EQ(view.CurrZoneCursorSize(), (TPoint{20, 30}));
  b.SetBrushShape(vxcsRoundRect);
  EXPECT_EQ(view.CurrZoneCursor(), vxcsRoundRect);
  // A plain 50 x 50 brush turned by 45 degrees: the square around its
  // rotated bounding box, 49 * sqrt(2) + 1 = 70.3.
  b.SetBrushSize(50);
  b.SetBrushRotate(45);
  EXPECT_EQ(view.CurrZoneCursorSize(), (TPoint{70, 70}));
  b.SetBrushRotate(0);

  // An image fill takes the image's size and a rectangle for the default shape.
  b.SetBrushShape(vxcsDefault);
  b.SetBrushFill(vxbfImage);
  EXPECT_EQ(view.CurrZoneCursor(), vxcsCircle);  // no image yet: a plain fill
  b.BrushImage()->Allocate(12, 7, vx24RGB);
  EXPECT_EQ(view.CurrZoneCursor(), vxcsRectangle);
  EXPECT_EQ(view.CurrZoneCursorSize(), (TPoint{12, 7}));
  // An image set in place of the first one moves the outline when it changes.
  b.SetBrushImage(std::make_unique<TVXBitmap>());
  EXPECT_EQ(view.CurrZoneCursorSize(), (TPoint{12, 7}));  // setting it refreshes nothing
  b.BrushImage()->Allocate(9, 5, vx24RGB);
  EXPECT_EQ(view.CurrZoneCursorSize(), (TPoint{9, 5}));
  // A colour change refreshes nothing.
  view.SetCurrentZoneCursor(vxcsCircle, 3, 3);
  b.SetBrushColor(255);
  EXPECT_EQ(view.CurrZoneCursorSize(), (TPoint{3, 3}));

  // Disabled with no other cursor tool on: the view's own outline (none).
  view.SetMouseInteractGeneral({miZoom});
  EXPECT_EQ(view.CurrZoneCursor(), vxcsDefault);
  b.SetBrushSize(30);
  EXPECT_EQ(view.CurrZoneCursor(), vxcsDefault);

  // Without automatic cursors the brush leaves the view's cursor alone.
  TVexiloView plain;
  plain.SetMouseInteractGeneral({miBrushTool});
  plain.BrushTool()->SetBrushSize(40);
  EXPECT_EQ(plain.CurrZoneCursor(), vxcsDefault);
}

TEST(BrushCursor, EnablingDropsTheStrokeBuffers) {
  TVexiloView view;
  Log log;
  auto* b = static_cast<TStrokeRecorder*>(view.UserInteractions()->Add(std::make_unique<TStrokeRecorder>(&view, &log)));
  b->SetEnabled(true);
  b->PlantTip();
  b->SetEnabled(true);  // unchanged: kept
  EXPECT_TRUE(b->HasCachedTip());
  b->SetEnabled(false);
  EXPECT_FALSE(b->HasCachedTip());
}

}  // namespace
}  // namespace vexilo
