/*
 * Drives the Qt host widget with a recording client and checks its side of the contract. Posted
 * messages arrive only through the event loop, and a handler's exception is reported through
 * OnError. The surface tracks the client area as scroll bars and a frame take space from it. User
 * scroll actions are reported as scroll codes, and the bar waits for the view. Timers come back by
 * the view's id. Free tests cover how cursor numbers map to Qt shapes and how Qt keys and
 * modifiers map to virtual keys and shift states.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include <stdexcept>
#include <vector>

#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_host.h"
#include "platform/qt/vx_qt_keys.h"

namespace vexilo {
namespace {

// Records what the host calls; paints the surface in one colour.
class TRecordingClient : public IVXHostClient {
 public:
  explicit TRecordingClient(TVXHost& host) : fHost(host) {}
  // The damaged rectangle is half-open: rows Top up to Bottom-1 and columns Left up to Right-1.
  // Each pixel takes three bytes, so x = 5 is bytes 15, 16 and 17, written blue, green, red.
  void HostPaint(const TRect& damaged) override {
    TVXBitmap& s = fHost.WindowSurface();
    for (int y = damaged.Top; y < damaged.Bottom; ++y) {
      uint8_t* row = s.ScanLine(y);
      for (int x = damaged.Left; x < damaged.Right; ++x) {
        row[3 * x] = 0x30;      // blue
        row[3 * x + 1] = 0x60;  // green
        row[3 * x + 2] = 0x90;  // red
      }
    }
  }
  void HostSize(int w, int h) override { sizes.push_back({w, h}); }
  void HostMouseDown(TMouseButton, TShiftState, int, int) override {
    // The exception stands in for a view handler failing in the middle of a press.
    if (failPress) throw std::runtime_error("Brush only supported for image layers");
  }
  void HostMouseMove(TShiftState, int, int) override {}
  void HostMouseUp(TMouseButton, TShiftState, int, int) override {}
  void HostDblClick(TShiftState, int, int) override {}
  void HostMouseLeave() override {}
  bool HostMouseWheel(TShiftState, int, int, int) override { return false; }
  void HostKeyDown(uint16_t&, TShiftState) override {}
  void HostKeyUp(uint16_t&, TShiftState) override {}
  void HostScroll(TVXScrollBarKind bar, int code, int pos) override { scrolls.push_back({bar, code, pos}); }
  void HostFocus(bool) override {}
  void HostTimer(int id) override { timers.push_back(id); }
  void HostMessage(uint32_t msg, intptr_t w, intptr_t l) override { messages.push_back({msg, w, l}); }

  struct Size { int w, h; };
  struct Scroll { TVXScrollBarKind bar; int code, pos; };
  struct Message { uint32_t msg; intptr_t w, l; };
  std::vector<Size> sizes;
  std::vector<Scroll> scrolls;
  std::vector<int> timers;
  std::vector<Message> messages;
  bool failPress = false;

 private:
  TVXHost& fHost;
};

// The host is declared before the client, so it is built first and the client's reference to it is
// valid. Members are destroyed in reverse order, so the client goes first, and TearDown detaches
// it while it still exists.
class QtHostTest : public ::testing::Test {
 protected:
  // The client is attached before show, so the first size and paint already reach it.
  void SetUp() override {
    host.resize(200, 100);
    host.SetClient(&client);
    host.show();
    QApplication::processEvents();
  }
  void TearDown() override { host.SetClient(nullptr); }
  TVXQtHostWidget host;
  TRecordingClient client{host};
};

TEST_F(QtHostTest, PostedMessageArrivesFromTheEventLoop) {
  // A negative lParam checks that the signed value survives the trip through the queue.
  host.PostMessage(WM_USER + 7, 3, -4);
  EXPECT_TRUE(client.messages.empty()) << "a posted message must not be a direct call";
  QApplication::processEvents();
  ASSERT_EQ(client.messages.size(), 1u);
  EXPECT_EQ(client.messages[0].msg, WM_USER + 7);
  EXPECT_EQ(client.messages[0].w, 3);
  EXPECT_EQ(client.messages[0].l, -4);
}

// An error out of a view's handler ends that event: the program goes on and
// hears of it through OnError.
TEST_F(QtHostTest, ErrorOfAHandlerEndsTheEventAndIsReported) {
  std::vector<QString> errors;
  host.OnError = [&](const QString& m) { errors.push_back(m); };
  client.failPress = true;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // sendEvent delivers the press directly, so the host's error handling runs before sendEvent
  // returns.
  QApplication::sendEvent(&host, &press);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], QStringLiteral("Brush only supported for image layers"));
  // The host still works.
  host.PostMessage(WM_USER, 1, 2);
  QApplication::processEvents();
  EXPECT_EQ(client.messages.size(), 1u);
}

TEST_F(QtHostTest, SurfaceFollowsTheClientAreaAndIsShownAsBlueGreenRed) {
  EXPECT_EQ(host.ClientWidth(), 200);
  EXPECT_EQ(host.ClientHeight(), 100);
  EXPECT_EQ(host.WindowSurface().Width(), 200);
  EXPECT_EQ(host.WindowSurface().Height(), 100);
  EXPECT_EQ(host.WindowSurface().PixelFormat(), vx24RGB);
  // HostPaint covered the whole surface, so both corners show its colour. A red of 0x90 read back
  // means the surface's bytes are taken as blue, green, red.
  const QImage shown = host.grab().toImage();
  EXPECT_EQ(shown.pixelColor(5, 5), QColor(0x90, 0x60, 0x30));
  EXPECT_EQ(shown.pixelColor(199, 99), QColor(0x90, 0x60, 0x30));
}

TEST_F(QtHostTest, ScrollBarsTakeClientAreaAsNativeOnesDo) {
  const int ext = host.GetSystemMetrics(SM_CXVSCROLL);
  ASSERT_GT(ext, 0);
  // The final field, 1000, is the position, as GetScrollInfo later reads back.
  TVXScrollInfo info{SIF_RANGE | SIF_PAGE | SIF_POS, 0, 65535, 30000, 1000};
  host.SetScrollInfo(SB_VERT, info, true);
  EXPECT_FALSE(host.ScrollBarVisible(SB_VERT)) << "showing is the view's call";
  host.ShowScrollBar(SB_VERT, true);
  EXPECT_TRUE(host.ScrollBarVisible(SB_VERT));
  // The shown bar takes its own thickness from the client width, and the surface and the client's
  // last HostSize follow.
  EXPECT_EQ(host.ClientWidth(), 200 - ext);
  EXPECT_EQ(host.ClientHeight(), 100);
  EXPECT_EQ(host.WindowSurface().Width(), 200 - ext);
  ASSERT_FALSE(client.sizes.empty());
  EXPECT_EQ(client.sizes.back().w, 200 - ext);
  EXPECT_EQ(host.GetScrollInfo(SB_VERT).nPos, 1000);
  EXPECT_EQ(host.ScrollBarWidget(SB_VERT)->value(), 1000);

  host.SetScrollInfo(SB_HORZ, info, true);
  host.ShowScrollBar(SB_HORZ, true);
  EXPECT_EQ(host.ClientHeight(), 100 - ext);

  // Nothing to scroll, asked to stay: shown disabled; then hidden.
  host.SetScrollInfo(SB_HORZ, TVXScrollInfo{SIF_ALL | SIF_DISABLENOSCROLL, 0, 0, 0, 0}, true);
  EXPECT_TRUE(host.ScrollBarVisible(SB_HORZ));
  EXPECT_FALSE(host.ScrollBarWidget(SB_HORZ)->isEnabled());
  host.SetScrollInfo(SB_HORZ, info, true);
  EXPECT_TRUE(host.ScrollBarWidget(SB_HORZ)->isEnabled());
  host.ShowScrollBar(SB_HORZ, false);
  host.ShowScrollBar(SB_VERT, false);
  EXPECT_EQ(host.ClientWidth(), 200);
  EXPECT_EQ(host.ClientHeight(), 100);
  EXPECT_EQ(client.sizes.back().w, 200);
  EXPECT_EQ(client.sizes.back().h, 100);
}

TEST_F(QtHostTest, UserScrollIsReportedAndTheBarWaitsForTheView) {
  // The page is 20000 and the position 500. A page step is reported as SB_PAGEDOWN with the
  // position the bar was at, not the position it would move to.
  host.SetScrollInfo(SB_HORZ, TVXScrollInfo{SIF_RANGE | SIF_PAGE | SIF_POS, 0, 65535, 20000, 500}, true);
  QScrollBar* bar = host.ScrollBarWidget(SB_HORZ);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  ASSERT_EQ(client.scrolls.size(), 1u);
  EXPECT_EQ(client.scrolls[0].bar, SB_HORZ);
  EXPECT_EQ(client.scrolls[0].code, SB_PAGEDOWN);
  EXPECT_EQ(client.scrolls[0].pos, 500);
  // The view did not move it: the bar stays where the view last put it.
  EXPECT_EQ(bar->value(), 500);

  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(client.scrolls.back().code, SB_LINEUP);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(client.scrolls.back().code, SB_BOTTOM);
}

TEST_F(QtHostTest, FrameIsOutsideTheClientArea) {
  // A 2-pixel border takes 2 pixels from each side: 200 - 4 = 196 and 100 - 4 = 96. The client
  // origin shifts by 2.
  host.SetBorderWidth(2);
  EXPECT_EQ(host.ClientWidth(), 196);
  EXPECT_EQ(host.ClientHeight(), 96);
  EXPECT_EQ(host.ClientOrigin().X - host.mapToGlobal(QPoint(0, 0)).x(), 2);
  host.SetBorderWidth(0);
  EXPECT_EQ(host.ClientWidth(), 200);
}

TEST_F(QtHostTest, TimersFireByTheViewsId) {
  host.SetTimer(210, 5);
  QElapsedTimer t;
  t.start();
  while (client.timers.empty() && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  ASSERT_FALSE(client.timers.empty());
  EXPECT_EQ(client.timers[0], 210);
  host.KillTimer(210);
  // The log is cleared after KillTimer, so any timer event delivered now would show up as a new
  // entry.
  client.timers.clear();
  QApplication::processEvents();
  EXPECT_TRUE(client.timers.empty());
}

TEST(QtHostCursor, CursorNumbersShowTheirShapes) {
  // Each numbered cursor maps to a Qt shape. A number with no mapping, 12345 here, shows the
  // arrow.
  const std::pair<TCursor, Qt::CursorShape> cases[] = {
      {crNone, Qt::BlankCursor},    {crDefault, Qt::ArrowCursor}, {crCross, Qt::CrossCursor},
      {1785, Qt::ArrowCursor},      {1782, Qt::ClosedHandCursor}, {1779, Qt::BitmapCursor},
      {1817, Qt::BlankCursor},      {12345, Qt::ArrowCursor},
  };
  for (const auto& [cursor, shape] : cases) EXPECT_EQ(TVXQtHostWidget::QtCursor(cursor).shape(), shape) << cursor;
}

TEST(QtKeys, VirtualKeyCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    uint16_t vk;
  };
  // Letters and digits give their character codes, for example Z gives 0x5A. The keypad modifier
  // separates keypad keys from main-keyboard ones: plus gives VK_ADD or VK_OEM_PLUS, and 5 gives
  // 0x65 instead of 0x35. An unknown key gives 0.
  const Case cases[] = {
      {Qt::Key_Z, Qt::ControlModifier, 0x5A},     {Qt::Key_5, Qt::NoModifier, 0x35},
      {Qt::Key_F1, Qt::NoModifier, 0x70},         {Qt::Key_Left, Qt::NoModifier, VK_LEFT},
      {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT}, {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
      {Qt::Key_Plus, Qt::ShiftModifier, VK_OEM_PLUS}, {Qt::Key_Minus, Qt::NoModifier, VK_OEM_MINUS},
      {Qt::Key_Minus, Qt::KeypadModifier, VK_SUBTRACT}, {Qt::Key_5, Qt::KeypadModifier, 0x65},
      {Qt::Key_Control, Qt::ControlModifier, VK_CONTROL}, {Qt::Key_Alt, Qt::AltModifier, VK_MENU},
      {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},  {Qt::Key_unknown, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(QtKeyToVirtualKey(c.key, c.mods), c.vk) << "Qt key " << c.key;
}

TEST(QtKeys, ShiftStateCarriesModifiersAndButtons) {
  // Keyboard modifiers and held mouse buttons end up in one shift-state set.
  TShiftState s = QtShiftState(Qt::ShiftModifier | Qt::ControlModifier, Qt::LeftButton | Qt::MiddleButton);
  EXPECT_EQ(s, (TShiftState{ssShift, ssCtrl, ssLeft, ssMiddle}));
}

}  // namespace
}  // namespace vexilo
