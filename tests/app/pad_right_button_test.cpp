// The pad's "Erase with alternative pen button": ticked, a drag with the
// right mouse button erases the drawing; unticked, it leaves it alone. The
// input goes through Qt's own event delivery, as a real mouse's does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <vector>

#include "app/main_form.h"
#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_host.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

TEST(PadRightButton, ErasesOnlyWhileTheBoxIsTicked) {
  struct Case {
    bool ticked;
    TRGB crossing;  // the canvas where the right drag crossed the red stroke
  };
  const Case cases[] = {{true, TRGB{0, 0, 0}}, {false, TRGB{0, 0, 255}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticked);
    TMainForm form;
    form.show();
    QApplication::processEvents();
    QWindow* window = form.windowHandle();
    ASSERT_NE(window, nullptr);
    if (form.chkRightClickErase->isChecked() != c.ticked) form.chkRightClickErase->click();

    auto drag = [&](Qt::MouseButton button, std::vector<QPoint> points) {
      auto send = [&](QPoint at, Qt::MouseButtons buttons, QEvent::Type type) {
        QWindowSystemInterface::handleMouseEvent(window, QPointF(at), window->mapToGlobal(QPointF(at)), buttons,
                                                 button, type);
        QWindowSystemInterface::flushWindowSystemEvents();
        QApplication::processEvents();
      };
      send(points.front(), button, QEvent::MouseButtonPress);
      for (const QPoint& p : points) send(p, button, QEvent::MouseMove);
      send(points.back(), Qt::NoButton, QEvent::MouseButtonRelease);
    };
    drag(Qt::LeftButton, {{150, 300}, {250, 300}, {350, 300}});
    drag(Qt::RightButton, {{250, 220}, {250, 300}, {250, 380}});

    TVexiloView& view = *form.VexiloView1;
    const QPoint client = form.VexiloView1Window->mapFrom(&form, QPoint(250, 300)) -
                          QPoint(form.VexiloView1Window->BorderWidth(), form.VexiloView1Window->BorderWidth());
    const TVXBitmap& canvas = *view.VXBitmap();
    EXPECT_EQ(canvas.Pixels(view.XScr2Bmp(client.x() + 60), view.YScr2Bmp(client.y())), (TRGB{0, 0, 255}))
        << "the left stroke away from the crossing";
    EXPECT_EQ(canvas.Pixels(view.XScr2Bmp(client.x()), view.YScr2Bmp(client.y())), c.crossing);
  }
}

}  // namespace
}  // namespace vexilo
