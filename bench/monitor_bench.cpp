// monitor-overhead: the pen-event-to-frame path of pen-event-frame-1080p (a
// 10 px pen move on a 1920 x 1080 canvas through the view's pointer handler,
// and the paint that puts it on the window surface) with a pen monitor open,
// ours, against the same pad with it closed, the peer. Open, the host writes
// a sample per event and one per frame into the monitor's log, and the
// monitor's reader drains it and works out its figures every eighth event
// (its 30 Hz against a 240 Hz pen); the host's clock moves 4 ms per event on
// both sides. The ratio is closed time over open time: 1 when the monitor
// costs nothing. A sample is those eight events.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_row.h"
#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "platform/vx_pen_monitor_log.h"
#include "platform/vx_pen_monitor_stats.h"
#include "tools/vx_brush_tool.h"
#include "view/vexilo_view.h"

namespace vexilo::bench {
namespace {

constexpr int kW = 1920, kH = 1080;
constexpr uint16_t kHover = POINTER_MESSAGE_FLAG_INRANGE | POINTER_MESSAGE_FLAG_PRIMARY;
constexpr uint16_t kContact = kHover | POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
constexpr int kEventsPerRead = 8;

// The pad's view and brush on a headless window, with or without a monitor.
struct TMonitoredPad {
  TVXHeadlessHost host{kW, kH};
  TVexiloView view;
  TVXPenMonitorLog log;
  TVXPenMonitorStats stats;
  bool open;
  tagPOINTER_PEN_INFO pen{};
  int x = 0, y = 540, n = 0;

  explicit TMonitoredPad(bool monitorOpen) : open(monitorOpen) {
    view.SetBorderStyle(bsNone);
    view.AttachHost(&host);
    view.SetBackground(clBlack);
    view.VXBitmap()->Allocate(kW, kH, clBlack, 255);
    view.Update();
    view.SetMouseInteract(TVXMouseInteract{miBrushTool});
    view.BrushTool()->SetBrushSize(50);
    view.BrushTool()->SetBrushColor(clRed);
    host.ProcessMessages();
    if (open) host.SetPenMonitorLog(&log);
    pen.pressure = 1024;
    Press();
  }
  void Press() {
    x = 100;
    y = y >= 900 ? 180 : y + 60;
    host.PointerUpdate(1, kHover, x, y, pen);
    host.PointerUpdate(1, kContact, x, y, pen);
    host.ProcessMessages();
  }
  void Lift() {
    host.PointerUpdate(1, kHover, x, y, pen);
    host.ProcessMessages();
  }
  // Untimed: a stroke that would run off the canvas in the next sample ends,
  // and a new one starts below.
  void Before() {
    if (x + 10 * kEventsPerRead < 1800) return;
    Lift();
    Press();
  }
  void Move() {
    x += 10;
    host.AdvanceClock(4);
    host.PointerUpdate(1, kContact, x, y, pen);
    host.PaintNow();
    if (open && ++n % kEventsPerRead == 0) {
      stats.Drain(log);
      benchmark::DoNotOptimize(stats.Figures(int64_t(host.GetTickCount()) * 1000));
    }
  }
};

void MonitorOverhead(benchmark::State& state) {
  TMonitoredPad opened(true), closed(false);
  for (int i = 0; i < kEventsPerRead; ++i) {
    opened.Move();
    closed.Move();
  }
  // Both strokes reached the window, and the open monitor saw the events
  // and their frames.
  opened.stats.Drain(opened.log);
  const TVXPenFigures f = opened.stats.Figures(int64_t(opened.host.GetTickCount()) * 1000);
  if (!CheckThat(state, opened.host.WindowSurface().Pixels(opened.x, opened.y).r >= 128 &&
                            closed.host.WindowSurface().Pixels(closed.x, closed.y).r >= 128,
                 "the stroke is not on the window") ||
      !CheckThat(state, f.Events == 2 + kEventsPerRead && f.LatencyCount == 1 + kEventsPerRead,
                 "the monitor did not see every event and frame") ||
      !CheckThat(state, closed.log.Lost() == 0 && closed.stats.Last() == nullptr, "the closed monitor was filled"))
    return;
  TRowTiming t;
  t.Batch = kEventsPerRead;
  t.MinSamples = 101;
  t.MaxSamples = 401;
  TimeRow(state, {[&] { opened.Move(); }, [&] { opened.Before(); }},
          {[&] { closed.Move(); }, [&] { closed.Before(); }}, t);
  if (!CheckThat(state, opened.log.Lost() == 0, "the monitor's log overflowed")) return;
  opened.Lift();
  closed.Lift();
}

const bool registered = [] {
  RegisterRow("monitor-overhead", MonitorOverhead);
  return true;
}();

}  // namespace
}  // namespace vexilo::bench
