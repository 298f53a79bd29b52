// The pad's canvas and the wheel, through Qt's own delivery on the offscreen
// platform: a notch zooms by 8 % about the centre, CTRL with a notch scrolls
// by 8 % of the image area, and a fine wheel needs a whole notch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPointingDevice>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <memory>

#include "app/main_form.h"
#include "base/vx_math.h"
#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_host.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

struct TPad {
  TMainForm form;
  TPad() {
    form.show();
    QApplication::processEvents();
  }
  TVexiloView& View() { return *form.VexiloView1; }
  static void Flush() {
    QWindowSystemInterface::flushWindowSystemEvents();
    QApplication::processEvents();
  }
  // The canvas has no border: its client points are the form's.
  void Mouse(QPoint at, QEvent::Type type, Qt::MouseButtons buttons) {
    QWindow* window = form.windowHandle();
    // The view draws the outline where the window system's cursor is.
    QCursor::setPos(window->mapToGlobal(at));
    QWindowSystemInterface::handleMouseEvent(window, QPointF(at), window->mapToGlobal(QPointF(at)), buttons,
                                             Qt::LeftButton, type);
    Flush();
  }
  void Pen(const QPointingDevice* pen, QPoint at, Qt::MouseButtons buttons, qreal pressure) {
    QWindow* window = form.windowHandle();
    QWindowSystemInterface::handleTabletEvent(window, pen, QPointF(at), window->mapToGlobal(QPointF(at)), buttons,
                                              pressure, 0, 0, 0, 0, 0);
    Flush();
  }
  void Wheel(int angle, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWindow* window = form.windowHandle();
    const QPointF at = QPointF(form.VexiloView1Window->mapTo(&form, QPoint(100, 120)));
    QWindowSystemInterface::handleWheelEvent(window, at, window->mapToGlobal(at), QPoint(), QPoint(0, angle), mods);
    QWindowSystemInterface::flushWindowSystemEvents();
    QApplication::processEvents();
  }
};

TEST(PadNavigation, WheelZoomsAboutTheCentreAndCtrlWheelScrolls) {
  TPad pad;
  TVexiloView& v = pad.View();
  const int cx = v.ClientWidth() / 2, cy = v.ClientHeight() / 2;
  const int bx = v.XScr2Bmp(cx), by = v.YScr2Bmp(cy);
  pad.Wheel(-120);  // towards the user
  EXPECT_EQ(v.Zoom(), 108);
  pad.Wheel(-120);
  EXPECT_EQ(v.Zoom(), 117);
  // The bitmap point at the centre stays there (within a zoomed pixel and the
  // scroll bars that came with the zoom).
  EXPECT_NEAR(v.XScr2Bmp(v.ClientWidth() / 2), bx, 10);
  EXPECT_NEAR(v.YScr2Bmp(v.ClientHeight() / 2), by, 10);

  const int y0 = v.ViewY(), x0 = v.ViewX();
  pad.Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(v.ViewY() - y0, RoundI(Extended(v.ImageAreaHeight()) * 8 / 100));
  EXPECT_EQ(v.ViewX(), x0);
  EXPECT_EQ(v.Zoom(), 117);

  // Fractions of a notch add up first.
  pad.Wheel(60);
  EXPECT_EQ(v.Zoom(), 117);
  pad.Wheel(60);
  EXPECT_EQ(v.Zoom(), 108);
}

TEST(PadNavigation, ZoomedAndScrolledStrokesLandUnderThePointer) {
  TPad pad;
  TVexiloView& v = pad.View();
  TVXBitmap& canvas = *v.VXBitmap();
  v.SetZoom(250);
  v.SetViewXY(401, 503);
  ASSERT_EQ(v.Zoom(), 250);
  ASSERT_GT(v.ViewX(), 0);
  ASSERT_GT(v.ViewY(), 0);
  const TRGB red{0, 0, 255}, black{0, 0, 0};
  auto under = [&](QPoint p) { return canvas.Pixels(v.XScr2Bmp(p.x()), v.YScr2Bmp(p.y())); };

  // The brush outline follows the mouse at the zoomed size: 50 pixels at 250 %.
  pad.Mouse({150, 200}, QEvent::MouseMove, Qt::NoButton);
  const TRect outline = v.LastZoneCursorRect();
  EXPECT_NEAR(outline.Right - outline.Left, 125, 3);
  EXPECT_NEAR((outline.Left + outline.Right) / 2, 150, 2);
  EXPECT_NEAR((outline.Top + outline.Bottom) / 2, 200, 2);

  // A mouse stroke along a row.
  pad.Mouse({150, 200}, QEvent::MouseButtonPress, Qt::LeftButton);
  pad.Mouse({200, 200}, QEvent::MouseMove, Qt::LeftButton);
  pad.Mouse({250, 200}, QEvent::MouseMove, Qt::LeftButton);
  pad.Mouse({250, 200}, QEvent::MouseButtonRelease, Qt::NoButton);
  for (int x : {150, 175, 200, 225, 250}) EXPECT_EQ(under({x, 200}), red) << x;
  // Beyond the dab's radius of 25 bitmap pixels (62 on the screen) nothing.
  EXPECT_EQ(under({200, 270}), black);
  EXPECT_EQ(under({320, 200}), black);

  // A pen stroke along a column, at full pressure (pressure sets the opacity).
  const auto stylus = std::make_unique<QPointingDevice>(
      QStringLiteral("zoom test stylus"), 9301, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3, QString(),
      QPointingDeviceUniqueId::fromNumericId(9301));
  QWindowSystemInterface::registerInputDevice(stylus.get());
  QWindowSystemInterfacePrivate::TabletEvent::setPlatformSynthesizesMouse(false);
  QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(pad.form.windowHandle(), stylus.get(), true);
  pad.Pen(stylus.get(), {450, 400}, Qt::NoButton, 0);
  pad.Pen(stylus.get(), {450, 400}, Qt::LeftButton, 1.0);
  pad.Pen(stylus.get(), {450, 450}, Qt::LeftButton, 1.0);
  pad.Pen(stylus.get(), {450, 500}, Qt::LeftButton, 1.0);
  pad.Pen(stylus.get(), {450, 500}, Qt::NoButton, 0);
  QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(pad.form.windowHandle(), stylus.get(), false);
  TPad::Flush();
  for (int y : {400, 425, 450, 475, 500}) EXPECT_EQ(under({450, y}), red) << y;
  EXPECT_EQ(under({530, 450}), black);
  EXPECT_EQ(under({450, 580}), black);
}

}  // namespace
}  // namespace vexilo
