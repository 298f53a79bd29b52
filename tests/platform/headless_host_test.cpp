// The headless host: queue, clock and timers, damage and paint, the window
// surface and the client area under frames and scroll bars.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "platform/vx_cursor_shapes.h"

namespace vexilo {
namespace {

// Records what the host calls, as text.
class TRecorder : public IVXHostClient {
 public:
  std::vector<std::string> log;
  std::function<void(const TRect&)> onPaint;
  std::function<void(int)> onTimer;
  std::function<void(uint32_t)> onMessage;

  void HostPaint(const TRect& d) override {
    log.push_back("paint " + R(d));
    if (onPaint) onPaint(d);
  }
  void HostSize(int w, int h) override { log.push_back("size " + std::to_string(w) + "x" + std::to_string(h)); }
  void HostMouseDown(TMouseButton, TShiftState, int, int) override {}
  void HostMouseMove(TShiftState, int, int) override {}
  void HostMouseUp(TMouseButton, TShiftState, int, int) override {}
  void HostDblClick(TShiftState, int, int) override {}
  void HostMouseLeave() override {}
  bool HostMouseWheel(TShiftState, int, int, int) override { return false; }
  void HostKeyDown(uint16_t&, TShiftState) override {}
  void HostKeyUp(uint16_t&, TShiftState) override {}
  void HostScroll(TVXScrollBarKind, int, int) override {}
  void HostFocus(bool gained) override { log.push_back(gained ? "focus in" : "focus out"); }
  void HostTimer(int id) override {
    log.push_back("timer " + std::to_string(id));
    if (onTimer) onTimer(id);
  }
  void HostMessage(uint32_t msg, intptr_t w, intptr_t) override {
    log.push_back("msg " + std::to_string(msg) + ":" + std::to_string(w));
    if (onMessage) onMessage(msg);
  }
  void HostPointerUpdate(uintptr_t w, intptr_t l) override {
    log.push_back("pointer " + std::to_string(PointerIdOf(w)) + " " + std::to_string(PointerFlagsOf(w)) + " " +
                  std::to_string(PointerXOf(l)) + "," + std::to_string(PointerYOf(l)));
  }
  static std::string R(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
  }
};

using Log = std::vector<std::string>;

TEST(HeadlessHost, PostedMessagesWaitForTheLoopThenPaint) {
  TVXHeadlessHost host(20, 10);
  TRecorder rec;
  host.SetClient(&rec);
  host.PostMessage(WM_USER + 1, 7, 0);
  host.PostMessage(WM_USER + 2, 8, 0);
  host.Invalidate(nullptr);
  EXPECT_TRUE(rec.log.empty());  // posted, never delivered directly
  EXPECT_EQ(host.PendingMessages(), 2u);
  // A message posted while handling one is delivered in the same loop run;
  // the paint comes once the queue is empty.
  rec.onMessage = [&](uint32_t m) {
    if (m == WM_USER + 1) host.PostMessage(WM_USER + 3, 9, 0);
  };
  EXPECT_EQ(host.ProcessMessages(), 3);
  EXPECT_EQ(rec.log, (Log{"msg 1025:7", "msg 1026:8", "msg 1027:9", "paint 0,0,20,10"}));
  EXPECT_EQ(host.ProcessMessages(), 0);
  EXPECT_EQ(rec.log.size(), 4u);  // nothing pending, no paint
}

TEST(HeadlessHost, TimersFireInTimeOrderAsTheClockAdvances) {
  TVXHeadlessHost host(10, 10);
  TRecorder rec;
  host.SetClient(&rec);
  host.SetTimer(1, 210);
  host.SetTimer(2, 100);
  host.SetTimer(3, 0);  // the smallest interval is 10 ms
  EXPECT_EQ(host.TimerInterval(3), 10);
  host.KillTimer(3);
  rec.onTimer = [&](int id) {
    rec.log.back() += "@" + std::to_string(host.GetTickCount());
    if (id == 2 && host.GetTickCount() == 300) host.KillTimer(2);
  };
  host.AdvanceClock(99);
  EXPECT_TRUE(rec.log.empty());
  host.AdvanceClock(351);
  EXPECT_EQ(rec.log, (Log{"timer 2@100", "timer 2@200", "timer 1@210", "timer 2@300", "timer 1@420"}));
  EXPECT_EQ(host.GetTickCount(), 450u);
  EXPECT_FALSE(host.TimerActive(2));
  // Setting a timer again restarts its period from now.
  rec.log.clear();
  host.SetTimer(1, 100);
  host.AdvanceClock(100);
  EXPECT_EQ(rec.log, (Log{"timer 1@550"}));
}

TEST(HeadlessHost, DamageIsCollectedClippedAndPaintedOnce) {
  TVXHeadlessHost host(50, 40);
  TRecorder rec;
  host.SetClient(&rec);
  host.PaintNow();  // the first show paints everything
  rec.log.clear();
  const TRect a = Rect(5, 5, 10, 10), b = Rect(30, 20, 80, 90), empty = Rect(3, 3, 3, 9);
  host.Invalidate(&a);
  host.Invalidate(&b);
  host.Invalidate(&empty);
  EXPECT_EQ(host.Damage(), Rect(5, 5, 50, 40));
  // Damage added while painting is painted next time, not lost.
  rec.onPaint = [&](const TRect&) {
    const TRect c = Rect(0, 0, 2, 2);
    host.Invalidate(&c);
  };
  host.PaintNow();
  rec.onPaint = nullptr;
  host.PaintNow();
  host.PaintNow();
  EXPECT_EQ(rec.log, (Log{"paint 5,5,50,40", "paint 0,0,2,2"}));
  EXPECT_EQ(host.PaintCount(), 3);
}

TEST(HeadlessHost, SurfaceFollowsTheClientAreaUnderFramesAndScrollBars) {
  TVXHeadlessHost host(30, 20);
  TRecorder rec;
  host.SetClient(&rec);
  TVXBitmap& s = host.WindowSurface();
  EXPECT_EQ(s.Width(), 30);
  EXPECT_EQ(s.Height(), 20);
  EXPECT_EQ(s.PixelFormat(), vx24RGB);
  EXPECT_EQ(s.Origin(), vxboTOPLEFT);
  EXPECT_EQ(s.Rowlen(), 92);  // 90 bytes padded to 4
  EXPECT_EQ(s.ScanLine(1) - s.ScanLine(0), 92);
  host.PaintNow();
  s.SetPixels(1, 1, MakeRGB(1, 2, 3));

  // Growing keeps the pixels and damages only the new strip.
  host.SetClientSize(36, 20);
  EXPECT_EQ(host.WindowSurface().Pixels(1, 1), MakeRGB(1, 2, 3));
  EXPECT_EQ(host.Damage(), Rect(30, 0, 36, 20));
  // A frame and a vertical scroll bar take client area.
  host.SetBorderWidth(1);
  host.ShowScrollBar(SB_VERT, true);
  EXPECT_EQ(host.ClientWidth(), 36 - 2 - 17);
  EXPECT_EQ(host.ClientHeight(), 18);
  EXPECT_EQ(host.WindowSurface().Width(), 17);
  EXPECT_EQ(host.WindowWidth(), 36);
  EXPECT_EQ(rec.log, (Log{"paint 0,0,30,20", "size 36x20", "size 34x18", "size 17x18"}));
  host.ShowScrollBar(SB_VERT, true);  // no change, no message
  EXPECT_EQ(rec.log.size(), 4u);
}

TEST(HeadlessHost, RecordsKeysCursorsScrollInfoAndMetrics) {
  TVXHeadlessHost host(10, 10);
  TRecorder rec;
  host.SetClient(&rec);
  host.SetKeyDown(VK_CONTROL, true);
  EXPECT_TRUE(host.GetKeyState(VK_CONTROL) & 0x8000);
  EXPECT_EQ(host.GetKeyState(VK_SHIFT), 0);
  host.SetKeyDown(VK_CONTROL, false);
  EXPECT_EQ(host.GetKeyState(VK_CONTROL), 0);

  host.SetScrollInfo(SB_HORZ, TVXScrollInfo{SIF_RANGE | SIF_PAGE | SIF_POS, 0, 65535, 1000, 70000, 0}, true);
  EXPECT_EQ(host.GetScrollInfo(SB_HORZ).nPos, 65535 - 999);  // kept within the range
  host.SetScrollInfo(SB_HORZ, TVXScrollInfo{SIF_POS, 0, 0, 0, 12, 0}, true);
  EXPECT_EQ(host.GetScrollInfo(SB_HORZ).nPage, 1000u);
  EXPECT_EQ(host.GetScrollInfo(SB_HORZ).nPos, 12);

  EXPECT_EQ(host.GetSystemMetrics(SM_CXVSCROLL), 17);
  EXPECT_EQ(host.GetSystemMetrics(SM_CYEDGE), 2);
  EXPECT_EQ(host.GetSystemMetrics(SM_CXBORDER), 1);

  host.SetFocus(true);
  host.SetFocus(true);
  host.SetFocus(false);
  EXPECT_EQ(rec.log, (Log{"focus in", "focus out"}));

  // Cursor numbers: the views' default is the arrow, hidden is hidden.
  EXPECT_EQ(VXCursorShapeKind(1785), vxckArrow);
  EXPECT_EQ(VXCursorShapeKind(1782), vxckClosedHand);
  EXPECT_EQ(VXCursorShapeKind(crNone), vxckHidden);
  EXPECT_EQ(VXCursorShapeKind(crCross), vxckCross);
  EXPECT_EQ(VXCursorShapeKind(1818), vxckArrow);
}

TEST(HeadlessHost, DeliversInputWithItsStateAndPenRecords) {
  TVXHeadlessHost host(100, 100);
  TRecorder rec;
  host.SetClient(&rec);
  host.SetClientOrigin(Point(10, 20));
  host.MouseDown(mbRight, {}, 5, 6);
  EXPECT_TRUE(host.GetKeyState(VK_RBUTTON) & 0x8000);
  EXPECT_EQ(host.GetCursorPos(), Point(15, 26));
  host.MouseUp(mbRight, {}, 5, 6);
  EXPECT_EQ(host.GetKeyState(VK_RBUTTON), 0);

  // A pen update: screen position in two signed 16-bit halves (the window's
  // origin may put it left of the screen), the record kept per pointer.
  host.SetClientOrigin(Point(-30, 40));
  tagPOINTER_PEN_INFO pen;
  pen.pressure = 512;
  pen.tiltX = -12;
  host.PointerUpdate(7, POINTER_MESSAGE_FLAG_INRANGE | POINTER_MESSAGE_FLAG_INCONTACT, 3, 4, pen);
  EXPECT_EQ(rec.log.back(), "pointer 7 6 -27,44");
  tagPOINTER_PEN_INFO got;
  ASSERT_TRUE(host.GetPointerPenInfo(7, got));
  EXPECT_EQ(got.pressure, 512u);
  EXPECT_EQ(got.tiltX, -12);
  EXPECT_EQ(got.pointerInfo.ptPixelLocation, Point(-27, 44));
  EXPECT_FALSE(host.GetPointerPenInfo(8, got));  // not a pen
}

}  // namespace
}  // namespace vexilo
