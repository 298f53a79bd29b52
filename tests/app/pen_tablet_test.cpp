// The pen on the pad: Qt's tablet events become the view's pointer updates,
// and the side panel shows them. The events go through Qt's own delivery
// (the window system interface), as a tablet's would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/auto_size_label.h"
#include "app/flag_list.h"
#include "app/main_form.h"
#include "base/vx_settings.h"
#include "platform/qt/vx_qt_host.h"
#include "platform/qt/vx_qt_tablet.h"
#include "tools/vx_brush_tool.h"
#include "tools/vx_user_interaction.h"
#include "tools/vx_user_interaction_list.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

constexpr auto kPenCaps = QInputDevice::Capability::Position | QInputDevice::Capability::Pressure |
                          QInputDevice::Capability::XTilt | QInputDevice::Capability::YTilt |
                          QInputDevice::Capability::Rotation;

std::unique_ptr<QPointingDevice> MakeTool(const char* name, qint64 id, QPointingDevice::PointerType type) {
  return std::make_unique<QPointingDevice>(QString::fromUtf8(name), id, QInputDevice::DeviceType::Stylus, type,
                                           kPenCaps, 1, 3, QString(), QPointingDeviceUniqueId::fromNumericId(id));
}

TEST(QtTablet, EventsBecomeFlagsAndAPenRecord) {
  const auto stylus = MakeTool("stylus", 9001, QPointingDevice::PointerType::Pen);
  const auto eraser = MakeTool("eraser", 9002, QPointingDevice::PointerType::Eraser);
  constexpr uint16_t kAlways = POINTER_MESSAGE_FLAG_INRANGE | POINTER_MESSAGE_FLAG_PRIMARY |
                               POINTER_MESSAGE_FLAG_CONFIDENCE;
  constexpr uint16_t kTouch = kAlways | POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
  const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
  struct Case {
    const QPointingDevice* tool;
    QEvent::Type type;
    Qt::MouseButtons buttons;
    QPointF global;
    qreal pressure, xTilt, yTilt, rotation;
    uint16_t flags;
    TPoint screen;
    uint32_t wantPressure;
    int32_t tiltX, tiltY;
    uint32_t rotationOut, penFlags;
  };
  const Case cases[] = {
      // Hovering: in range only; a barrel button held in the air is no button yet.
      {stylus.get(), QEvent::TabletMove, Qt::NoButton, {10.7, 20.2}, 0, 0, 0, 0, kAlways, {10, 20}, 0, 0, 0, 0, 0},
      {stylus.get(), QEvent::TabletPress, Qt::MiddleButton, {10, 20}, 0, 0, 0, 0, kAlways, {10, 20}, 0, 0, 0, 0, 1},
      // The tip: contact and the first button; pressure in 1024ths, half to even.
      {stylus.get(), QEvent::TabletPress, Qt::LeftButton, {10, 20}, 0.5, 25.4, -10.5, -90, kTouch, {10, 20}, 512, 25,
       -10, 270, 0},
      {stylus.get(), QEvent::TabletMove, Qt::LeftButton, {-0.5, -3000.25}, 1.0, -60, 60, 180, kTouch, {-1, -3001},
       1024, -60, 60, 180, 0},
      // The barrel buttons while touching: the second and the third button.
      {stylus.get(), QEvent::TabletMove, Qt::LeftButton | Qt::MiddleButton, {5, 5}, 0.25, 0, 0, -180,
       kTouch | POINTER_MESSAGE_FLAG_SECONDBUTTON, {5, 5}, 256, 0, 0, 180, 1},
      {stylus.get(), QEvent::TabletMove, Qt::LeftButton | Qt::RightButton, {5, 5}, 0.25, 0, 0, 359.6,
       kTouch | POINTER_MESSAGE_FLAG_THIRDBUTTON, {5, 5}, 256, 0, 0, 0, 1},
      // Out-of-range values from a driver are held to the record's ranges.
      {stylus.get(), QEvent::TabletMove, Qt::LeftButton, {40000, -40000}, 1.7, 120, -95, 725, kTouch,
       {32767, -32768}, 1024, 90, -90, 5, 0},
      {stylus.get(), QEvent::TabletMove, Qt::LeftButton, {nan, nan}, nan, nan, nan, nan, kTouch, {0, 0}, 0, 0, 0, 0,
       0},
      {stylus.get(), QEvent::TabletRelease, Qt::NoButton, {5, 5}, -0.5, 0, 0, 0, kAlways, {5, 5}, 0, 0, 0, 0, 0},
      // The eraser end: inverted in the air, the second button while it rubs.
      {eraser.get(), QEvent::TabletMove, Qt::NoButton, {7, 8}, 0, 0, 0, 0, kAlways, {7, 8}, 0, 0, 0, 0, 2},
      {eraser.get(), QEvent::TabletPress, Qt::LeftButton, {7, 8}, 0.5, 0, 0, 0,
       kTouch | POINTER_MESSAGE_FLAG_SECONDBUTTON, {7, 8}, 512, 0, 0, 0, 6},
  };
  TVXQtPenTool stylusTool, eraserTool;
  eraserTool.PointerId = 2;
  bool first[2] = {true, true};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.global.x() << "," << c.global.y() << " flags " << c.flags);
    const bool isEraser = c.tool == eraser.get();
    QTabletEvent e(c.type, c.tool, QPointF(), c.global, c.pressure, float(c.xTilt), float(c.yTilt), 0, c.rotation, 0,
                   Qt::NoModifier, Qt::NoButton, c.buttons);
    const TVXQtPenUpdate u = VXQtPenUpdate(e, isEraser ? eraserTool : stylusTool);
    // "New" on the first update of each tool only.
    const uint16_t wantFlags = c.flags | (first[isEraser] ? POINTER_MESSAGE_FLAG_NEW : 0);
    first[isEraser] = false;
    EXPECT_EQ(u.PointerId, isEraser ? 2 : 1);
    EXPECT_EQ(u.Flags, wantFlags);
    EXPECT_EQ(u.Screen, c.screen);
    EXPECT_EQ(u.Pen.pointerInfo.ptPixelLocation, c.screen);
    EXPECT_EQ(u.Pen.pointerInfo.pointerType, PT_PEN);
    EXPECT_EQ(u.Pen.pressure, c.wantPressure);
    EXPECT_EQ(u.Pen.tiltX, c.tiltX);
    EXPECT_EQ(u.Pen.tiltY, c.tiltY);
    EXPECT_EQ(u.Pen.rotation, c.rotationOut);
    EXPECT_EQ(u.Pen.penFlags, c.penFlags);
    EXPECT_EQ(u.Pen.penMask, 0xFu);
  }

  // Leaving the range: no "in range", and canceled when still touching.
  const TVXQtPenUpdate rubbing = VXQtPenLeftRange(eraserTool);
  EXPECT_EQ(rubbing.Flags, POINTER_MESSAGE_FLAG_PRIMARY | POINTER_MESSAGE_FLAG_CONFIDENCE |
                               POINTER_MESSAGE_FLAG_CANCELED);
  EXPECT_EQ(rubbing.Screen, (TPoint{7, 8}));
  EXPECT_EQ(rubbing.Pen.pressure, 0u);
  const TVXQtPenUpdate gone = VXQtPenLeftRange(stylusTool);
  EXPECT_EQ(gone.Flags, POINTER_MESSAGE_FLAG_PRIMARY | POINTER_MESSAGE_FLAG_CONFIDENCE);
  // Back in range, the next update is new again.
  QTabletEvent back(QEvent::TabletMove, stylus.get(), QPointF(), QPointF(1, 1), 0, 0, 0, 0, 0, 0, Qt::NoModifier,
                    Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(VXQtPenUpdate(back, stylusTool).Flags & POINTER_MESSAGE_FLAG_NEW);
}

// A tool after the brush that writes the pen calls it gets.
class TPenRecorder : public TVXUserInteraction {
 public:
  TPenRecorder(TVexiloView* view, std::vector<std::string>* log) : TVXUserInteraction(view), fLog(log) {
    fEnabled = true;
  }
  void Stylonote(TVXStylonoteType e, TMouseButton, TShiftState, int, int, int) override {
    static const char* const kNames[] = {"pen down", "pen move", "pen up", "pen hover", "pen other"};
    fLog->push_back(kNames[e]);
  }

 private:
  std::vector<std::string>* fLog;
};

// Writes the mouse presses and releases Qt makes of the tablet events.
class TMouseRecorder : public QObject {
 public:
  explicit TMouseRecorder(std::vector<std::string>* log) : fLog(log) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
      // Made of a tablet event: it carries the tablet's device.
      const auto* m = static_cast<QMouseEvent*>(e);
      if (m->device() != nullptr && m->device()->type() == QInputDevice::DeviceType::Stylus)
        fLog->push_back(e->type() == QEvent::MouseButtonPress ? "mouse press" : "mouse release");
    }
    return false;
  }

 private:
  std::vector<std::string>* fLog;
};

// A tool after the brush that writes the pen and mouse calls it gets: an
// exclusive mouse call reaches it only when the brush did not take it.
class TInputRecorder : public TVXUserInteraction {
 public:
  TInputRecorder(TVexiloView* view, std::vector<std::string>* log) : TVXUserInteraction(view), fLog(log) {
    fEnabled = true;
  }
  void Stylonote(TVXStylonoteType e, TMouseButton, TShiftState, int, int, int) override {
    static const char* const kNames[] = {"pen down", "pen move", "pen up", "pen hover", "pen other"};
    fLog->push_back(kNames[e]);
  }
  bool MouseDownExclusive(TMouseButton, TShiftState, int, int) override { return Note("down past the brush"); }
  void MouseDown(TMouseButton, TShiftState, int, int) override { Note("mouse down"); }
  bool MouseMoveExclusive(TShiftState, int, int, bool) override { return Note("move past the brush"); }
  bool MouseUpExclusive(TMouseButton, TShiftState, int, int) override { return Note("up past the brush"); }
  void MouseUp(TMouseButton, TShiftState, int, int) override { Note("mouse up"); }

 private:
  bool Note(const char* what) {
    fLog->push_back(what);
    return false;
  }
  std::vector<std::string>* fLog;
};

class PadPen : public ::testing::Test {
 protected:
  void SetUp() override {
    form.show();
    QApplication::processEvents();
    window = form.windowHandle();
    ASSERT_NE(window, nullptr);
  }

  void Proximity(const QPointingDevice* tool, bool in) {
    QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(window, tool, in);
    Flush();
  }
  void Tablet(const QPointingDevice* tool, QPoint at, Qt::MouseButtons buttons, qreal pressure = 0, int xTilt = 0,
              int yTilt = 0, qreal rotation = 0) {
    QWindowSystemInterface::handleTabletEvent(window, tool, QPointF(at), window->mapToGlobal(QPointF(at)), buttons,
                                              pressure, xTilt, yTilt, 0, rotation, 0);
    Flush();
  }
  static void Flush() {
    QWindowSystemInterface::flushWindowSystemEvents();
    QApplication::processEvents();
  }
  std::string State() const { return form.lblState->text().toStdString(); }
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    for (const QString& l : form.memLog->toPlainText().split('\n', Qt::SkipEmptyParts)) lines.push_back(l.toStdString());
    return lines;
  }
  std::vector<int> Ticks() const {
    std::vector<int> on;
    for (int i = 0; i < 11; ++i)
      if (form.cbxFlags->Checked(i)) on.push_back(i);
    return on;
  }
  std::string Readouts() const {
    return (form.lblPosX->text() + " " + form.lblPosY->text() + " " + form.lblPressure->text() + " " +
            form.lblTiltX->text() + " " + form.lblTiltY->text() + " " + form.lblRotation->text())
        .toStdString();
  }

  TMainForm form;
  QWindow* window = nullptr;
};

TEST_F(PadPen, WithoutATabletTheMouseReachesTheBrushAndLeavesTheReadoutsAlone) {
  EXPECT_EQ(VXGlobalSettings().PointerDeviceCount(), 0);
  TVXBrushToolInteraction* brush = form.VexiloView1->BrushTool();
  std::vector<std::string> calls;
  form.VexiloView1->UserInteractions()->Add(std::make_unique<TInputRecorder>(form.VexiloView1.get(), &calls));
  const QPoint at(300, 400);
  auto mouse = [&](QEvent::Type type, Qt::MouseButtons buttons, Qt::MouseButton button) {
    QWindowSystemInterface::handleMouseEvent(window, QPointF(at), window->mapToGlobal(QPointF(at)), buttons, button,
                                             type);
    Flush();
  };
  mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(calls, (std::vector<std::string>{"move past the brush"}));
  calls.clear();
  // The right button erases (the pad ticks "Erase with alternative pen button").
  mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
  EXPECT_FALSE(brush->PenMode());
  EXPECT_TRUE(brush->TemporaryEraseMode());
  mouse(QEvent::MouseButtonRelease, Qt::NoButton, Qt::RightButton);
  EXPECT_FALSE(brush->TemporaryEraseMode());
  // The brush took the press and the release (it erased a dab); the other
  // tools still hear of them afterwards.
  EXPECT_EQ(calls, (std::vector<std::string>{"mouse down", "mouse up"}));
  // The mouse makes no pointer events.
  EXPECT_EQ(State(), "---");
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(PadPen, MouseEventsQtMakesOfThePenDoNotReachTheBrushAgain) {
  const auto stylus = MakeTool("test stylus", 9201, QPointingDevice::PointerType::Pen);
  QWindowSystemInterface::registerInputDevice(stylus.get());
  QWindowSystemInterfacePrivate::TabletEvent::setPlatformSynthesizesMouse(false);
  TVXBrushToolInteraction* brush = form.VexiloView1->BrushTool();
  std::vector<std::string> calls;
  form.VexiloView1->UserInteractions()->Add(std::make_unique<TInputRecorder>(form.VexiloView1.get(), &calls));

  Proximity(stylus.get(), true);
  Tablet(stylus.get(), {100, 120}, Qt::NoButton);
  calls.clear();  // hovering before any touch is the mouse's business
  Tablet(stylus.get(), {100, 120}, Qt::LeftButton, 0.5);
  EXPECT_TRUE(brush->PenMode());
  EXPECT_EQ(brush->PenCurrentOpacPressure(), 512);
  Tablet(stylus.get(), {110, 125}, Qt::LeftButton, 0.75);
  Tablet(stylus.get(), {111, 125}, Qt::NoButton);
  Proximity(stylus.get(), false);
  // Each pen call once; the brush swallowed the mouse press, moves and
  // release made of them, so none went past it to the view's own modes.
  EXPECT_EQ(calls, (std::vector<std::string>{"pen down", "mouse down", "pen move", "pen up", "mouse up"}));

  // The eraser end rubs as the second button: the brush erases.
  const auto eraser = MakeTool("test eraser", 9202, QPointingDevice::PointerType::Eraser);
  QWindowSystemInterface::registerInputDevice(eraser.get());
  Proximity(eraser.get(), true);
  Tablet(eraser.get(), {200, 300}, Qt::LeftButton, 0.25);
  EXPECT_TRUE(brush->TemporaryEraseMode());
  EXPECT_EQ(brush->EffectiveBrushFill(), vxbfEraser);
  Tablet(eraser.get(), {201, 300}, Qt::NoButton);
  Proximity(eraser.get(), false);
}

TEST_F(PadPen, AStrokeWithBarrelAndEraserFillsThePanel) {
  // The offscreen platform has no tablet: the pad starts without pen devices.
  EXPECT_EQ(VXGlobalSettings().PointerDeviceCount(), 0);
  const auto stylus = MakeTool("test stylus", 9101, QPointingDevice::PointerType::Pen);
  const auto eraser = MakeTool("test eraser", 9102, QPointingDevice::PointerType::Eraser);
  QWindowSystemInterface::registerInputDevice(stylus.get());
  QWindowSystemInterface::registerInputDevice(eraser.get());
  EXPECT_EQ(VXGlobalSettings().PointerDeviceCount(), 2);
  // Qt makes the compatible mouse events itself, as it does for a real tablet.
  QWindowSystemInterfacePrivate::TabletEvent::setPlatformSynthesizesMouse(false);

  std::vector<std::string> calls;
  form.VexiloView1->UserInteractions()->Add(std::make_unique<TPenRecorder>(form.VexiloView1.get(), &calls));
  TMouseRecorder mouse(&calls);
  form.VexiloView1Window->installEventFilter(&mouse);

  Proximity(stylus.get(), true);
  Tablet(stylus.get(), {100, 120}, Qt::NoButton);
  EXPECT_EQ(State(), "Hovered over 100,120");
  EXPECT_EQ(Ticks(), (std::vector<int>{0, 1, 8, 9}));  // new, in range, primary pointer, confident
  Tablet(stylus.get(), {101, 120}, Qt::NoButton);
  EXPECT_EQ(Ticks(), (std::vector<int>{1, 8, 9}));

  Tablet(stylus.get(), {101, 120}, Qt::LeftButton, 0.5);
  EXPECT_EQ(State(), "Left Down at 101,120");
  EXPECT_EQ(Readouts(), "101 120 512 0 0 0");
  EXPECT_EQ(Ticks(), (std::vector<int>{1, 2, 3, 8, 9}));
  Tablet(stylus.get(), {110, 125}, Qt::LeftButton, 0.75, 25, -10, -90);
  Tablet(stylus.get(), {120, 130}, Qt::LeftButton, 0.8, 30, -12, -95);
  EXPECT_EQ(State(), "Left Moved to 120,130 (819)");
  EXPECT_EQ(Readouts(), "120 130 819 30 -12 265");

  // The barrel button: the second button, "Right " with its blank.
  Tablet(stylus.get(), {125, 131}, Qt::LeftButton | Qt::MiddleButton, 0.8);
  EXPECT_EQ(State(), "Right  Moved to 125,131 (819)");
  EXPECT_EQ(Ticks(), (std::vector<int>{1, 2, 3, 4, 8, 9}));
  Tablet(stylus.get(), {126, 131}, Qt::NoButton);  // lifted: no button flag is left
  EXPECT_EQ(State(), "Other Up at 126,131");
  Tablet(stylus.get(), {127, 131}, Qt::NoButton);
  Proximity(stylus.get(), false);
  EXPECT_EQ(State(), "Other");
  EXPECT_EQ(Ticks(), (std::vector<int>{8, 9}));

  // Turned round: the eraser end rubs as the second button.
  Proximity(eraser.get(), true);
  Tablet(eraser.get(), {200, 300}, Qt::NoButton);
  Tablet(eraser.get(), {200, 300}, Qt::LeftButton, 0.25);
  EXPECT_EQ(State(), "Right  Down at 200,300");
  EXPECT_EQ(Readouts(), "200 300 256 0 0 0");
  Tablet(eraser.get(), {201, 300}, Qt::NoButton);
  Proximity(eraser.get(), false);

  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Pointer Hover", "Left Pointer Down", "Left Pointer Move", "Right  Pointer Move",
                            "Other Pointer Up", "Pointer Hover", "Other", "Pointer Hover", "Right  Pointer Down",
                            "Other Pointer Up", "Other"}));

  // The tablet events were left unaccepted, so Qt followed each press and
  // release with its compatible mouse event.
  EXPECT_EQ(calls, (std::vector<std::string>{"pen down", "mouse press", "pen move", "pen move", "pen move",
                                             "mouse press", "pen up", "mouse release", "pen down", "mouse press",
                                             "pen up", "mouse release"}));
  form.VexiloView1Window->removeEventFilter(&mouse);
}

}  // namespace
}  // namespace vexilo
