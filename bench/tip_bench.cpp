// Building the brush's anti-aliased 50 px disc tip (bitmap, drawing canvas,
// alpha moved into the channel) against cairo filling the same disc into an
// A8 surface of its own.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>

#include "image/vx_bitmap.h"
#include "tools/vx_brush_tip.h"

namespace vexilo::bench {
namespace {

void TipBuild(benchmark::State& state) {
  for (auto _ : state) {
    auto tip = VXBuildShapeTip(50, 50, vxcsCircle, 1.0, true, 0, gpgNone, clRed, clNone);
    benchmark::DoNotOptimize(tip.get());
  }
}

void CairoDisc(benchmark::State& state) {
  for (auto _ : state) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 50, 50);
    cairo_t* cr = cairo_create(s);
    cairo_arc(cr, 25, 25, 24.5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_surface_flush(s);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
}

const bool registered = [] {
  auto us = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); };
  us(benchmark::RegisterBenchmark("tip-build-50-aa-vs-cairo-disc-50/ours", TipBuild));
  us(benchmark::RegisterBenchmark("tip-build-50-aa-vs-cairo-disc-50/peer", CairoDisc));
  return true;
}();

}  // namespace
}  // namespace vexilo::bench
