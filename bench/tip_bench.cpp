// Building the brush's anti-aliased 50 px disc tip (bitmap, drawing canvas,
// alpha moved into the channel) against cairo filling the same disc into an
// A8 surface of its own. The check compares the tip's alpha channel with
// cairo's coverage.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>

#include "bench/bench_row.h"
#include "image/vx_bitmap.h"
#include "tools/vx_brush_tip.h"

namespace vexilo::bench {
namespace {

constexpr int kTip = 50;

std::unique_ptr<TVXBitmap> Tip() {
  return VXBuildShapeTip(kTip, kTip, vxcsCircle, 1.0, true, 0, gpgNone, clRed, clNone);
}

// cairo's disc; the caller destroys the surface.
cairo_surface_t* CairoDisc() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, kTip, kTip);
  cairo_t* cr = cairo_create(s);
  cairo_arc(cr, kTip / 2.0, kTip / 2.0, kTip / 2.0 - 0.5, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return s;
}

TPixels Gray(std::function<const uint8_t*(int)> row) {
  TPixels p;
  p.Row = std::move(row);
  p.Width = p.Height = kTip;
  p.Bpp = 1;
  p.B = p.G = p.R = 0;
  return p;
}

// Bound: 1 level. The tip's disc is rasterised by cairo too, at the same
// place on the pixel grid, and its coverage moved into the alpha channel
// unchanged (measured: equal).
void TipVsCairo(benchmark::State& state) {
  auto tip = Tip();
  cairo_surface_t* disc = CairoDisc();
  const uint8_t* data = cairo_image_surface_get_data(disc);
  const int stride = cairo_image_surface_get_stride(disc);
  const TVXBitmap* alpha = tip->AlphaChannelOpt();
  const bool ok = CheckThat(state, alpha != nullptr, "the tip has no alpha channel") &&
                  CheckOutputs(state,
                               Compare(Gray([alpha](int y) { return alpha->ScanLine(y); }),
                                       Gray([data, stride](int y) { return data + int64_t(y) * stride; })),
                               {1});
  cairo_surface_destroy(disc);
  if (!ok) return;
  TimeRow(state, {[] { benchmark::DoNotOptimize(Tip().get()); }}, {[] {
            cairo_surface_t* s = CairoDisc();
            benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
            cairo_surface_destroy(s);
          }});
}

const bool registered = [] {
  RegisterRow("tip-build-50-aa-vs-cairo-disc-50", TipVsCairo);
  return true;
}();

}  // namespace
}  // namespace vexilo::bench
