// The row machinery of bench_row.h: alternating samples, their statistics,
// and the comparison of two pictures.
#include "bench/bench_row.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "image/vx_bitmap.h"

namespace vexilo::bench {
namespace {

using TClock = std::chrono::steady_clock;

// Set by any failed output check and never cleared, so one failing row makes the program exit with
// 1 through AnyCheckFailed.
bool gCheckFailed = false;

void Fail(benchmark::State& state, const std::string& message) {
  gCheckFailed = true;
  state.SkipWithError(message.c_str());
}

// Seconds per operation of one sample of Batch operations.
double Sample(const TSide& side, int batch) {
  // Before runs ahead of the first clock reading, so its work is not counted in the sample.
  if (side.Before) side.Before();
  const auto t0 = TClock::now();
  for (int i = 0; i < batch; ++i) side.Run();
  // Keeps the compiler from moving or dropping the batch's memory writes past the second clock
  // reading.
  benchmark::ClobberMemory();
  const auto t1 = TClock::now();
  return std::chrono::duration<double>(t1 - t0).count() / batch;
}

// The q-quantile of sorted values, interpolated between neighbours.
double Quantile(const std::vector<double>& v, double q) {
  // Linear interpolation between ranks: for 4 sorted values and q = 0.5, pos is 1.5, halfway
  // between v[1] and v[2].
  const double pos = q * double(v.size() - 1);
  const size_t i = size_t(pos);
  // q = 1 lands exactly on the last index, which has no right neighbour.
  if (i + 1 >= v.size()) return v.back();
  return v[i] + (pos - double(i)) * (v[i + 1] - v[i]);
}

void Store(benchmark::State& state, const char* side, std::vector<double> s) {
  std::sort(s.begin(), s.end());
  const std::string p(side);
  // Counters are milliseconds per operation; the side prefix lets both sets sit on one row.
  state.counters[p + "_median"] = Quantile(s, 0.5) * 1e3;
  state.counters[p + "_q1"] = Quantile(s, 0.25) * 1e3;
  state.counters[p + "_q3"] = Quantile(s, 0.75) * 1e3;
  state.counters[p + "_min"] = s.front() * 1e3;
  state.counters[p + "_max"] = s.back() * 1e3;
}

int BatchFor(const TRowTiming& t, double once) {
  // A fixed batch wins; otherwise the batch fills SampleSeconds, e.g. 0.01 s over 0.0003 s per run
  // gives ceil(33.3) = 34, kept within 1 to 1000. A first round measuring zero gives 1000.
  if (t.Batch > 0) return t.Batch;
  if (once <= 0) return 1000;
  return int(std::clamp(std::ceil(t.SampleSeconds / once), 1.0, 1000.0));
}

}  // namespace

void TimeRow(benchmark::State& state, const TSide& ours, const TSide& peer, TRowTiming t) {
  for (auto _ : state) {
    // In check-only mode no side is timed; the row only marks itself with a counter.
    if (CheckOnly()) {
      state.counters["check_only"] = 1;
      continue;
    }
    const bool fixedPeer = t.PeerBudget > 0;
    // One untimed round first: caches, lazily built tables, page faults.
    const double oursOnce = Sample(ours, 1);
    // A positive PeerBudget stands for the peer's per-operation time, so the peer is not run at
    // all during timing.
    const double peerOnce = fixedPeer ? t.PeerBudget : Sample(peer, 1);
    const int oursBatch = BatchFor(t, oursOnce), peerBatch = fixedPeer ? 1 : BatchFor(t, peerOnce);
    const double sampleCost = std::max(oursOnce * oursBatch, fixedPeer ? 0.0 : peerOnce * peerBatch);
    // The count fits SideSeconds to the costlier side's sample, within MinSamples to MaxSamples;
    // the 1e-9 floor avoids dividing by zero when the first rounds measured nothing.
    const int n = std::clamp(int(t.SideSeconds / std::max(sampleCost, 1e-9)), t.MinSamples, t.MaxSamples);

    std::vector<double> o, p;
    o.reserve(n);
    p.reserve(n);
    for (int i = 0; i < n; ++i) {
      // Alternating which side goes first keeps drift in clock speed or cache state from favouring
      // one side.
      const bool oursFirst = i % 2 == 0;
      if (oursFirst) o.push_back(Sample(ours, oursBatch));
      p.push_back(fixedPeer ? t.PeerBudget : Sample(peer, peerBatch));
      if (!oursFirst) o.push_back(Sample(ours, oursBatch));
    }
    Store(state, "ours", std::move(o));
    Store(state, "peer", std::move(p));
    state.counters["samples"] = n;
    state.counters["ours_batch"] = oursBatch;
    state.counters["peer_batch"] = peerBatch;
  }
}

TPixels PixelsOf(const TVXBitmap& b) {
  TPixels p;
  // The lambda holds a reference to b, so the returned TPixels must not outlive the bitmap.
  p.Row = [&b](int y) { return b.ScanLine(y); };
  p.Width = b.Width();
  p.Height = b.Height();
  return p;
}

TPixels PixelsOf32(const uint32_t* bits, int w, int h, int strideWords) {
  TPixels p;
  // The stride counts 32-bit words and is widened to 64 bits before the multiply, so large
  // pictures do not overflow int.
  p.Row = [bits, strideWords](int y) { return reinterpret_cast<const uint8_t*>(bits + int64_t(y) * strideWords); };
  p.Width = w;
  p.Height = h;
  p.Bpp = 4;  // little-endian words: blue, green, red, alpha
  return p;
}

TPixels PixelsOfBGR(const uint8_t* bytes, int w, int h, int64_t stride) {
  TPixels p;
  p.Row = [bytes, stride](int y) { return bytes + y * stride; };
  p.Width = w;
  p.Height = h;
  return p;
}

TPixels PixelsOfRGB(const uint8_t* bytes, int w, int h, int64_t stride) {
  // Same layout as BGR with the red and blue offsets swapped.
  TPixels p = PixelsOfBGR(bytes, w, h, stride);
  p.B = 2;
  p.R = 0;
  return p;
}

TPictureDiff Compare(const TPixels& a, const TPixels& b, int margin) {
  TPictureDiff d;
  d.Margin = margin;
  // Pictures of different size are not compared; the other fields keep their defaults and SameSize
  // alone tells the caller.
  if (a.Width != b.Width || a.Height != b.Height) {
    d.SameSize = false;
    return d;
  }
  double squares = 0;
  int64_t count = 0;
  const int ca[3] = {a.B, a.G, a.R}, cb[3] = {b.B, b.G, b.R};
  for (int y = 0; y < a.Height; ++y) {
    const uint8_t* ra = a.Row(y);
    const uint8_t* rb = b.Row(y);
    // The margin removes a border only from MaxDiff; MaxDiffEdges and the PSNR count every pixel.
    // With margin 2 on a 10-pixel row, x from 2 to 7 is inside.
    const bool rowInside = y >= margin && y < a.Height - margin;
    for (int x = 0; x < a.Width; ++x) {
      const uint8_t* pa = ra + int64_t(x) * a.Bpp;
      const uint8_t* pb = rb + int64_t(x) * b.Bpp;
      const bool inside = rowInside && x >= margin && x < a.Width - margin;
      for (int c = 0; c < 3; ++c) {
        const int e = std::abs(int(pa[ca[c]]) - int(pb[cb[c]]));
        d.MaxDiffEdges = std::max(d.MaxDiffEdges, e);
        if (inside) d.MaxDiff = std::max(d.MaxDiff, e);
        squares += double(e) * e;
        ++count;
      }
    }
  }
  const double mse = count ? squares / double(count) : 0;
  // Identical pictures give mse 0 and so kEqualPsnr; other values are capped there too. E.g. mse 1
  // gives 10 log10(65025), about 48.1 dB.
  d.Psnr = mse > 0 ? std::min(kEqualPsnr, 10 * std::log10(255.0 * 255.0 / mse)) : kEqualPsnr;
  return d;
}

bool CheckOutputs(benchmark::State& state, const TPictureDiff& d, TBound bound) {
  state.counters["check_max_diff"] = d.MaxDiff;
  state.counters["check_max_diff_edges"] = d.MaxDiffEdges;
  state.counters["check_margin"] = d.Margin;
  state.counters["check_psnr"] = d.Psnr;
  state.counters["bound_max_diff"] = bound.MaxDiff;
  state.counters["bound_psnr"] = bound.MinPsnr;
  char msg[200];
  if (!d.SameSize) {
    Fail(state, "output check: the pictures differ in size");
    return false;
  }
  // Only the inner MaxDiff is bounded; the edge maximum is reported as a counter but not checked.
  if (d.MaxDiff > bound.MaxDiff || d.Psnr < bound.MinPsnr) {
    std::snprintf(msg, sizeof msg,
                  "output check: largest difference %d inside a margin of %d (bound %d), PSNR %.1f dB (bound %.1f dB)", d.MaxDiff,
                  d.Margin, bound.MaxDiff, d.Psnr, bound.MinPsnr);
    Fail(state, msg);
    return false;
  }
  return true;
}

bool CheckThat(benchmark::State& state, bool ok, const char* message) {
  if (!ok) Fail(state, std::string("output check: ") + message);
  return ok;
}

bool AnyCheckFailed() { return gCheckFailed; }

// Read on every call; the variable's presence, whatever its value, selects check-only mode.
bool CheckOnly() { return std::getenv("VEXILO_BENCH_CHECK_ONLY") != nullptr; }

}  // namespace vexilo::bench
