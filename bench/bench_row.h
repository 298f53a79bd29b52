// One benchmark row: our operation and a peer's on the same input, their
// outputs compared once, then both timed in alternation.
//
// Each row is one Google Benchmark entry run for a single iteration; the row
// takes its own samples: ours and the peer alternate (ours first in even
// rounds, the peer first in odd ones), so both see the same share of whatever
// else the machine is doing. A sample runs the operation a few times when it
// is short, so that the clock's resolution does not matter. The figures go
// out as counters (milliseconds per operation) that bench/report.py reads:
// <side>_median, <side>_q1, <side>_q3, <side>_min, <side>_max and samples.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>

namespace vexilo {
class TVXBitmap;
}

namespace vexilo::bench {

// One side of a row: the operation timed, and optional work that must come
// before each sample but is not part of it (the end of a stroke, say).
struct TSide {
  std::function<void()> Run;
  std::function<void()> Before;
  TSide() = default;
  TSide(std::function<void()> run, std::function<void()> before = {})
      : Run(std::move(run)), Before(std::move(before)) {}
};

struct TRowTiming {
  int MinSamples = 15;         // per side, at least
  int MaxSamples = 101;        // per side, at most (short rows)
  double SideSeconds = 0.5;    // what one side may take, roughly, beyond MinSamples
  double SampleSeconds = 2e-3; // a sample repeats a short operation until it lasts this long
  int Batch = 0;               // operations per sample; 0: from SampleSeconds
  double PeerBudget = 0;       // > 0: the peer is this fixed time (seconds), not timed
};

// Times both sides and stores the figures in the state's counters. Run inside
// a benchmark registered with RegisterRow. With VEXILO_BENCH_CHECK_ONLY set in
// the environment nothing is timed: the row stops after its output check.
void TimeRow(benchmark::State& state, const TSide& ours, const TSide& peer, TRowTiming timing = {});

// Registers a row function under its name (one iteration, milliseconds).
template <typename F, typename... Args>
benchmark::internal::Benchmark* RegisterRow(const std::string& name, F&& f, Args&&... args) {
  return benchmark::RegisterBenchmark(name.c_str(), std::forward<F>(f), std::forward<Args>(args)...)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

// ---- output checks ----

// 8-bit pixels as the comparison reads them: row y, and the byte offsets of
// blue, green and red within a pixel of Bpp bytes.
struct TPixels {
  std::function<const uint8_t*(int)> Row;
  int Width = 0, Height = 0, Bpp = 3;
  int B = 0, G = 1, R = 2;
};

// A vx24RGB bitmap.
TPixels PixelsOf(const TVXBitmap& b);
// x8r8g8b8 or a8r8g8b8 words (the alpha byte is not compared).
TPixels PixelsOf32(const uint32_t* bits, int w, int h, int strideWords);
// Packed blue, green, red bytes (OpenCV's CV_8UC3, our row order).
TPixels PixelsOfBGR(const uint8_t* bytes, int w, int h, int64_t stride);
// Packed red, green, blue bytes (libvips' three-band uchar images).
TPixels PixelsOfRGB(const uint8_t* bytes, int w, int h, int64_t stride);

struct TPictureDiff {
  int MaxDiff = 0;       // inside the margin
  int MaxDiffEdges = 0;  // over the whole picture
  int Margin = 0;
  double Psnr = 0;  // dB over every channel of the whole picture; kEqualPsnr when equal
  bool SameSize = true;
};
constexpr double kEqualPsnr = 99;

// Ours against the peer, channel by channel: the largest difference inside a
// margin of Margin pixels from every edge (where two filters extend the
// picture differently) and over the whole picture, and the PSNR.
TPictureDiff Compare(const TPixels& ours, const TPixels& peer, int Margin = 0);

// The bound a row's outputs must keep: at most MaxDiff levels in any channel
// (inside the comparison's margin), and at least MinPsnr dB (0: no PSNR
// bound).
struct TBound {
  int MaxDiff = 0;
  double MinPsnr = 0;
};

// Stores the check's figures (check_max_diff, check_psnr and the bound) and,
// beyond the bound, ends the row with an error that the report prints as a
// failure; returns whether the row may be timed.
bool CheckOutputs(benchmark::State& state, const TPictureDiff& d, TBound bound);

// A check that is not a picture comparison (the view has settled, the
// snapshot is in its file, ...): false ends the row with the message.
bool CheckThat(benchmark::State& state, bool ok, const char* message);

// Whether any row's check failed in this run (the program's exit status).
bool AnyCheckFailed();

// Whether this run only checks outputs (VEXILO_BENCH_CHECK_ONLY is set).
bool CheckOnly();

}  // namespace vexilo::bench
