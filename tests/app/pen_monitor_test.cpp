// The Pen Monitor window of the pad: F12 and what it shows of a pen session
// fed through Qt's own delivery (the window system interface), stamped on
// the clock the window system uses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointingDevice>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <memory>
#include <string>

#include "app/monitor/latency_histogram.h"
#include "app/main_form.h"
#include "app/monitor/pen_monitor.h"
#include "app/monitor/pen_plot.h"
#include "platform/qt/vx_qt_host.h"
#include "platform/qt/vx_qt_tablet.h"
#include "platform/vx_pen_monitor_log.h"

namespace vexilo {
namespace {

std::unique_ptr<QPointingDevice> MakeTool(const char* name, qint64 id, QPointingDevice::PointerType type,
                                          bool reportsZ) {
  QInputDevice::Capabilities caps = QInputDevice::Capability::Position | QInputDevice::Capability::Pressure |
                                    QInputDevice::Capability::XTilt | QInputDevice::Capability::YTilt |
                                    QInputDevice::Capability::Rotation;
  if (reportsZ) caps |= QInputDevice::Capability::ZPosition;
  return std::make_unique<QPointingDevice>(QString::fromUtf8(name), id, QInputDevice::DeviceType::Stylus, type, caps,
                                           1, 3, QString(), QPointingDeviceUniqueId::fromNumericId(id));
}

std::string Text(const QLabel* l) { return l->text().toStdString(); }

class PadMonitor : public ::testing::Test {
 protected:
  void SetUp() override {
    form.show();
    Flush();
    window = form.windowHandle();
    ASSERT_NE(window, nullptr);
  }
  static void Flush() {
    QWindowSystemInterface::flushWindowSystemEvents();
    QApplication::processEvents();
  }
  void Tablet(const QPointingDevice* tool, QPoint at, Qt::MouseButtons buttons, qreal pressure, int z = 0) {
    // Stamped as the window system stamps: CLOCK_MONOTONIC milliseconds.
    const ulong stamp = ulong(VXPenMonitorClockUs() / 1000);
    QWindowSystemInterface::handleTabletEvent(window, stamp, tool, QPointF(at), window->mapToGlobal(QPointF(at)),
                                              buttons, pressure, 10, -20, 0, 45, z);
    Flush();
  }
  void PressF12() {
    QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    // Press and release both go to the window, so the F12 handler sees one full keystroke. The
    // flush then delivers them and runs whatever showing or hiding the monitor posts.
    QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_F12, Qt::NoModifier);
    Flush();
  }

  TMainForm form;
  QWindow* window = nullptr;
};

TEST_F(PadMonitor, F12OpensAndClosesTheMonitorWhichListensOnlyWhileShown) {
  const QSize padSize = form.size();
  EXPECT_EQ(form.PenMonitor, nullptr);
  EXPECT_EQ(form.VexiloView1Window->PenMonitorLog(), nullptr);
  // The pad window is activated and the view focused so the key events pushed into the window
  // reach a widget of the pad.
  form.activateWindow();
  form.VexiloView1Window->setFocus();
  PressF12();
  ASSERT_NE(form.PenMonitor, nullptr);
  EXPECT_TRUE(form.PenMonitor->isVisible());
  EXPECT_TRUE(form.PenMonitor->isWindow());
  EXPECT_EQ(form.PenMonitor->windowTitle().toStdString(), "Pen Monitor");
  // The monitor is only listening while it is visible. The view has a log only while the monitor
  // listens, and the second F12 clears it again.
  EXPECT_TRUE(form.PenMonitor->Listening());
  // The pad keeps its window as it was.
  EXPECT_EQ(form.size(), padSize);
  PressF12();
  EXPECT_FALSE(form.PenMonitor->isVisible());
  EXPECT_FALSE(form.PenMonitor->Listening());
  EXPECT_EQ(form.VexiloView1Window->PenMonitorLog(), nullptr);
}

TEST_F(PadMonitor, WithoutAPenDeviceItSaysWhy) {
  // Devices registered with the window system interface stay registered for the whole process, so
  // a device left by an earlier test makes the no-tablet text impossible.
  if (VXQtPenDeviceCount() != 0) GTEST_SKIP() << "another test left a pen device registered";
  form.ShowPenMonitor(true);
  // The labels are read only after a Tick. On the offscreen platform the device line names that
  // platform in its reason.
  form.PenMonitor->Tick(VXPenMonitorClockUs());
  const std::string device = Text(form.PenMonitor->lblDevice);
  EXPECT_EQ(device.rfind("No pen tablet found: ", 0), 0u) << device;
  EXPECT_NE(device.find("offscreen"), std::string::npos) << device;
  EXPECT_EQ(Text(form.PenMonitor->lblTool), "Nothing in range");
}

TEST_F(PadMonitor, APenSessionShowsItsRateRepeatsLatencyDeviceAndPlot) {
  const auto stylus = MakeTool("Test Tablet Pen", 9301, QPointingDevice::PointerType::Pen, true);
  const auto eraser = MakeTool("Test Tablet Eraser", 9302, QPointingDevice::PointerType::Eraser, false);
  QWindowSystemInterface::registerInputDevice(stylus.get());
  QWindowSystemInterface::registerInputDevice(eraser.get());
  // Qt, not the platform, makes the compatible mouse events of the unaccepted tablet events, as it
  // does for a real tablet.
  QWindowSystemInterfacePrivate::TabletEvent::setPlatformSynthesizesMouse(false);
  form.ShowPenMonitor(true);
  Flush();
  TPenMonitor& m = *form.PenMonitor;
  m.Tick(VXPenMonitorClockUs());
  // The baseline count of painted columns lets the next lines check that a tick over an empty plot
  // adds nothing.
  const int64_t paintedBefore = m.Plot->PaintedColumns();
  // An empty plot that stays empty is not repainted.
  m.Tick(VXPenMonitorClockUs() + 200'000);
  Flush();
  EXPECT_EQ(m.Plot->PaintedColumns(), paintedBefore);

  // Twelve tablet events follow: the hover, the press, eight moves, a repeat of the last position
  // and a move with the barrel button held. That gives "12 events/s" and "1 of 12 events" below.
  QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(window, stylus.get(), true);
  // The hover carries z 30, a nonzero hover distance, which is what gives the plot its fifth lane.
  Tablet(stylus.get(), {100, 100}, Qt::NoButton, 0, 30);
  Tablet(stylus.get(), {100, 100}, Qt::LeftButton, 0.5, 0);
  for (int i = 1; i <= 8; ++i) Tablet(stylus.get(), {100 + 5 * i, 100}, Qt::LeftButton, 0.5, 0);
  Tablet(stylus.get(), {140, 100}, Qt::LeftButton, 0.5, 0);  // the same again: a repeat
  Tablet(stylus.get(), {145, 100}, Qt::LeftButton | Qt::MiddleButton, 0.5, 0);
  m.Tick(VXPenMonitorClockUs());

  // Qt's left button is the pen tip and its middle button the first barrel button, so the last
  // event holds both.
  EXPECT_EQ(m.Stats().Last()->Buttons, VXPenButtonTip | VXPenButtonBarrel1);
  const std::string rate = Text(m.lblRate);
  EXPECT_EQ(rate.rfind("12 events/s now, peak 12", 0), 0u) << rate;
  EXPECT_EQ(Text(m.lblDuplicates), "1 of 12 events");
  // Each dab's frame went out when its paint ran: some milliseconds at most
  // on this clock, and measured from the events' own stamps.
  const std::string latency = Text(m.lblLatency);
  EXPECT_EQ(latency.rfind("median ", 0), 0u) << latency;
  EXPECT_NE(latency.find("(10 dabs)"), std::string::npos) << latency;
  EXPECT_EQ(latency.find("from arrival"), std::string::npos) << latency;
  int counted = 0;
  // The histogram holds one count per dab, so its counts sum to the ten dabs the latency label
  // names.
  for (int c : m.Histogram->Counts()) counted += c;
  EXPECT_EQ(counted, 10);
  EXPECT_EQ(Text(m.lblDevice), "Test Tablet Pen");
  EXPECT_EQ(Text(m.lblTool), "Pen tip");
  EXPECT_EQ(Text(m.lblButtons), "Tip, Barrel 1");
  // The pen reported a hover distance: the plot has its lane.
  EXPECT_EQ(m.Plot->LaneCount(), 5);

  // A tick a fifth of a second on repaints a strip, not the whole plot.
  Flush();
  // Flushing first lets any pending repaint finish, so the difference below counts only what this
  // later tick paints.
  const int64_t painted = m.Plot->PaintedColumns();
  m.Tick(VXPenMonitorClockUs() + 200'000);
  Flush();
  const int64_t strip = m.Plot->PaintedColumns() - painted;
  EXPECT_GT(strip, 0);
  // A strip narrower than half the plot shows that only the newly covered columns were repainted.
  EXPECT_LT(strip, m.Plot->width() / 2);

  // The stylus is lifted and leaves proximity before the eraser enters, so the labels then reflect
  // the eraser as a fresh tool. The eraser's left button reads as "Tip".
  Tablet(stylus.get(), {146, 100}, Qt::NoButton, 0);
  QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(window, stylus.get(), false);
  Flush();
  QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(window, eraser.get(), true);
  Tablet(eraser.get(), {200, 200}, Qt::LeftButton, 0.3);
  m.Tick(VXPenMonitorClockUs());
  EXPECT_EQ(Text(m.lblDevice), "Test Tablet Eraser");
  EXPECT_EQ(Text(m.lblTool), "Eraser end");
  EXPECT_EQ(Text(m.lblButtons), "Tip");
  // The eraser session ends as the stylus session did, leaving no tool in range.
  Tablet(eraser.get(), {201, 200}, Qt::NoButton, 0);
  QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(window, eraser.get(), false);
  Flush();
}

// With no pen device, the monitor counts the mouse's own events. There are eight of them: a hover,
// the press, five held moves and the release.
TEST_F(PadMonitor, WithoutAPenTheMousesOwnEventsAreMonitored) {
  form.ShowPenMonitor(true);
  Flush();
  TPenMonitor& m = *form.PenMonitor;
  // Mouse events are stamped in milliseconds on the same clock as the tablet events, so latency is
  // measured from these stamps.
  auto mouse = [&](QPoint at, Qt::MouseButtons buttons, Qt::MouseButton button, QEvent::Type type) {
    QWindowSystemInterface::handleMouseEvent(window, ulong(VXPenMonitorClockUs() / 1000), QPointF(at),
                                             window->mapToGlobal(QPointF(at)), buttons, button, type);
    Flush();
  };
  mouse({200, 300}, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
  mouse({200, 300}, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
  for (int i = 1; i <= 5; ++i) mouse({200 + 8 * i, 300}, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
  m.Tick(VXPenMonitorClockUs());
  EXPECT_EQ(Text(m.lblTool), "Mouse");
  EXPECT_EQ(Text(m.lblButtons), "Left");
  mouse({240, 300}, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
  m.Tick(VXPenMonitorClockUs());
  const std::string rate = Text(m.lblRate);
  EXPECT_EQ(rate.rfind("8 events/s now", 0), 0u) << rate;
  // The press and the moves with the button held painted; the hover and the
  // release did not.
  const std::string latency = Text(m.lblLatency);
  EXPECT_NE(latency.find("(6 dabs)"), std::string::npos) << latency;
  // After the release no button is held, so the label returns to "None".
  EXPECT_EQ(Text(m.lblButtons), "None");
}

}  // namespace
}  // namespace vexilo
