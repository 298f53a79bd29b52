// The view's paint pass on the headless host: a 1920 x 1080 view whose image
// covers it, re-rendered into the back buffer and copied to the window
// surface, against a memcpy of the view's bytes; and a 64 x 64 damaged
// rectangle against the full pass, which must cost in proportion to its area.
//
// Every row first checks that the view has settled: its zoom filter is in
// force (the frames right after a zoom are nearest-neighbour ones, cheaper
// and not what the user looks at), and what the pass painted is right.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_picture.h"
#include "bench/bench_row.h"
#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "view/vexilo_view.h"

namespace vexilo::bench {
namespace {

constexpr int kW = 1920, kH = 1080;
const TRect kFull = Rect(0, 0, kW, kH);
const TRect kCentre64 = Rect(kW / 2 - 32, kH / 2 - 32, kW / 2 + 32, kH / 2 + 32);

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
  bool Settled() const { return view.ClientWidth() == kW && view.ClientHeight() == kH && view.ViewStable() == 0; }
  // One paint pass over r: the buffer re-rendered there, copied to the surface.
  void Paint(const TRect& r) {
    view.UpdateRect(r, true);
    benchmark::ClobberMemory();
  }
};

// Whether the magnified picture in r was filtered: nearest-neighbour
// magnification repeats every source pixel at least twice along a row, so
// nearly every pixel equals a horizontal neighbour; linear interpolation of
// this noisy picture makes most of them differ.
bool Filtered(const TVXBitmap& s, const TRect& r) {
  int64_t repeated = 0, all = 0;
  for (int y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* p = s.ScanLine(y);
    for (int x = r.Left + 1; x < r.Right - 1; ++x, ++all) {
      const bool left = std::memcmp(p + 3 * x, p + 3 * (x - 1), 3) == 0;
      const bool right = std::memcmp(p + 3 * x, p + 3 * (x + 1), 3) == 0;
      repeated += left || right;
    }
  }
  return repeated * 2 < all;
}

// The settled view's full pass: at 100 % the surface must be the picture
// itself (bound 0), magnified it must be filtered.
bool CheckFull(benchmark::State& state, TPaintScene& s, double zoom) {
  if (!CheckThat(state, s.Settled(), "the view is not 1920 x 1080 and settled")) return false;
  s.Paint(kFull);
  const TVXBitmap& surface = s.host.WindowSurface();
  if (zoom == 100.0) return CheckOutputs(state, Compare(PixelsOf(surface), PixelsOf(*s.view.VXBitmap())), {0});
  return CheckThat(state, Filtered(surface, kFull), "the magnified view is not filtered");
}

void PaintFullVsMemcpy(benchmark::State& state, double zoom) {
  TPaintScene s(zoom);
  if (!CheckFull(state, s, zoom)) return;
  const size_t n = size_t(kW) * kH * 3;
  std::vector<uint8_t> a(n, 1), b(n, 2);
  TimeRow(state, {[&] { s.Paint(kFull); }}, {[&] {
            std::memcpy(b.data(), a.data(), n);
            benchmark::DoNotOptimize(b.data());
          }});
}

// The 64 x 64 pass against the full one, on the same settled view. Its check:
// with that part of the window surface cleared, the small pass must paint
// there exactly what the full pass painted (bound 0).
void Paint64VsFull(benchmark::State& state, double zoom) {
  TPaintScene s(zoom);
  if (!CheckFull(state, s, zoom)) return;
  TVXBitmap& surface = s.host.WindowSurface();
  const TRect& r = kCentre64;
  std::vector<uint8_t> full(size_t(r.Right - r.Left) * (r.Bottom - r.Top) * 3);
  const size_t rowBytes = size_t(r.Right - r.Left) * 3;
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint8_t* row = surface.ScanLine(y) + r.Left * 3;
    std::memcpy(full.data() + size_t(y - r.Top) * rowBytes, row, rowBytes);
    std::memset(row, 0, rowBytes);
  }
  s.Paint(r);
  std::vector<uint8_t> small(full.size());
  for (int y = r.Top; y < r.Bottom; ++y)
    std::memcpy(small.data() + size_t(y - r.Top) * rowBytes, surface.ScanLine(y) + r.Left * 3, rowBytes);
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  if (!CheckOutputs(state, Compare(PixelsOfBGR(small.data(), w, h, int64_t(rowBytes)),
                                   PixelsOfBGR(full.data(), w, h, int64_t(rowBytes))),
                    {0}))
    return;
  if (!CheckThat(state, s.Settled(), "the view did not stay settled")) return;
  TimeRow(state, {[&] { s.Paint(r); }}, {[&] { s.Paint(kFull); }});
}

const bool registered = [] {
  RegisterRow("paint-full-zoom100-vs-memcpy", PaintFullVsMemcpy, 100.0);
  RegisterRow("paint-full-zoom250-vs-memcpy", PaintFullVsMemcpy, 250.0);
  RegisterRow("paint-64-vs-full-zoom100", Paint64VsFull, 100.0);
  RegisterRow("paint-64-vs-full-zoom250", Paint64VsFull, 250.0);
  return true;
}();

}  // namespace
}  // namespace vexilo::bench
