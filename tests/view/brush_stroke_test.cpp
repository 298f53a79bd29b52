// Brush strokes on a view in a headless window: what a press, drag and release
// of the mouse or the pen leave in the image and on the screen, the paint
// modes, snapping, the commit cases, cancelling, and input at the ends of int.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/vx_exception.h"
#include "image/vx_bitmap.h"
#include "proc/vexilo_proc.h"
#include "tests/view/render_fixture.h"
#include "tools/vx_brush_tool.h"

namespace vexilo {
namespace {

using testing::RGBOf;
using testing::TRenderView;

// Compositing at full alpha may end one step short of the colour (its
// interpolation divides by 256).
bool Near(TRGB a, TRGB b) { return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1; }

// A 160 x 120 image shown 1 : 1 in a window of its size, so that client and
// image coordinates agree; the brush is on.
struct BrushStroke : ::testing::Test {
  TRenderView w{160, 120};
  TVexiloView& view = w.view;
  TVXBrushToolInteraction* brush = nullptr;
  std::vector<TVXUserInteractionEvent> events;

  BrushStroke() {
    view.SetBackground(clBlue);
    Canvas(clBlack);
    view.SetMouseInteract(TVXMouseInteract{miBrushTool});
    brush = view.BrushTool();
    brush->SetBrushColor(clRed);
    brush->SetBrushSize(10);
    view.OnUserInteraction = [this](TVXView*, TVXUserInteractionEvent e, int) { events.push_back(e); };
    w.Show();
  }
  void Canvas(TColor c) {
    view.VXBitmap()->FreeImage(true);
    view.VXBitmap()->Allocate(160, 120, c, 255);
    view.Update();
  }
  TVXBitmap& Image() { return *view.VXBitmap(); }
  TRGB Px(int x, int y) { return Image().Pixels(x, y); }
  int Alpha(int x, int y) {
    const TVXBitmap* a = Image().AlphaChannelOpt();
    return a ? a->ScanLine(y)[x] : 255;
  }
  // A drag of the mouse through the points, pressed at the first and
  // released at the last.
  void Drag(std::vector<TPoint> pts, TMouseButton b = mbLeft, TShiftState shift = {}) {
    w.host.MouseDown(b, shift, pts.front().X, pts.front().Y);
    for (size_t i = 1; i < pts.size(); ++i) w.host.MouseMove(shift, pts[i].X, pts[i].Y);
    w.host.MouseUp(b, shift, pts.back().X, pts.back().Y);
    w.host.ProcessMessages();
  }
  // Columns of row y whose red channel is at least 128.
  std::vector<int> RedColumns(int y) {
    std::vector<int> xs;
    for (int x = 0; x < Image().Width(); ++x)
      if (Px(x, y).r >= 128) xs.push_back(x);
    return xs;
  }
  std::unique_ptr<TVXBitmap> Copy() { return std::make_unique<TVXBitmap>(&Image()); }
  bool SameAs(const TVXBitmap& b) {
    return testing::CountDifferences(Image(), b, Rect(0, 0, Image().Width(), Image().Height())) == 0;
  }
};

TEST_F(BrushStroke, ClickLaysOneDabCommittedOnRelease) {
  brush->SetAntiAlias(false);
  w.host.MouseDown(mbLeft, {}, 50, 40);
  EXPECT_TRUE(brush->Active());
  EXPECT_TRUE(brush->HasStrokeOverlay());
  EXPECT_EQ(Px(50, 40), RGBOf(clBlack)) << "nothing reaches the image before the release";
  w.host.ProcessMessages();
  EXPECT_TRUE(Near(w.Screen(50, 40), RGBOf(clRed))) << "the screen shows the stroke while it is drawn";
  w.host.MouseUp(mbLeft, {}, 50, 40);
  w.host.ProcessMessages();
  EXPECT_FALSE(brush->Active());
  EXPECT_FALSE(brush->HasStrokeOverlay());
  // A 10 px disc whose box starts at 50 - 10 div 2.
  EXPECT_EQ(RedColumns(40), (std::vector<int>{45, 46, 47, 48, 49, 50, 51, 52, 53, 54}));
  EXPECT_EQ(Px(50, 35), RGBOf(clRed));
  EXPECT_EQ(Px(50, 34), RGBOf(clBlack));
  EXPECT_EQ(events, (std::vector<TVXUserInteractionEvent>{vxiPaintStart, vxiPaintEnd}));
  EXPECT_TRUE(Near(w.Screen(50, 40), RGBOf(clRed)));
  // One undo step, holding the image from before the dab.
  TVexiloProc* proc = view.Proc();
  ASSERT_EQ(proc->UndoCount(), 1);
  EXPECT_EQ(proc->UndoCaptions(0), "Paint Brush");
  TVXUndoSource source;
  int operation = 0;
  ASSERT_TRUE(proc->GetUndoInfo(0, source, operation));
  EXPECT_EQ(source, vxuImage);
  EXPECT_EQ(operation, 127);
  proc->Undo(true);
  EXPECT_EQ(Px(50, 40), RGBOf(clBlack));
}

TEST_F(BrushStroke, UndoStepsFollowTheSettings) {
  struct Case {
    bool autoUndo, layerOption;
    int steps;
  };
  for (const Case& c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
    view.Proc()->ClearAllUndo();
    view.Proc()->SetAutoUndo(c.autoUndo);
    view.SetLayerOptions(c.layerOption ? TVXLayerOptions{loAutoUndoChangesByUser} : TVXLayerOptions{});
    Drag({{30, 30}, {60, 30}});
    EXPECT_EQ(view.Proc()->UndoCount(), c.steps) << c.autoUndo << c.layerOption;
  }
}

TEST_F(BrushStroke, MoveLaysOneDabPerPixelOfTheLongerAxis) {
  brush->SetBrushSize(1);
  struct Case {
    TPoint from, to;
    int row;
    std::vector<int> columns;
  };
  std::vector<int> hundred;
  for (int x = 20; x <= 120; ++x) hundred.push_back(x);
  const Case cases[] = {
      {{20, 50}, {120, 50}, 50, hundred},
      {{120, 60}, {20, 60}, 60, hundred},
      // A shallow diagonal: one dab per column, rows by rounding half to even.
      {{10, 10}, {14, 12}, 11, {12}},
  };
  for (const Case& c : cases) {
    Canvas(clBlack);
    events.clear();
    Drag({c.from, c.to});
    EXPECT_EQ(RedColumns(c.row), c.columns) << c.from.X << "," << c.from.Y;
    EXPECT_EQ(events, (std::vector<TVXUserInteractionEvent>{vxiPaintStart, vxiPainting, vxiPaintEnd}));
  }
  // i = 2 of 4 on a rise of 2: 1 exactly; i = 1 and 3: 0.5 and 1.5 round to 0 and 2.
  EXPECT_EQ(RedColumns(10), (std::vector<int>{10, 11}));
  EXPECT_EQ(RedColumns(12), (std::vector<int>{13, 14}));
}

TEST_F(BrushStroke, ShiftSnapsToAGridThroughTheStart) {
  brush->SetBrushSize(1);  // the grid is at least 10 pixels
  struct Case {
    TShiftState shift;
    TVXShiftLocks lock;
    int last;  // the last column painted when dragging from 23 to 47
  };
  const Case cases[] = {
      {{}, {}, 47},
      {{ssShift}, {}, 53},  // 10 * Round(4.7) + 3
      {{}, {vxssShift_MoveSnapping}, 53},
      {{}, {vxssShift_FastMove}, 47},
  };
  for (const Case& c : cases) {
    Canvas(clBlack);
    view.SetShiftKeyLock(c.lock);
    Drag({{23, 40}, {47, 40}}, mbLeft, c.shift);
    const std::vector<int> cols = RedColumns(40);
    ASSERT_FALSE(cols.empty());
    EXPECT_EQ(cols.front(), 23);
    EXPECT_EQ(cols.back(), c.last);
  }
  view.SetShiftKeyLock({});
  // A 20 px brush snaps on a grid of 20.
  Canvas(clBlack);
  brush->SetBrushSize(20);
  brush->SetAntiAlias(false);
  Drag({{40, 60}, {69, 60}}, mbLeft, {ssShift});
  EXPECT_EQ(RedColumns(60).back(), 40 + 20 + 20 / 2 - 1) << "the last dab is centred on 60";
}

TEST_F(BrushStroke, TransparencyIsAppliedOnceToTheWholeStroke) {
  Canvas(clWhite);
  brush->SetBrushColor(clBlack);
  brush->SetBrushSize(20);
  brush->SetAntiAlias(false);
  brush->SetTransparency(128);
  // Back over itself: the overlapping part must be no darker.
  Drag({{30, 60}, {120, 60}, {40, 60}, {100, 62}});
  const int mid = Px(80, 60).r;
  EXPECT_NEAR(mid, 127, 1);
  for (int x = 35; x <= 115; ++x) EXPECT_EQ(Px(x, 60).r, mid) << x;
  EXPECT_EQ(Px(5, 60), RGBOf(clWhite));
}

TEST_F(BrushStroke, EraserLowersAlphaAndLaysItsColour) {
  brush->SetRightButtonEraser(enTrue);
  brush->SetAntiAlias(false);
  struct Case {
    TColor eraserColor;
    TRGB colour;  // of the erased pixels
  };
  const Case cases[] = {
      {clNone, RGBOf(clRed)},      // only the alpha goes
      {clDefault, RGBOf(clBlue)},  // the view's background is laid over
      {clLime, RGBOf(clLime)},
  };
  for (const Case& c : cases) {
    Canvas(clRed);
    events.clear();
    brush->SetEraserColor(c.eraserColor);
    Drag({{40, 50}, {90, 50}}, mbRight);
    EXPECT_EQ(Alpha(60, 50), 0);
    EXPECT_TRUE(Near(Px(60, 50), c.colour));
    EXPECT_EQ(Alpha(60, 30), 255);
    EXPECT_EQ(Px(60, 30), RGBOf(clRed));
    EXPECT_FALSE(brush->TemporaryEraseMode());
    EXPECT_EQ(events, (std::vector<TVXUserInteractionEvent>{vxiPaintStart, vxiPainting, vxiPaintEnd}));
    EXPECT_EQ(view.Proc()->UndoCaptions(0), "Eraser");
  }
  // Half strength: half the alpha, half the colour.
  Canvas(clRed);
  brush->SetEraserColor(clDefault);
  brush->SetEraserOpacity(0.5);
  Drag({{40, 50}, {90, 50}}, mbRight);
  EXPECT_NEAR(Alpha(60, 50), 128, 1);
  EXPECT_NEAR(Px(60, 50).b, 128, 1);
}

TEST_F(BrushStroke, EscapeCancelsAndLeavesTheImage) {
  Canvas(clBlack);
  const auto before = Copy();
  w.host.MouseDown(mbLeft, {}, 40, 40);
  w.host.MouseMove({}, 80, 40);
  w.host.ProcessMessages();
  EXPECT_TRUE(Near(w.Screen(60, 40), RGBOf(clRed)));
  w.host.KeyDown(VK_ESCAPE, {});
  w.host.ProcessMessages();
  EXPECT_EQ(events.back(), vxiPaintCanceled);
  EXPECT_FALSE(brush->HasStrokeOverlay());
  EXPECT_EQ(w.Screen(60, 40), RGBOf(clBlack)) << "the stroke is gone from the screen";
  // The rest of the drag paints nothing.
  w.host.MouseMove({}, 100, 60);
  w.host.MouseUp(mbLeft, {}, 100, 60);
  w.host.ProcessMessages();
  EXPECT_TRUE(SameAs(*before));
  EXPECT_EQ(events.back(), vxiPaintCanceled) << "nothing is committed after a cancel";
}

TEST_F(BrushStroke, PaintModes) {
  brush->SetAntiAlias(false);
  struct Case {
    TVXPaintMode mode;
    bool farEndPainted;
  };
  for (const Case& c : {Case{vxpmStamp, false}, Case{vxpmDiscrete, true}, Case{vxpmContinuous, true}}) {
    Canvas(clBlack);
    view.Proc()->ClearAllUndo();
    brush->SetPaintMode(c.mode);
    w.host.MouseDown(mbLeft, {}, 30, 40);
    // Discrete and stamp dabs are committed at once.
    EXPECT_EQ(Px(30, 40) == RGBOf(clRed), c.mode != vxpmContinuous) << c.mode;
    w.host.MouseMove({}, 100, 40);
    w.host.MouseUp(mbLeft, {}, 100, 40);
    EXPECT_EQ(Px(30, 40), RGBOf(clRed)) << c.mode;
    EXPECT_EQ(Px(100, 40) == RGBOf(clRed), c.farEndPainted) << c.mode;
    // One press, drag and release is one undo step, whatever the mode.
    EXPECT_EQ(view.Proc()->UndoCount(), 1) << c.mode;
    EXPECT_TRUE(view.Proc()->AutoUndo());
  }
}

TEST_F(BrushStroke, APressThatStartsNoStrokePaintsNothingOnItsDrag) {
  brush->SetRightButtonEraser(enFalse);
  Drag({{20, 20}, {40, 20}});
  const auto before = Copy();
  events.clear();
  w.host.MouseDown(mbRight, {}, 100, 80);
  EXPECT_FALSE(brush->HasStrokeOverlay());
  EXPECT_TRUE(w.host.HasCapture()) << "the view keeps the mouse";
  w.host.MouseMove({}, 130, 90);
  w.host.MouseUp(mbRight, {}, 130, 90);
  w.host.ProcessMessages();
  EXPECT_TRUE(SameAs(*before));
  EXPECT_TRUE(events.empty());
  // The next left drag paints as usual.
  Drag({{100, 100}, {120, 100}});
  EXPECT_EQ(Px(110, 100), RGBOf(clRed));
}

TEST_F(BrushStroke, RightPressReturnsFalseWithoutTheEraser) {
  brush->SetRightButtonEraser(enFalse);
  EXPECT_FALSE(brush->MouseDownExclusive(mbRight, {}, 50, 50));
  brush->SetRightButtonEraser(enTrue);
  EXPECT_TRUE(brush->MouseDownExclusive(mbRight, {}, 50, 50));
  EXPECT_TRUE(brush->TemporaryEraseMode());
  brush->MouseUpExclusive(mbRight, {}, 50, 50);
}

TEST_F(BrushStroke, PenBarrelButtonMidStrokeRestartsTheStrokeErasing) {
  brush->SetAntiAlias(false);
  brush->SetEraserColor(clNone);
  brush->Stylonote(vxpeDown, mbLeft, {}, 20, 50, 1024);
  brush->Stylonote(vxpeMove, mbLeft, {}, 60, 50, 1024);
  EXPECT_EQ(Px(40, 50), RGBOf(clBlack));
  brush->Stylonote(vxpeMove, mbRight, {}, 60, 50, 1024);
  // The painted part is committed; the same position starts the erasing stroke.
  EXPECT_EQ(Px(40, 50), RGBOf(clRed));
  EXPECT_TRUE(brush->TemporaryEraseMode());
  EXPECT_TRUE(brush->Active());
  brush->Stylonote(vxpeMove, mbRight, {}, 100, 50, 1024);
  brush->Stylonote(vxpeUp, mbRight, {}, 100, 50, 1024);
  EXPECT_EQ(Alpha(40, 50), 255);
  EXPECT_EQ(Alpha(80, 50), 0);
  EXPECT_EQ(Alpha(56, 50), 0) << "the erasing stroke starts where the pen was";
  EXPECT_EQ(events, (std::vector<TVXUserInteractionEvent>{vxiPaintStart, vxiPainting, vxiPaintEnd, vxiPaintStart,
                                                          vxiPainting, vxiPaintEnd}));
}

TEST_F(BrushStroke, PenMovesRepaintOnlyTheirDabs) {
  brush->Stylonote(vxpeDown, mbLeft, {}, 20, 50, 1024);
  w.host.ProcessMessages();
  brush->Stylonote(vxpeMove, mbLeft, {}, 30, 50, 1024);
  const TRect d = w.host.Damage();
  EXPECT_EQ(d, Rect(15, 45, 35, 55)) << "both dabs, flushed after the pen call";
  EXPECT_EQ(view.PendingInvalidateRect(), TRect{});
  w.host.ProcessMessages();
  EXPECT_TRUE(Near(w.Screen(30, 50), RGBOf(clRed)));
  brush->Stylonote(vxpeUp, mbLeft, {}, 30, 50, 1024);
}

TEST_F(BrushStroke, PublicCallsAtTheEndsOfIntStayNearTheImage) {
  const int far[] = {INT_MIN, -100000, -1, 0, 159, 100000, INT_MAX};
  for (int x : far) {
    for (int y : {INT_MIN, 60, INT_MAX}) {
      Canvas(clBlack);
      brush->StartPainting(x, y);
      const TVXBitmap* ov = brush->StrokeOverlay();
      ASSERT_NE(ov, nullptr);
      brush->AddToPainting(x < 80 ? INT_MAX : INT_MIN, y < 60 ? INT_MAX : INT_MIN);
      brush->AddToPainting(80, 60);
      ASSERT_NE(brush->StrokeOverlay(), nullptr);
      // The overlay never grows beyond the image and a dab with its margins.
      EXPECT_LE(brush->StrokeOverlay()->Width(), 160 + 4 * 10 + 2 * 30) << x << "," << y;
      EXPECT_LE(brush->StrokeOverlay()->Height(), 120 + 4 * 10 + 2 * 30) << x << "," << y;
      brush->EndPainting();
      EXPECT_EQ(Px(80, 60), RGBOf(clRed)) << x << "," << y;
      EXPECT_EQ(Image().Width(), 160);
    }
  }
  EXPECT_TRUE(events.empty()) << "the public calls raise no events";
}

TEST_F(BrushStroke, ZoomedViewPaintsUnderThePointer) {
  view.SetZoom(250);
  w.Show();
  const int bx = view.XScr2Bmp(70), by = view.YScr2Bmp(50);
  w.host.MouseDown(mbLeft, {}, 70, 50);
  w.host.MouseMove({}, 90, 50);
  w.host.ProcessMessages();
  EXPECT_TRUE(Near(w.Screen(70, 50), RGBOf(clRed)));
  EXPECT_TRUE(Near(w.Screen(90, 50), RGBOf(clRed)));
  EXPECT_EQ(w.Screen(70, 5), RGBOf(clBlack)) << "two brush heights above, on screen";
  w.host.MouseUp(mbLeft, {}, 90, 50);
  EXPECT_EQ(Px(bx, by), RGBOf(clRed));
  EXPECT_EQ(Px(view.XScr2Bmp(90), by), RGBOf(clRed));
  EXPECT_EQ(Px(bx, by - 10), RGBOf(clBlack));
}

TEST_F(BrushStroke, FeatheringSoftensTheCommittedEdge) {
  brush->SetBrushSize(20);
  brush->SetAntiAlias(false);
  brush->SetFeathering(6);
  Drag({{40, 60}, {120, 60}});
  EXPECT_EQ(Px(80, 60), RGBOf(clRed)) << "the middle stays solid";
  // Across the edge the red falls off over several rows instead of at once.
  int partial = 0;
  for (int y = 45; y <= 55; ++y) partial += Px(80, y).r > 0 && Px(80, y).r < 250;
  EXPECT_GE(partial, 3);
  EXPECT_EQ(Px(80, 40), RGBOf(clBlack));
}

TEST_F(BrushStroke, CommitKeepsThePixelFormat) {
  Image().SetPixelFormat(vx8g);
  brush->SetBrushColor(clWhite);
  Drag({{40, 40}, {60, 40}});
  EXPECT_EQ(Image().PixelFormat(), vx8g);
  EXPECT_EQ(Px(50, 40), RGBOf(clWhite));
  EXPECT_FALSE(brush->OwnChanges());
}

TEST_F(BrushStroke, ImageFillWithoutImageLaysNothing) {
  brush->SetBrushFill(vxbfImage);
  const auto before = Copy();
  Drag({{40, 40}, {60, 40}});
  EXPECT_TRUE(SameAs(*before));
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace vexilo
