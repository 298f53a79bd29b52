// A pen monitor on a painting view: the headless host fills the monitor's log
// around each pen update and each paint, on its own clock, so the figures of a
// stroke with known delays before each paint are exact.
#include <gtest/gtest.h>

#include <vector>

#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "platform/vx_pen_monitor_log.h"
#include "platform/vx_pen_monitor_stats.h"
#include "tools/vx_brush_tool.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

constexpr uint16_t kHover = POINTER_MESSAGE_FLAG_INRANGE | POINTER_MESSAGE_FLAG_PRIMARY;
constexpr uint16_t kTouch = kHover | POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;

struct MonitoredPad : ::testing::Test {
  TVXHeadlessHost host{200, 150};
  TVexiloView view;
  TVXPenMonitorLog log{256};
  TVXPenMonitorStats stats;

  MonitoredPad() {
    view.SetBorderStyle(bsNone);
    view.AttachHost(&host);
    view.VXBitmap()->Allocate(200, 150, clBlack, 255);
    view.Update();
    view.SetMouseInteract(TVXMouseInteract{miBrushTool});
    view.BrushTool()->SetBrushSize(10);
    host.ProcessMessages();
    host.SetPenMonitorLog(&log);
  }
  void Pen(uint16_t flags, int x, int y, uint32_t pressure = 512) {
    tagPOINTER_PEN_INFO p;
    p.pressure = pressure;
    p.tiltX = 20;
    p.penMask = 0xF;
    host.PointerUpdate(1, flags, x, y, p);
  }
  // The window system's turn after `ms` of the host's clock: the paint.
  void FrameAfter(uint32_t ms) {
    host.AdvanceClock(ms);
    host.ProcessMessages();
  }
  std::vector<TVXPenSample> Read() {
    std::vector<TVXPenSample> out;
    TVXPenSample s;
    while (log.Pop(s)) {
      out.push_back(s);
      stats.Add(s);
    }
    return out;
  }
};

TEST_F(MonitoredPad, AStrokeGivesOneSamplePerUpdateAndTheLatencyOfEachDab) {
  Pen(kHover, 40, 50);
  FrameAfter(5);
  Pen(kTouch, 40, 50);  // down: the first dab
  FrameAfter(3);
  Pen(kTouch, 60, 50);
  FrameAfter(6);
  Pen(kTouch, 60, 50);  // the same place and pressure: dropped as a repeat
  FrameAfter(2);
  // Two moves in one frame: it holds both dabs.
  Pen(kTouch, 70, 50);
  host.AdvanceClock(4);
  Pen(kTouch, 80, 50, 700);
  FrameAfter(1);
  Pen(kHover, 81, 50);  // lifted: the stroke is committed, no dab
  FrameAfter(2);

  const std::vector<TVXPenSample> samples = Read();
  std::vector<int> kinds, outcomes;
  for (const TVXPenSample& s : samples) {
    kinds.push_back(s.Kind);
    if (s.Kind == vxpsPen) outcomes.push_back(s.Outcome);
  }
  EXPECT_EQ(kinds, (std::vector<int>{vxpsPen, vxpsPen, vxpsFrame, vxpsPen, vxpsFrame, vxpsPen, vxpsPen, vxpsPen,
                                     vxpsFrame, vxpsPen}));
  EXPECT_EQ(outcomes, (std::vector<int>{0, VXPenDab, VXPenDab, VXPenDropped, VXPenDab, VXPenDab, 0}));
  // The pen record travels along: the event's time is the host's tick.
  EXPECT_EQ(samples[1].EventMs, 5u);
  EXPECT_EQ(samples[1].TimeUs, 5000);
  EXPECT_EQ(samples[1].Pressure, 512u);
  EXPECT_EQ(samples[1].TiltX, 20);
  EXPECT_EQ(samples[1].Buttons, VXPenButtonTip);

  const TVXPenFigures f = stats.Figures(23'000);
  EXPECT_EQ(f.Events, 7u);
  EXPECT_EQ(f.RateNow, 7);
  EXPECT_EQ(f.Duplicates, 1u);
  // Dabs waited 3, 6, 5 (4 + 1) and 1 ms for their frame.
  EXPECT_EQ(f.LatencyCount, 4);
  EXPECT_EQ(f.LatencyMedianUs, 3000);
  EXPECT_EQ(f.LatencyP99Us, 6000);
  EXPECT_EQ(f.Histogram[0], 1);  // < 2 ms
  EXPECT_EQ(f.Histogram[1], 1);  // 2-4 ms
  EXPECT_EQ(f.Histogram[2], 2);  // 4-8 ms
}

TEST_F(MonitoredPad, WithoutALogTheHostRecordsNothing) {
  host.SetPenMonitorLog(nullptr);
  Pen(kTouch, 40, 50);
  FrameAfter(3);
  host.SetPenMonitorLog(&log);
  Pen(kTouch, 50, 50);
  FrameAfter(3);
  const std::vector<TVXPenSample> samples = Read();
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].Outcome, VXPenDab);
  EXPECT_EQ(samples[1].Kind, vxpsFrame);
}

}  // namespace
}  // namespace vexilo
