// The pad's canvas and the wheel, through Qt's own delivery on the offscreen
// platform: a notch zooms by 8 % about the centre, CTRL with a notch scrolls
// by 8 % of the image area, and a fine wheel needs a whole notch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include "app/main_form.h"
#include "base/vx_math.h"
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

}  // namespace
}  // namespace vexilo
