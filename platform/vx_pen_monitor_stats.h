// The pen monitor's figures from the samples of its log: the report rate (now
// and the session's peak), repeats the view dropped, the pen-to-pixel latency
// of the last second (median, 99th percentile, histogram) and the last five
// seconds of pen readings for the plot. Plain arithmetic over the samples and
// a clock the caller gives, so a synthetic stream on a fake clock tests it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/vx_pen_monitor_log.h"

namespace vexilo {

// Latency histogram bins, upper edges in milliseconds; the last bin is open.
constexpr std::array<int, 7> VXLatencyBinEdgesMs = {2, 4, 8, 16, 32, 64, 0};
constexpr int VXLatencyBins = int(VXLatencyBinEdgesMs.size());
// The caption of a bin: "< 2 ms", "2-4 ms", ..., ">= 64 ms".
std::string VXLatencyBinCaption(int bin);

struct TVXPenFigures {
  int RateNow = 0;   // pen events in the last second
  int RatePeak = 0;  // the highest RateNow of the session
  uint64_t Events = 0;      // pen events of the session
  uint64_t Duplicates = 0;  // of them, dropped by the view as repeats
  // Dabs whose frame went out in the last second, and their latency.
  int LatencyCount = 0;
  int64_t LatencyMedianUs = -1;  // -1: none
  int64_t LatencyP99Us = -1;
  std::array<int, VXLatencyBins> Histogram{};
  // Events whose timestamp was on another clock than the host's, so their
  // latency runs from their arrival (of the session).
  uint64_t TimedFromArrival = 0;
};

class TVXPenMonitorStats {
 public:
  static constexpr int64_t kWindowUs = 1'000'000;   // rate and latency window
  static constexpr int64_t kHistoryUs = 5'000'000;  // the plot's span
  // Times are held within +-2^60 us (36 000 years), so that the windows'
  // arithmetic cannot overflow whatever a caller passes.
  static constexpr int64_t kTimeLimitUs = int64_t(1) << 60;
  // A timestamp further than this behind the arrival is taken to be on
  // another clock: window systems stamp in CLOCK_MONOTONIC milliseconds, as
  // the hosts' clocks run, but a remote display need not.
  static constexpr int64_t kMaxLagMs = 2000;

  // The samples in log order.
  void Add(const TVXPenSample& s);
  // Everything in the log (Pop until empty).
  void Drain(TVXPenMonitorLog& log);
  // The figures at nowUs (the host's clock); forgets what fell out of the
  // windows.
  TVXPenFigures Figures(int64_t nowUs);

  // Pen samples of the last five seconds before the latest one, oldest first.
  const std::deque<TVXPenSample>& History() const { return fHistory; }
  // The latest pen sample; nullptr before the first.
  const TVXPenSample* Last() const { return fHasLast ? &fLast : nullptr; }

 private:
  void Forget(int64_t nowUs);

  struct TShown {
    int64_t FrameUs;
    int64_t LatencyUs;
  };
  std::deque<int64_t> fArrivals;  // pen events of the last second
  std::deque<TShown> fShown;      // dabs whose frame went out in the last second
  std::deque<int64_t> fAwaiting;  // event times of dabs not yet shown
  std::deque<TVXPenSample> fHistory;
  TVXPenSample fLast;
  bool fHasLast = false;
  int64_t fLatestUs = INT64_MIN;  // the newest time seen: the clock never runs back
  int fPeak = 0;
  uint64_t fEvents = 0, fDuplicates = 0, fFromArrival = 0;
};

}  // namespace vexilo
