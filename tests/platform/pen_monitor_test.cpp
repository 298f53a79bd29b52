// The pen monitor's log (the ring the input path fills) and its figures, from
// synthetic streams of known rate and known delays on a fake clock.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "base/vx_exception.h"
#include "platform/vx_pen_monitor_log.h"
#include "platform/vx_pen_monitor_stats.h"

namespace vexilo {
namespace {

constexpr uint16_t kTouch = POINTER_MESSAGE_FLAG_INRANGE | POINTER_MESSAGE_FLAG_INCONTACT;

TVXPenSample Pen(int64_t arrivalUs, uint32_t eventMs, uint8_t outcome = VXPenDab) {
  TVXPenSample s;
  s.Kind = vxpsPen;
  s.TimeUs = arrivalUs;
  s.EventMs = eventMs;
  s.Flags = kTouch;
  s.Outcome = outcome;
  return s;
}

TVXPenSample Frame(int64_t us) {
  TVXPenSample s;
  s.Kind = vxpsFrame;
  s.TimeUs = us;
  return s;
}

TEST(PenMonitorLog, KeepsOrderAcrossTheWrapAndCountsWhatItHasNoRoomFor) {
  TVXPenMonitorLog log(5);
  EXPECT_EQ(log.Capacity(), 8u);
  std::vector<int64_t> read;
  TVXPenSample s;
  // Three rounds of five in, five out: the slots wrap twice.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(log.Push(Frame(round * 10 + i)));
    while (log.Pop(s)) read.push_back(s.TimeUs);
  }
  ASSERT_EQ(read.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(read[size_t(i)], (i / 5) * 10 + i % 5);

  // A reader that stops: the ring fills, the newest samples are dropped and
  // counted, the oldest stay readable.
  for (int i = 0; i < 11; ++i) log.Push(Frame(100 + i));
  EXPECT_EQ(log.Lost(), 3u);
  ASSERT_TRUE(log.Pop(s));
  EXPECT_EQ(s.TimeUs, 100);
  EXPECT_TRUE(log.Push(Frame(200)));  // one slot freed, one sample in
}

TEST(PenMonitorLog, ASampleTakesTheToolAndButtonsFromTheRecordAndItsFlags) {
  constexpr uint16_t kIn = POINTER_MESSAGE_FLAG_INRANGE, kOn = kIn | POINTER_MESSAGE_FLAG_INCONTACT;
  constexpr uint16_t kSecond = POINTER_MESSAGE_FLAG_SECONDBUTTON, kThird = POINTER_MESSAGE_FLAG_THIRDBUTTON;
  constexpr uint32_t kBarrel = 1, kInverted = 2, kEraser = 4;
  struct Case {
    uint16_t flags;
    uint32_t penFlags;
    uint8_t tool, buttons;
  };
  const Case cases[] = {
      {kIn, 0, vxptPen, 0},
      {kOn, 0, vxptPen, VXPenButtonTip},
      {kOn | kSecond, kBarrel, vxptPen, VXPenButtonTip | VXPenButtonBarrel1},
      {kOn | kThird, kBarrel, vxptPen, VXPenButtonTip | VXPenButtonBarrel2},
      {kIn, kBarrel, vxptPen, VXPenButtonBarrel1},  // a barrel held in the air
      // The eraser end rubs as the second button: that is no barrel.
      {kOn | kSecond, kInverted | kEraser, vxptEraser, VXPenButtonTip},
      {kIn, kInverted, vxptEraser, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " pen flags " << c.penFlags);
    tagPOINTER_PEN_INFO pen;
    pen.penFlags = c.penFlags;
    pen.pressure = 700;
    pen.tiltX = -12;
    pen.pointerInfo.dwTime = 4321;
    const TVXPenSample s = VXPenSampleOf(pen, c.flags, 99);
    EXPECT_EQ(s.Tool, c.tool);
    EXPECT_EQ(s.Buttons, c.buttons);
    EXPECT_EQ(s.Pressure, 700u);
    EXPECT_EQ(s.TiltX, -12);
    EXPECT_EQ(s.EventMs, 4321u);
    EXPECT_EQ(s.TimeUs, 99);
  }
}

TEST(PenMonitorLog, RefusesCapacitiesItCannotHold) {
  for (size_t bad : {size_t(0), (size_t(1) << 20) + 1, SIZE_MAX}) EXPECT_THROW(TVXPenMonitorLog{bad}, EVXException);
}

// 200 pen events a second for two seconds, each laying a dab whose frame goes
// out 1, 2, 3, 4, 1, 2, ... ms after the event; every tenth event repeats the
// one before. The events arrive 0.5 ms after their timestamp.
TEST(PenMonitorStats, RateLatencyAndRepeatsOfAKnownStream) {
  TVXPenMonitorStats stats;
  TVXPenMonitorLog log(1024);
  int64_t lastUs = 0;
  for (int k = 0; k < 400; ++k) {
    const int64_t eventUs = 1'000'000 + int64_t(k) * 5000;
    const uint8_t outcome = k % 10 == 9 ? VXPenDropped : VXPenDab;
    log.Push(Pen(eventUs + 500, uint32_t(eventUs / 1000), outcome));
    if (outcome & VXPenDab) log.Push(Frame(eventUs + (1 + k % 4) * 1000));
    lastUs = eventUs + 500;
    // The monitor reads on its own timer, every 33 ms.
    if (k % 7 == 6) stats.Drain(log);
  }
  stats.Drain(log);

  TVXPenFigures f = stats.Figures(lastUs);
  EXPECT_EQ(f.RateNow, 200);
  EXPECT_EQ(f.RatePeak, 200);
  EXPECT_EQ(f.Events, 400u);
  EXPECT_EQ(f.Duplicates, 40u);
  EXPECT_EQ(f.TimedFromArrival, 0u);
  // The frames of the last second (events 199..399 less 21 repeats): 50 of
  // 1 ms, 40 of 2 ms, 50 of 3 ms, 40 of 4 ms (the repeats fall on 2 and 4).
  ASSERT_EQ(f.LatencyCount, 180);
  EXPECT_EQ(f.LatencyMedianUs, 2000);
  EXPECT_EQ(f.LatencyP99Us, 4000);
  const std::array<int, VXLatencyBins> wantBins = {50, 90, 40, 0, 0, 0, 0};
  EXPECT_EQ(f.Histogram, wantBins);

  // Half a second later only the newer half counts; the peak stays.
  f = stats.Figures(lastUs + 500'000);
  EXPECT_EQ(f.RateNow, 100);
  EXPECT_EQ(f.RatePeak, 200);
  // A quiet second and a half: nothing is current, the session's totals stay.
  f = stats.Figures(lastUs + 1'500'000);
  EXPECT_EQ(f.RateNow, 0);
  EXPECT_EQ(f.LatencyCount, 0);
  EXPECT_EQ(f.LatencyMedianUs, -1);
  EXPECT_EQ(f.LatencyP99Us, -1);
  EXPECT_EQ(f.Histogram, (std::array<int, VXLatencyBins>{}));
  EXPECT_EQ(f.Events, 400u);
  EXPECT_EQ(f.Duplicates, 40u);
  // The plot keeps five seconds: the stream ended 1.5 s ago and lasted 2 s.
  ASSERT_FALSE(stats.History().empty());
  EXPECT_EQ(stats.History().size(), 400u);
  stats.Figures(lastUs + 4'000'000);
  EXPECT_LT(stats.History().size(), 400u);
  stats.Figures(lastUs + 5'000'001);
  EXPECT_TRUE(stats.History().empty());
  ASSERT_NE(stats.Last(), nullptr);
}

TEST(PenMonitorStats, LatencyRunsFromTheTimestampOnlyWhenItIsOnTheHostsClock) {
  struct Case {
    const char* what;
    int64_t arrivalUs;
    uint32_t eventMs;
    int64_t frameUs;
    int64_t latencyUs;
    uint64_t fromArrival;
  };
  const Case cases[] = {
      {"same clock", 5'000'300, 4990, 5'004'000, 14'000, 0},
      // The timestamp's milliseconds wrap after 49 days; the host's do not.
      {"across the wrap", (int64_t(1) << 32) * 1000 + 2'000, 0xFFFFFFFEu, (int64_t(1) << 32) * 1000 + 6'000, 8'000,
       0},
      // Stamped on another clock (far behind, or ahead of the arrival): from the arrival.
      {"far behind", 90'000'000, 10, 90'003'000, 3'000, 1},
      {"ahead", 90'000'000, 90'500, 90'003'000, 3'000, 1},
      // A frame stamped before its dab (a host's clock stepping) counts as no wait.
      {"frame first", 90'000'000, 90'000, 89'000'000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVXPenMonitorStats stats;
    stats.Add(Pen(c.arrivalUs, c.eventMs));
    stats.Add(Frame(c.frameUs));
    const TVXPenFigures f = stats.Figures(std::max(c.arrivalUs, c.frameUs));
    ASSERT_EQ(f.LatencyCount, 1);
    EXPECT_EQ(f.LatencyMedianUs, c.latencyUs);
    EXPECT_EQ(f.TimedFromArrival, c.fromArrival);
  }
}

TEST(PenMonitorStats, OnlyDabsWaitForAFrameAndEachFrameTakesAllThatWait) {
  TVXPenMonitorStats stats;
  stats.Add(Frame(1'000'000));                      // nothing waits: no latency
  stats.Add(Pen(1'001'000, 1001, 0));               // a hover: no dab
  stats.Add(Pen(1'002'000, 1002, VXPenDab));
  stats.Add(Pen(1'003'000, 1003, VXPenDab));
  stats.Add(Frame(1'010'000));                      // 8 and 7 ms
  stats.Add(Frame(1'020'000));                      // nothing left
  const TVXPenFigures f = stats.Figures(1'020'000);
  EXPECT_EQ(f.LatencyCount, 2);
  EXPECT_EQ(f.LatencyMedianUs, 7000);
  EXPECT_EQ(f.LatencyP99Us, 8000);
  EXPECT_EQ(f.Histogram[2], 1);  // 4-8 ms
  EXPECT_EQ(f.Histogram[3], 1);  // 8-16 ms
  EXPECT_EQ(f.RateNow, 3);
}

TEST(PenMonitorStats, TimesAtTheEndsOfTheRangeAreHeldNotOverflowed) {
  TVXPenMonitorStats stats;
  stats.Add(Pen(INT64_MIN, 0));
  stats.Add(Frame(INT64_MAX));
  stats.Add(Pen(INT64_MAX, UINT32_MAX));
  TVXPenFigures f = stats.Figures(INT64_MIN);
  EXPECT_EQ(f.Events, 2u);
  EXPECT_EQ(f.RateNow, 1);  // the first fell out of the window long before the second
  ASSERT_EQ(f.LatencyCount, 1);
  EXPECT_EQ(f.LatencyMedianUs, 2 * TVXPenMonitorStats::kTimeLimitUs);
  EXPECT_EQ(f.Histogram[VXLatencyBins - 1], 1);
  f = stats.Figures(INT64_MAX);
  EXPECT_EQ(f.RateNow, 1);
}

TEST(PenMonitorStats, BinCaptions) {
  EXPECT_EQ(VXLatencyBinCaption(0), "< 2 ms");
  EXPECT_EQ(VXLatencyBinCaption(1), "2-4 ms");
  EXPECT_EQ(VXLatencyBinCaption(VXLatencyBins - 1), ">= 64 ms");
}

}  // namespace
}  // namespace vexilo
