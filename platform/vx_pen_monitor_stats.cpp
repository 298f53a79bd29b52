#include "platform/vx_pen_monitor_stats.h"

#include <algorithm>
#include <vector>

namespace vexilo {

namespace {

// Dabs kept waiting for a frame at most: a lost frame sample must not let
// them pile up for the rest of the session.
constexpr size_t kMaxAwaiting = 4096;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The nearest-rank percentile of sorted values (p in 1..100).
int64_t Percentile(const std::vector<int64_t>& sorted, int p) {
  const size_t n = sorted.size();
  const size_t rank = std::max<size_t>(1, (n * size_t(p) + 99) / 100);
  return sorted[std::min(rank, n) - 1];
}

int64_t HeldTime(int64_t us) {
  return std::clamp(us, -TVXPenMonitorStats::kTimeLimitUs, TVXPenMonitorStats::kTimeLimitUs);
}

int BinOf(int64_t latencyUs) {
  for (int i = 0; i + 1 < VXLatencyBins; ++i)
    if (latencyUs < int64_t(VXLatencyBinEdgesMs[size_t(i)]) * 1000) return i;
  return VXLatencyBins - 1;
}

}  // namespace

std::string VXLatencyBinCaption(int bin) {
  if (bin <= 0) return "< " + std::to_string(VXLatencyBinEdgesMs[0]) + " ms";
  if (bin >= VXLatencyBins - 1) return ">= " + std::to_string(VXLatencyBinEdgesMs[size_t(VXLatencyBins - 2)]) + " ms";
  return std::to_string(VXLatencyBinEdgesMs[size_t(bin - 1)]) + "-" + std::to_string(VXLatencyBinEdgesMs[size_t(bin)]) +
         " ms";
}

void TVXPenMonitorStats::Add(const TVXPenSample& s) {
  // A clock that steps back (a sample from a host that restarted its clock)
  // counts as the newest time seen, so the windows stay in order.
  const int64_t t = std::max(HeldTime(s.TimeUs), fLatestUs);
  fLatestUs = t;

  if (s.Kind == vxpsFrame) {
    for (const int64_t eventUs : fAwaiting) fShown.push_back(TShown{t, std::max<int64_t>(0, t - eventUs)});
    fAwaiting.clear();
    return;
  }
  if (s.Kind != vxpsPen) return;

  ++fEvents;
  if (s.Outcome & VXPenDropped) ++fDuplicates;
  fArrivals.push_back(t);
  while (!fArrivals.empty() && fArrivals.front() <= t - kWindowUs) fArrivals.pop_front();
  fPeak = std::max(fPeak, int(std::min<size_t>(fArrivals.size(), INT32_MAX)));

  if (s.Outcome & VXPenDab) {
    // The timestamp has milliseconds and wraps every 49 days: it is read as
    // the latest moment at or before the arrival with those low 32 bits.
    const int64_t arrivalMs = FloorDiv(t, 1000);
    const uint32_t lag = uint32_t(uint64_t(arrivalMs)) - s.EventMs;
    int64_t eventUs;
    if (lag <= kMaxLagMs) {
      eventUs = (arrivalMs - int64_t(lag)) * 1000;
    } else {
      eventUs = t;
      ++fFromArrival;
    }
    if (fAwaiting.size() >= kMaxAwaiting) fAwaiting.pop_front();
    fAwaiting.push_back(eventUs);
  }

  TVXPenSample kept = s;
  kept.TimeUs = t;
  fHistory.push_back(kept);
  while (!fHistory.empty() && fHistory.front().TimeUs < t - kHistoryUs) fHistory.pop_front();
  fLast = kept;
  fHasLast = true;
}

void TVXPenMonitorStats::Drain(TVXPenMonitorLog& log) {
  TVXPenSample s;
  while (log.Pop(s)) Add(s);
}

void TVXPenMonitorStats::Forget(int64_t nowUs) {
  const int64_t from = nowUs - kWindowUs;
  while (!fArrivals.empty() && fArrivals.front() <= from) fArrivals.pop_front();
  while (!fShown.empty() && fShown.front().FrameUs <= from) fShown.pop_front();
  while (!fHistory.empty() && fHistory.front().TimeUs < nowUs - kHistoryUs) fHistory.pop_front();
}

TVXPenFigures TVXPenMonitorStats::Figures(int64_t nowUs) {
  Forget(std::max(HeldTime(nowUs), fLatestUs));
  TVXPenFigures f;
  f.RateNow = int(std::min<size_t>(fArrivals.size(), INT32_MAX));
  f.RatePeak = fPeak;
  f.Events = fEvents;
  f.Duplicates = fDuplicates;
  f.TimedFromArrival = fFromArrival;
  f.LatencyCount = int(std::min<size_t>(fShown.size(), INT32_MAX));
  if (!fShown.empty()) {
    std::vector<int64_t> sorted;
    sorted.reserve(fShown.size());
    for (const TShown& s : fShown) {
      sorted.push_back(s.LatencyUs);
      ++f.Histogram[size_t(BinOf(s.LatencyUs))];
    }
    std::sort(sorted.begin(), sorted.end());
    f.LatencyMedianUs = Percentile(sorted, 50);
    f.LatencyP99Us = Percentile(sorted, 99);
  }
  return f;
}

}  // namespace vexilo
