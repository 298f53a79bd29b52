// The Qt host's wheel and primary button, through Qt's own event delivery on
// the offscreen platform: fractions of a notch add up to whole notches, and
// the left button Qt reports is the primary one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <vector>

#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_host.h"

namespace vexilo {

namespace {

// Records the wheel calls; every other call is ignored.
class TWheelClient : public IVXHostClient {
 public:
  void HostPaint(const TRect&) override {}
  void HostSize(int, int) override {}
  void HostMouseDown(TMouseButton, TShiftState, int, int) override {}
  void HostMouseMove(TShiftState, int, int) override {}
  void HostMouseUp(TMouseButton, TShiftState, int, int) override {}
  void HostDblClick(TShiftState, int, int) override {}
  void HostMouseLeave() override {}
  bool HostMouseWheel(TShiftState shift, int delta, int, int) override {
    deltas.push_back(shift.Contains(ssHorizontalWheel) ? delta * 1000 : delta);
    return used;
  }
  void HostKeyDown(uint16_t&, TShiftState) override {}
  void HostKeyUp(uint16_t&, TShiftState) override {}
  void HostScroll(TVXScrollBarKind, int, int) override {}
  void HostFocus(bool) override {}
  void HostTimer(int) override {}
  void HostMessage(uint32_t, intptr_t, intptr_t) override {}

  std::vector<int> deltas;  // horizontal ones times 1000
  bool used = true;
};

// A shown host widget with the recording client.
struct TWheelHost {
  TVXQtHostWidget host;
  TWheelClient client;
  TWheelHost() {
    host.resize(200, 100);
    host.SetClient(&client);
    host.show();
    QApplication::processEvents();
  }
  ~TWheelHost() { host.SetClient(nullptr); }
  void Send(QPoint angle) {
    QWindow* window = host.windowHandle();
    const QPointF at(50, 50);
    QWindowSystemInterface::handleWheelEvent(window, at, window->mapToGlobal(at), QPoint(), angle);
    QWindowSystemInterface::flushWindowSystemEvents();
    QApplication::processEvents();
  }
  void Mouse(Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type) {
    QWindow* window = host.windowHandle();
    const QPointF at(20, 20);
    QWindowSystemInterface::handleMouseEvent(window, at, window->mapToGlobal(at), state, button, type);
    QWindowSystemInterface::flushWindowSystemEvents();
    QApplication::processEvents();
  }
};

TEST(QtHostWheel, FractionsOfANotchAddUpToNotches) {
  struct Case {
    std::vector<QPoint> events;
    std::vector<int> deltas;
  };
  const Case cases[] = {
      {{{0, 120}}, {120}},
      {{{0, -120}}, {-120}},
      {{{0, 40}, {0, 40}, {0, 30}}, {}},               // 110 of 120: not yet a notch
      {{{0, 40}, {0, 40}, {0, 40}, {0, 15}}, {120}},  // the rest stays for later
      {{{0, 100}, {0, 35}}, {120}},
      {{{0, 360}}, {120, 120, 120}},
      {{{0, 100}, {0, -30}, {0, -90}}, {-120}},       // a turn back starts afresh
      {{{-120, 0}}, {120000}},                        // a tilt to the left
      {{{0, 1 << 30}}, std::vector<int>(16, 120)},    // a burst counts as a few notches
  };
  for (const Case& c : cases) {
    TWheelHost h;
    for (QPoint e : c.events) h.Send(e);
    EXPECT_EQ(h.client.deltas, c.deltas) << c.events.size() << " events, first " << c.events[0].y();
  }
}

TEST(QtHostWheel, TheLeftButtonQtReportsIsThePrimaryOne) {
  TWheelHost h;
  EXPECT_FALSE(h.host.PrimaryButtonDown());
  h.Mouse(Qt::RightButton, Qt::RightButton, QEvent::MouseButtonPress);
  EXPECT_FALSE(h.host.PrimaryButtonDown());
  h.Mouse(Qt::NoButton, Qt::RightButton, QEvent::MouseButtonRelease);
  h.Mouse(Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
  EXPECT_TRUE(h.host.PrimaryButtonDown());
  h.Mouse(Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
  EXPECT_FALSE(h.host.PrimaryButtonDown());
}

}  // namespace
}  // namespace vexilo
