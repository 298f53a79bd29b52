// Undo snapshots of a 3840 x 2160 canvas: the time of one SaveUndo (the copy
// written to its temporary file) against a fixed budget of 40 ms, and the
// resident memory of a process holding 30 of them against the canvas alone.
// The check: the snapshot read back from its file is the canvas (bound 0).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/bench_row.h"
#include "image/vx_bitmap.h"
#include "proc/vexilo_proc.h"
#include "view/vexilo_view.h"

namespace vexilo::bench {
namespace {

constexpr int kW = 3840, kH = 2160;
constexpr int kHistory = 30;  // the pad's undo limit

// A canvas with something in every row, as a painted one has.
void MakeCanvas(TVexiloView& view) {
  TVXBitmap* b = view.VXBitmap();
  b->Allocate(kW, kH, vx24RGB);
  for (int y = 0; y < kH; ++y) {
    uint8_t* row = b->ScanLine(y);
    for (int64_t x = 0; x < b->Rowlen(); ++x) row[x] = uint8_t(x * 3 + y);
  }
}

void SaveUndo4k(benchmark::State& state) {
  TVexiloView view;
  MakeCanvas(view);
  TVexiloProc* proc = view.Proc();
  proc->SetUndoLimit(kHistory);
  proc->SaveUndo();
  const TVXBitmap* snapshot = proc->UndoCount() ? proc->UndoList().UndoObjects(0)->Bitmap.get() : nullptr;
  if (!CheckThat(state, snapshot && snapshot->Location() == vxFile, "the snapshot is not in a temporary file") ||
      !CheckOutputs(state, Compare(PixelsOf(*snapshot), PixelsOf(*view.VXBitmap())), {0}))
    return;
  TRowTiming t;
  t.PeerBudget = 0.040;
  TimeRow(state, {[&] { proc->SaveUndo(); }}, {}, t);
}

// VmRSS of this process in KiB (0 when it cannot be read).
double ResidentKiB() {
  std::ifstream f("/proc/self/status");
  std::string key;
  while (f >> key) {
    if (key == "VmRSS:") {
      double kib = 0;
      f >> kib;
      return kib;
    }
    f.ignore(1 << 12, '\n');
  }
  return 0;
}

void Resident30Snapshots(benchmark::State& state) {
  double canvas = 0, withHistory = 0;
  for (auto _ : state) {
    if (CheckOnly()) continue;  // a measurement, nothing to check
    TVexiloView view;
    MakeCanvas(view);
    TVexiloProc* proc = view.Proc();
    proc->SetUndoLimit(kHistory);
    canvas = ResidentKiB();
    for (int i = 0; i < kHistory; ++i) proc->SaveUndo();
    withHistory = ResidentKiB();
    if (proc->UndoCount() != kHistory) state.SkipWithError("the history is not full");
  }
  if (CheckOnly()) return;
  state.counters["canvas_MiB"] = canvas / 1024;
  state.counters["with_30_snapshots_MiB"] = withHistory / 1024;
  state.counters["extra_pct"] = canvas > 0 ? 100.0 * (withHistory - canvas) / canvas : 0;
}

const bool registered = [] {
  RegisterRow("undo-snapshot-4k", SaveUndo4k);
  benchmark::RegisterBenchmark("undo-30-snapshots-4k-resident", Resident30Snapshots)->Iterations(1);
  return true;
}();

}  // namespace
}  // namespace vexilo::bench
