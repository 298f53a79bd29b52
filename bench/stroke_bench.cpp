// Brush strokes.
//
// stroke-1800-vs-libmypaint: an 1800 px horizontal stroke of a 50 px solid
// anti-aliased brush from 181 pen positions, through the brush's pen handler
// and committed into a 1920 x 120 image, against libmypaint drawing the same
// stroke with a 50 px hard round brush at its default dab spacing into a
// surface of the same size. Both pictures are checked to cover the same band
// (the brushes differ in their rims and dab spacing, so the per-pixel
// coverage difference is printed but bounded only by the band check).
// libmypaint works in another format: 15-bit premultiplied RGBA in 64 x 64
// tiles, with floating-point dab geometry; ours paints 24-bit pixels.
//
// pen-event-frame-1080p: one 10 px pen move on a 1920 x 1080 canvas through
// the view's pointer handler, the flush of the damaged rectangle and the
// paint pass that puts it on the window surface, against 4.2 ms (one report
// period of a 240 Hz pen).
#include <benchmark/benchmark.h>

extern "C" {
#include <libmypaint/mypaint-brush.h>
#include <libmypaint/mypaint-fixed-tiled-surface.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_row.h"

#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "proc/vexilo_proc.h"
#include "tools/vx_brush_tool.h"
#include "view/vexilo_view.h"

namespace vexilo::bench {
namespace {

constexpr int kStrokeW = 1920, kStrokeH = 120;
constexpr int kStrokeY = 60, kStrokeX0 = 60, kStrokeStep = 10, kStrokeEvents = 181;
constexpr int kBrush = 50;

// What a stroke left: the columns and rows whose coverage is at least a half,
// and the coverage summed over the picture (in pixels).
struct TCoverage {
  int x1 = INT32_MAX, x2 = -1, y1 = INT32_MAX, y2 = -1;
  double sum = 0;
  void Add(int x, int y, double a) {
    sum += a;
    if (a < 0.5) return;
    x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
  }
};

// Both pictures cover the same band: summed coverage within 2 %, the band's
// height within two pixels, and its ends within one dab spacing of the peer
// (half a radius: its first and last dabs need not fall on the ends of the
// path).
bool SamePicture(const TCoverage& a, const TCoverage& b) {
  const int spacing = (kBrush / 2 + 1) / 2;
  return std::abs(a.x1 - b.x1) <= spacing && std::abs(a.x2 - b.x2) <= spacing && std::abs(a.y1 - b.y1) <= 2 &&
         std::abs(a.y2 - b.y2) <= 2 && std::fabs(a.sum - b.sum) <= 0.02 * b.sum;
}

// A view with a black canvas of the given size shown 1 : 1 in a window of
// that size, with the pad's brush (50 px, red, solid, anti-aliased).
struct TPad {
  TVXHeadlessHost host;
  TVexiloView view;
  TVXBrushToolInteraction* brush;

  TPad(int w, int h) : host(w, h) {
    view.SetBorderStyle(bsNone);
    view.AttachHost(&host);
    view.SetBackground(clBlack);
    view.VXBitmap()->Allocate(w, h, clBlack, 255);
    view.Update();
    view.SetMouseInteract(TVXMouseInteract{miBrushTool});
    brush = view.BrushTool();
    brush->SetBrushSize(kBrush);
    brush->SetBrushColor(clRed);
    host.ProcessMessages();
  }
};

TCoverage OursCoverage(const TVXBitmap& img) {
  TCoverage c;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) c.Add(x, y, img.Pixels(x, y).r / 255.0);
  return c;
}

void StrokeOurs(TPad& pad) {
  TVXBrushToolInteraction* b = pad.brush;
  b->Stylonote(vxpeDown, mbLeft, {}, kStrokeX0, kStrokeY, 1024);
  for (int i = 1; i < kStrokeEvents; ++i) b->Stylonote(vxpeMove, mbLeft, {}, kStrokeX0 + i * kStrokeStep, kStrokeY, 1024);
  b->Stylonote(vxpeUp, mbLeft, {}, kStrokeX0 + (kStrokeEvents - 1) * kStrokeStep, kStrokeY, 1024);
}

struct TMyPaint {
  MyPaintFixedTiledSurface* surface = mypaint_fixed_tiled_surface_new(kStrokeW, kStrokeH);
  MyPaintBrush* brush = mypaint_brush_new();

  TMyPaint() {
    mypaint_brush_from_defaults(brush);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, std::log(kBrush / 2.0f));
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_HARDNESS, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_H, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_S, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_V, 1.0f);
    Clear();
  }
  ~TMyPaint() {
    mypaint_brush_unref(brush);
    mypaint_surface_unref(mypaint_fixed_tiled_surface_interface(surface));
  }
  void Stroke() {
    MyPaintSurface* s = mypaint_fixed_tiled_surface_interface(surface);
    mypaint_brush_reset(brush);
    mypaint_brush_new_stroke(brush);
    mypaint_surface_begin_atomic(s);
    // The pen's 240 reports a second.
    for (int i = 0; i < kStrokeEvents; ++i)
      mypaint_brush_stroke_to(brush, s, float(kStrokeX0 + i * kStrokeStep), float(kStrokeY), 1.0f, 0, 0,
                              1.0 / 240);
    MyPaintRectangle roi;
    mypaint_surface_end_atomic(s, &roi);
  }
  // Calls f(x, y, pixel) for every pixel of the surface (15-bit premultiplied
  // RGBA in 64 x 64 tiles).
  template <typename F>
  void EachPixel(bool readonly, F f) {
    auto* tiled = reinterpret_cast<MyPaintTiledSurface*>(surface);
    const int ts = 64;
    for (int ty = 0; ty * ts < kStrokeH; ++ty)
      for (int tx = 0; tx * ts < kStrokeW; ++tx) {
        MyPaintTileRequest r;
        mypaint_tile_request_init(&r, 0, tx, ty, readonly);
        mypaint_tiled_surface_tile_request_start(tiled, &r);
        for (int y = 0; y < ts && ty * ts + y < kStrokeH; ++y)
          for (int x = 0; x < ts && tx * ts + x < kStrokeW; ++x) f(tx * ts + x, ty * ts + y, r.buffer + (y * ts + x) * 4);
        mypaint_tiled_surface_tile_request_end(tiled, &r);
      }
  }
  // The fixed surface starts white: make it transparent, as our canvas
  // starts without the stroke.
  void Clear() {
    EachPixel(FALSE, [](int, int, guint16* p) { p[0] = p[1] = p[2] = p[3] = 0; });
  }
  TCoverage Coverage() {
    TCoverage c;
    EachPixel(TRUE, [&](int x, int y, guint16* p) { c.Add(x, y, p[3] / double(1 << 15)); });
    return c;
  }
};

void Stroke1800VsLibmypaint(benchmark::State& state) {
  TPad pad(kStrokeW, kStrokeH);
  // The peer keeps no history: neither side saves an undo step.
  pad.view.Proc()->SetAutoUndo(false);
  StrokeOurs(pad);
  TMyPaint peer;
  peer.Stroke();
  // The coverage of each side as 8-bit grey: ours the red of a red stroke on
  // black, the peer's its alpha.
  std::vector<uint8_t> theirs(size_t(kStrokeW) * kStrokeH);
  peer.EachPixel(TRUE, [&](int x, int y, guint16* p) {
    theirs[size_t(y) * kStrokeW + x] = uint8_t(std::min(255L, std::lround(p[3] * 255.0 / (1 << 15))));
  });
  const TVXBitmap& img = *pad.view.VXBitmap();
  TPixels mine = PixelsOf(img);
  mine.B = mine.G = 2;  // red only
  TPixels grey;
  grey.Row = [&](int y) { return theirs.data() + size_t(y) * kStrokeW; };
  grey.Width = kStrokeW;
  grey.Height = kStrokeH;
  grey.Bpp = 1;
  grey.B = grey.G = grey.R = 0;
  if (!CheckOutputs(state, Compare(mine, grey), {255}) ||
      !CheckThat(state, SamePicture(OursCoverage(img), peer.Coverage()), "the two strokes differ"))
    return;
  TimeRow(state, {[&] {
            StrokeOurs(pad);
            benchmark::DoNotOptimize(pad.view.VXBitmap()->ScanLine(kStrokeY));
          }},
          {[&] { peer.Stroke(); }});
}

// ---- pen-event-frame-1080p ----

constexpr uint16_t kContact = POINTER_MESSAGE_FLAG_INRANGE | POINTER_MESSAGE_FLAG_PRIMARY |
                              POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;

// Each sample is one pen move and its frame; a stroke runs across the canvas
// and, at its end, a new one starts below (untimed).
void PenFrame(benchmark::State& state) {
  TPad pad(1920, 1080);
  tagPOINTER_PEN_INFO pen{};
  pen.pressure = 1024;
  int x = 0, y = 540;
  auto press = [&] {
    x = 100;
    y = y >= 900 ? 180 : y + 60;
    pad.host.PointerUpdate(1, POINTER_MESSAGE_FLAG_INRANGE | POINTER_MESSAGE_FLAG_PRIMARY, x, y, pen);
    pad.host.PointerUpdate(1, kContact, x, y, pen);
    pad.host.ProcessMessages();
  };
  auto lift = [&] {
    pad.host.PointerUpdate(1, POINTER_MESSAGE_FLAG_INRANGE | POINTER_MESSAGE_FLAG_PRIMARY, x, y, pen);
    pad.host.ProcessMessages();
  };
  auto move = [&] {
    x += 10;
    pad.host.PointerUpdate(1, kContact, x, y, pen);
    pad.host.PaintNow();
  };
  press();
  move();
  // The stroke reached the window: the last dab shows red.
  if (!CheckThat(state, pad.host.WindowSurface().Pixels(x, y).r >= 128, "the stroke is not on the window")) return;
  TRowTiming t;
  t.Batch = 1;  // the user waits for every frame: each is a sample
  t.MinSamples = 101;
  t.MaxSamples = 401;
  t.PeerBudget = 1.0 / 240;  // one report period of a 240 Hz pen
  TimeRow(state, {move, [&] {
                    if (x >= 1800) {
                      lift();
                      press();
                    }
                  }},
          {}, t);
  lift();
}

const bool registered = [] {
  RegisterRow("stroke-1800-vs-libmypaint", Stroke1800VsLibmypaint);
  RegisterRow("pen-event-frame-1080p", PenFrame);
  return true;
}();

}  // namespace
}  // namespace vexilo::bench
