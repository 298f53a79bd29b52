// The view's paint pass on the headless host: a 1920 x 1080 view whose image
// covers it, re-rendered into the back buffer and copied to the window
// surface, against a memcpy of the view's bytes; and a 64 x 64 damaged
// rectangle against the full pass, which must cost in proportion to its area.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_picture.h"
#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "view/vexilo_view.h"

namespace vexilo::bench {
namespace {

constexpr int kW = 1920, kH = 1080;

// A view as in the pad (no frame), its image the size of the view, zoomed and
// left until it is stable, so the zoom filter is in force.
struct TPaintScene {
  TVXHeadlessHost host{kW, kH};
  TVexiloView view;

  explicit TPaintScene(double zoom) {
    view.SetBorderStyle(bsNone);
    view.SetScrollBars(ssNone);  // the client area stays 1920 x 1080 when zoomed in
    view.SetZoomFilter(rfFastLinear);
    view.AttachHost(&host);
    view.VXBitmap()->Allocate(kW, kH, vx24RGB);
    PaintPicture(*view.VXBitmap());
    view.Update();
    view.SetZoom(zoom);
    host.ProcessMessages();
    for (int i = 0; i < 10 && view.ViewStable() > 0; ++i) {
      host.AdvanceClock(VXDrawSelTimerInterval);
      host.ProcessMessages();
    }
  }
  // One paint pass over r: the buffer re-rendered there, copied to the surface.
  void Paint(const TRect& r) {
    view.UpdateRect(r, true);
    benchmark::ClobberMemory();
  }
};

void PaintFull(benchmark::State& state, double zoom) {
  TPaintScene s(zoom);
  if (s.view.ClientWidth() != kW || s.view.ClientHeight() != kH || s.view.ViewStable() != 0) {
    state.SkipWithError("the view is not 1920 x 1080 and stable");
    return;
  }
  for (auto _ : state) s.Paint(Rect(0, 0, kW, kH));
}

void Paint64(benchmark::State& state, double zoom) {
  TPaintScene s(zoom);
  const TRect r = Rect(kW / 2 - 32, kH / 2 - 32, kW / 2 + 32, kH / 2 + 32);
  for (auto _ : state) s.Paint(r);
}

void Memcpy(benchmark::State& state) {
  const size_t n = size_t(kW) * kH * 3;
  std::vector<uint8_t> a(n, 1), b(n, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), n);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}

const bool registered = [] {
  auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
  auto us = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); };
  ms(benchmark::RegisterBenchmark("paint-full-zoom100-vs-memcpy/ours", PaintFull, 100.0));
  ms(benchmark::RegisterBenchmark("paint-full-zoom100-vs-memcpy/peer", Memcpy));
  ms(benchmark::RegisterBenchmark("paint-full-zoom250-vs-memcpy/ours", PaintFull, 250.0));
  ms(benchmark::RegisterBenchmark("paint-full-zoom250-vs-memcpy/peer", Memcpy));
  us(benchmark::RegisterBenchmark("paint-64-vs-full-zoom100/ours", Paint64, 100.0));
  us(benchmark::RegisterBenchmark("paint-64-vs-full-zoom100/peer", PaintFull, 100.0));
  us(benchmark::RegisterBenchmark("paint-64-vs-full-zoom250/ours", Paint64, 250.0));
  us(benchmark::RegisterBenchmark("paint-64-vs-full-zoom250/peer", PaintFull, 250.0));
  return true;
}();

}  // namespace
}  // namespace vexilo::bench
