/*
 * Tests the main form at its design size of 877 by 832 with a view on the left and a fixed-width
 * side panel on the right. They check where the controls sit, how the form sets up the view and
 * its brush, and the content and drawing of the flag list. They also check how anchors move
 * controls on resize, and how the canvas follows the view's client area. The canvas resize is a
 * posted message, so tests that change the size run the event loop before reading the canvas, and
 * read it beforehand to see the old state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include "app/auto_size_label.h"
#include "app/flag_list.h"
#include "app/main_form.h"
#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_host.h"
#include "tools/vx_brush_tool.h"
#include "tools/vx_user_interaction_list.h"
#include "proc/vexilo_proc.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

// gtest builds a new fixture for each test, so every test starts from a freshly shown form. The
// single processEvents in SetUp lets the first layout's posted canvas resize run before any test
// reads the canvas.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.show();
    QApplication::processEvents();
  }
  // Reads the bitmap pointer through the view on each call, so callers always reach the view's
  // current bitmap.
  TVXBitmap& Canvas() { return *form.VexiloView1->VXBitmap(); }
  TMainForm form;
};

TEST_F(MainFormTest, ControlsStandWhereTheLayoutPutsThem) {
  // The width is the view's 616 plus the panel's 261.
  EXPECT_EQ(form.size(), QSize(877, 832));
  EXPECT_EQ(form.windowTitle(), QString("VexiloView Pointer Example - https://vexilo.example.org"));
  // The built-in icon draws at the sizes a task bar asks for.
  for (int side : {16, 48}) EXPECT_FALSE(form.windowIcon().pixmap(side, side).isNull()) << side;

  struct Placed {
    QWidget* w;
    QRect r;
  };
  // The view and the panel are placed in form coordinates; the other widgets are in Panel1
  // coordinates, which is why they start at x 18 and not 634.
  const Placed boxes[] = {
      {form.VexiloView1Window, {0, 0, 616, 832}},        {form.Panel1, {616, 0, 261, 832}},
      {form.cbxFlags, {18, 209, 231, 150}},              {form.memLog, {18, 388, 231, 301}},
      {form.chkOpacityEffect, {18, 722, 239, 17}},       {form.chkSizeEffect, {18, 745, 231, 17}},
      {form.chkRightClickErase, {18, 768, 231, 17}},     {form.Button1, {18, 797, 127, 25}},
      {form.Button2, {160, 797, 89, 25}},
  };
  for (const Placed& p : boxes) EXPECT_EQ(p.w->geometry(), p.r) << p.w->objectName().toStdString();

  struct Label {
    TAutoSizeLabel* l;
    int x, y;
    const char* caption;
    bool bold;
  };
  // Section headings are bold at x 10; captions sit at x 18 and their values at x 71, and every
  // value starts as "---".
  const Label labels[] = {
      {form.Label1, 10, 7, "General:", true},      {form.lblStateC, 18, 26, "State:", false},
      {form.lblState, 71, 26, "---", false},       {form.lblPosXcap, 18, 45, "Pos X:", false},
      {form.lblPosX, 71, 45, "---", false},        {form.lblPosYcap, 18, 64, "Pos Y:", false},
      {form.lblPosY, 71, 64, "---", false},        {form.lblPressureCap, 18, 83, "Pressure:", false},
      {form.lblPressure, 71, 83, "---", false},    {form.Label2, 10, 109, "Advanced:", true},
      {form.lblTiltXcap, 18, 128, "Tilt X:", false}, {form.lblTiltX, 71, 128, "---", false},
      {form.lblTiltYcap, 18, 147, "Tilt Y:", false}, {form.lblTiltY, 71, 147, "---", false},
      {form.lblRotationCap, 18, 166, "Rotation:", false}, {form.lblRotation, 71, 166, "---", false},
      {form.Label3, 10, 190, "Flags:", true},      {form.Label4, 10, 369, "Log:", true},
      {form.Label5, 10, 703, "Paint Options:", true},
  };
  for (const Label& l : labels) {
    SCOPED_TRACE(l.caption);
    EXPECT_EQ(l.l->parentWidget(), form.Panel1);
    EXPECT_EQ(l.l->pos(), QPoint(l.x, l.y));
    EXPECT_EQ(l.l->height(), 13);
    // An auto-sized label is exactly as wide as its text's advance and 13 rows high.
    EXPECT_EQ(l.l->width(), l.l->fontMetrics().horizontalAdvance(l.caption));
    EXPECT_EQ(l.l->text(), QString(l.caption));
    EXPECT_EQ(l.l->font().bold(), l.bold);
  }

  // A caption change resizes the label to the new text.
  form.lblState->SetCaption("Left Down at 100,200");
  EXPECT_EQ(form.lblState->width(), form.lblState->fontMetrics().horizontalAdvance("Left Down at 100,200"));

  EXPECT_EQ(form.chkOpacityEffect->text(), QString("Pressure affects brush opacity (or CTRL key)"));
  EXPECT_EQ(form.chkSizeEffect->text(), QString("Pressure affects brush size (or ALT key)"));
  EXPECT_EQ(form.chkRightClickErase->text(), QString("Erase with alternative pen button"));
  EXPECT_TRUE(form.chkOpacityEffect->isChecked());
  EXPECT_FALSE(form.chkSizeEffect->isChecked());
  EXPECT_TRUE(form.chkRightClickErase->isChecked());
  EXPECT_EQ(form.Button1->text(), QString("Brush Properties..."));
  EXPECT_EQ(form.Button2->text(), QString("Clear"));
  EXPECT_TRUE(form.memLog->isReadOnly());
  EXPECT_TRUE(form.memLog->toPlainText().isEmpty());
  // The log takes no tab focus, so the chain checked below can pass from the boxes to the buttons
  // without it.
  EXPECT_FALSE(form.memLog->focusPolicy() & Qt::TabFocus);

  // Tab order: size, opacity, eraser, then the two buttons.
  EXPECT_EQ(form.chkSizeEffect->nextInFocusChain(), form.chkOpacityEffect);
  EXPECT_EQ(form.chkOpacityEffect->nextInFocusChain(), form.chkRightClickErase);
  EXPECT_EQ(form.chkRightClickErase->nextInFocusChain(), form.Button1);
  EXPECT_EQ(form.Button1->nextInFocusChain(), form.Button2);
}

TEST_F(MainFormTest, ViewIsConfiguredByTheLayoutAndFormCreate) {
  const TVexiloView& v = *form.VexiloView1;
  EXPECT_EQ(v.Background(), clBlack);
  EXPECT_EQ(v.BorderStyle(), bsNone);
  EXPECT_EQ(form.VexiloView1->MouseWheelParamsAlt().Action(), vxmwVScroll);
  EXPECT_EQ(v.SelectionBase(), vxsbBitmap);
  EXPECT_TRUE(v.AutoShrink());
  EXPECT_EQ(v.ZoomFilter(), rfFastLinear);
  EXPECT_EQ(form.VexiloView1->Proc()->UndoLimit(), 30);
  EXPECT_FALSE(v.ImageHasContent());
  // A zero border goes with bsNone, so the client area is the whole 616 by 832 widget, and so is
  // the canvas.
  EXPECT_EQ(form.VexiloView1Window->BorderWidth(), 0);
}

TEST_F(MainFormTest, FormCreateSelectsARedBrushAndTheBoxesSetItsPenEffects) {
  TVexiloView& v = *form.VexiloView1;
  EXPECT_EQ(v.MouseInteractGeneral(), TVXMouseInteract{miBrushTool});
  // The two layer interactions, then the brush: the only one enabled.
  TVXUserInteractionList& list = *v.UserInteractions();
  // Three interactions, and the brush is at index 2; the loop below proves that only that one is
  // enabled.
  ASSERT_EQ(list.Count(), 3);
  TVXBrushToolInteraction* brush = v.BrushTool();
  EXPECT_EQ(list.Items(2), brush);
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Items(i)->Enabled(), i == 2) << i;
  EXPECT_EQ(brush->BrushSize(), 50);
  EXPECT_EQ(brush->BrushColor(), 255u);
  EXPECT_EQ(brush->PenEffects()->BrushSizeStrength(), 0.9);
  // The starting boxes map as follows: opacity checked gives enTrue, size unchecked gives enAuto,
  // and erase checked gives enTrue.
  EXPECT_EQ(brush->PenEffects()->OpacityEnabled(), enTrue);
  EXPECT_EQ(brush->PenEffects()->BrushSizeEnabled(), enAuto);
  EXPECT_EQ(brush->RightButtonEraser(), enTrue);
  // The brush outline is the view's cursor.
  EXPECT_EQ(v.CurrZoneCursor(), vxcsCircle);
  // The circle cursor is as wide and high as the brush size of 50.
  EXPECT_EQ(v.CurrZoneCursorSize(), (TPoint{50, 50}));

  // Each click re-applies all three boxes.
  form.chkOpacityEffect->click();
  form.chkSizeEffect->click();
  form.chkRightClickErase->click();
  // After the three clicks, opacity unchecked gives enAuto and size checked gives enTrue, but the
  // unchecked erase box gives enFalse, not enAuto.
  EXPECT_EQ(brush->PenEffects()->OpacityEnabled(), enAuto);
  EXPECT_EQ(brush->PenEffects()->BrushSizeEnabled(), enTrue);
  EXPECT_EQ(brush->RightButtonEraser(), enFalse);
  EXPECT_TRUE(brush->Enabled());
  // Re-applying the boxes adds no interaction to the list.
  EXPECT_EQ(list.Count(), 3);
}

TEST_F(MainFormTest, FlagListHoldsElevenPaddedCaptionsAndCannotBeTicked) {
  struct Item {
    const char* caption;
    int length;
  };
  // The captions are padded with trailing spaces to 16 or 17 characters, and the length column
  // pins that padding down.
  const Item items[] = {
      {"New             ", 16},  {"In Range         ", 17}, {"Contact         ", 16},
      {"Primary Action   ", 17}, {"Secondary Action ", 17}, {"Third Button     ", 17},
      {"Fourth Button    ", 17}, {"Fifth Button     ", 17}, {"Primary Pointer  ", 17},
      {"Confident       ", 16},  {"Canceled        ", 16},
  };
  ASSERT_EQ(form.cbxFlags->count(), 11);
  for (int i = 0; i < 11; ++i) {
    const QListWidgetItem* it = form.cbxFlags->item(i);
    EXPECT_EQ(it->text(), QString(items[i].caption)) << i;
    EXPECT_EQ(it->text().size(), items[i].length) << i;
    EXPECT_EQ(it->checkState(), Qt::Unchecked) << i;
    EXPECT_EQ(it->sizeHint().height(), 13) << i;
    // Without the user-checkable flag, Qt's item view has no way of ticking an item on a click.
    EXPECT_FALSE(it->flags() & Qt::ItemIsUserCheckable) << i;
  }

  // A click on a box goes through Qt's own delivery and ticks nothing.
  QWindow* window = form.windowHandle();
  const QRect first = form.cbxFlags->visualItemRect(form.cbxFlags->item(0));
  // The point lies 6 pixels into the first item and is mapped from viewport to form coordinates,
  // because window system events are given in window coordinates.
  const QPoint at = form.cbxFlags->viewport()->mapTo(&form, first.topLeft() + QPoint(6, 6));
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // The events go through the window system queue, so Qt does its own hit-testing and delivery.
    // Flushing after each one makes sure the press is handled before the release.
    QWindowSystemInterface::handleMouseEvent(window, QPointF(at), window->mapToGlobal(QPointF(at)),
                                             type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                             Qt::LeftButton, type);
    QWindowSystemInterface::flushWindowSystemEvents();
  }
  QApplication::processEvents();
  EXPECT_FALSE(form.cbxFlags->Checked(0));
}

TEST_F(MainFormTest, FlagListIsDrawnReadable) {
  TFlagList& list = *form.cbxFlags;
  EXPECT_TRUE(list.isEnabled());  // a disabled list is drawn grey on grey
  // Items 2 and 10 are ticked so that the interior check further down can tell ticked boxes from
  // empty ones.
  list.SetChecked(2, true);
  list.SetChecked(10, true);
  const QImage img = list.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb panel = qRgb(0xF0, 0xF0, 0xF0);
  // A pixel counts as dark when its grey level is below 64.
  auto dark = [&img](int x, int y) { return qGray(img.pixel(x, y)) < 64; };
  auto darkIn = [&](const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += dark(x, y);
    return n;
  };
  const QPoint vp = list.viewport()->pos();
  const int fw = list.frameWidth();
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    // Item rectangles are in viewport coordinates; shifting them by the viewport's position
    // matches them to the grabbed image of the whole list.
    const QRect r = list.visualItemRect(list.item(i)).translated(vp);
    ASSERT_EQ(r.height(), 13);
    // A gap of at least a pixel between the items and the frame.
    EXPECT_GT(r.left(), fw);
    EXPECT_GT(r.top(), fw);
    EXPECT_LT(r.bottom(), list.height() - 1 - fw);
    // The box is in the text colour, a pixel inside its item, so that boxes
    // of neighbouring items do not touch; the tick shows inside it.
    const QRect box(r.left() + 1, r.top() + 1, TFlagList::BoxSize, TFlagList::BoxSize);
    EXPECT_TRUE(dark(box.left(), box.center().y()) && dark(box.right(), box.center().y()));
    // The item's top and bottom rows stay panel-coloured from its left edge to one pixel past the
    // box. Boxes of neighbouring items are therefore kept apart by at least two rows.
    for (int x = r.left(); x <= box.right() + 1; ++x) {
      EXPECT_EQ(img.pixel(x, r.top()), panel) << x;
      EXPECT_EQ(img.pixel(x, r.bottom()), panel) << x;
    }
    // Shrinking the box by 2 on each side leaves out its outline, so dark pixels there mean a
    // tick, and only items 2 and 10 have one.
    EXPECT_EQ(darkIn(box.adjusted(2, 2, -2, -2)) > 0, i == 2 || i == 10);
    // The caption in the text colour on the panel colour.
    const QRect text(box.right() + 2, r.top(), 60, r.height());
    EXPECT_GT(darkIn(text), 10);
    // The item's right end is still the panel colour, so the item is not filled with a highlight.
    EXPECT_EQ(img.pixel(r.right() - 1, r.center().y()), panel);
  }
}

TEST_F(MainFormTest, AnchorsFollowTheWindowSize) {
  // The checks below run without an event loop turn, so the anchored positions are already set
  // when resize returns.
  form.resize(877, 932);  // 100 pixels higher
  EXPECT_EQ(form.Panel1->geometry(), QRect(616, 0, 261, 932));
  EXPECT_EQ(form.VexiloView1Window->geometry(), QRect(0, 0, 616, 932));
  // The log takes all 100 new rows: 301 becomes 401. Everything below it moves down 100, for
  // example the buttons from 797 to 897.
  EXPECT_EQ(form.memLog->geometry(), QRect(18, 388, 231, 401));
  EXPECT_EQ(form.Label5->pos(), QPoint(10, 803));
  EXPECT_EQ(form.chkOpacityEffect->geometry(), QRect(18, 822, 239, 17));
  EXPECT_EQ(form.chkSizeEffect->geometry(), QRect(18, 845, 231, 17));
  EXPECT_EQ(form.chkRightClickErase->geometry(), QRect(18, 868, 231, 17));
  EXPECT_EQ(form.Button1->geometry(), QRect(18, 897, 127, 25));
  EXPECT_EQ(form.Button2->geometry(), QRect(160, 897, 89, 25));
  // Upper controls stay put.
  EXPECT_EQ(form.cbxFlags->geometry(), QRect(18, 209, 231, 150));

  form.resize(1200, 700);
  // The panel keeps its width of 261 and stays on the right: 1200 - 261 = 939, and the view takes
  // the rest.
  EXPECT_EQ(form.Panel1->geometry(), QRect(939, 0, 261, 700));
  EXPECT_EQ(form.VexiloView1Window->geometry(), QRect(0, 0, 939, 700));
  // The bottom anchor keeps 832 - 797 = 35 rows below the buttons, so at a height of 700 they sit
  // at 665.
  EXPECT_EQ(form.Button2->geometry(), QRect(160, 665, 89, 25));
}

TEST_F(MainFormTest, CanvasFollowsTheViewThroughAPostedMessage) {
  // The first layout already ran its posted message: the canvas is the client area.
  EXPECT_EQ(Canvas().Width(), 616);
  EXPECT_EQ(Canvas().Height(), 832);
  EXPECT_EQ(form.VexiloView1->ClientWidth(), 616);

  // A marker in the middle, then the window loses 100 rows.
  Canvas().SetPixels(308, 416, TRGB{1, 2, 3});
  form.resize(877, 732);
  // The canvas is resized by a posted message, so until the event loop runs it keeps its old
  // height.
  EXPECT_EQ(Canvas().Height(), 832) << "the resize must wait for the event loop";
  QApplication::processEvents();
  ASSERT_EQ(Canvas().Width(), 616);
  ASSERT_EQ(Canvas().Height(), 732);
  // Losing 100 rows cuts 50 from the top and 50 from the bottom, so row 416 becomes row 366.
  EXPECT_EQ(Canvas().Pixels(308, 366), (TRGB{1, 2, 3}));  // the middle stays in the middle

  // Growing again brings back black margins, not the cut rows.
  form.resize(877, 832);
  QApplication::processEvents();
  ASSERT_EQ(Canvas().Height(), 832);
  // Growing back adds 50 rows at each end, so 366 returns to 416. Rows 10 and 821 lie in the new
  // black margins of rows 0 to 49 and 782 to 831.
  EXPECT_EQ(Canvas().Pixels(308, 416), (TRGB{1, 2, 3}));
  EXPECT_EQ(Canvas().Pixels(308, 10), (TRGB{0, 0, 0}));
  EXPECT_EQ(Canvas().Pixels(308, 821), (TRGB{0, 0, 0}));
  EXPECT_FALSE(Canvas().HasAlphaChannel(true));
}

TEST_F(MainFormTest, ShrunkWindowRefitsThenReturnsToZoom100) {
  TVexiloView& v = *form.VexiloView1;
  EXPECT_EQ(v.Zoom(), 100);
  form.resize(777, 632);
  // The canvas is still the old size: the view shrinks it to fit for now.
  EXPECT_EQ(Canvas().Height(), 832);
  // The 616 by 832 canvas does not fit the new 516 by 632 client area yet, so the view zooms below
  // 100 instead of showing scroll bars.
  EXPECT_LT(v.Zoom(), 100);
  EXPECT_FALSE(form.VexiloView1Window->ScrollBarVisible(SB_HORZ));
  EXPECT_FALSE(form.VexiloView1Window->ScrollBarVisible(SB_VERT));
  QApplication::processEvents();
  // The posted resize made canvas and client area equal again.
  EXPECT_EQ(Canvas().Width(), 516);
  EXPECT_EQ(Canvas().Height(), 632);
  EXPECT_EQ(v.Zoom(), 100);
  EXPECT_EQ(v.ViewX(), 0);
  EXPECT_EQ(v.ViewY(), 0);
  EXPECT_FALSE(form.VexiloView1Window->ScrollBarVisible(SB_HORZ));
  EXPECT_FALSE(form.VexiloView1Window->ScrollBarVisible(SB_VERT));
}

// Counts the paint events of a widget.
class TPaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    // Returning false lets every event through to the widget, so the counter only watches.
    return false;
  }
};

TEST_F(MainFormTest, UpdateBitmapSizeLeavesAMatchingCanvasAlone) {
  TPaintCounter counter;
  form.VexiloView1Window->installEventFilter(&counter);
  int changes = 0;
  Canvas().OnChanged = [&changes](TVXBitmap*) { ++changes; };

  // Called while the canvas already matches the 616 by 832 client area, so neither OnChanged nor a
  // paint should follow.
  form.WMUpdateBitmapSize();
  QApplication::processEvents();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(counter.paints, 0) << "no Update, so nothing is repainted";

  // A mismatch does resize and repaint (the counter sees real paints).
  Canvas().SetWidth(100);
  changes = 0;
  form.WMUpdateBitmapSize();
  QApplication::processEvents();
  EXPECT_EQ(Canvas().Width(), 616);
  EXPECT_GT(changes, 0);
  EXPECT_GT(counter.paints, 0);
  // The callback refers to a local counter, so it is cleared before the test body returns and the
  // form goes on living.
  Canvas().OnChanged = nullptr;
}

}  // namespace
}  // namespace vexilo
