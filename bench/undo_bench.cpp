// Undo snapshots of a 3840 x 2160 canvas: the time of one SaveUndo (the copy
// written to its temporary file) against a fixed budget of 40 ms, and the
// resident memory of a process holding 30 of them against the canvas alone.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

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
  for (auto _ : state) {
    proc->SaveUndo();
    benchmark::ClobberMemory();
  }
  if (proc->UndoCount() == 0 || proc->UndoList().UndoObjects(0)->Bitmap->Location() != vxFile)
    state.SkipWithError("the snapshots are not in temporary files");
}

// The fixed budget the snapshot is measured against.
void Budget40ms(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(0.040);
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
    TVexiloView view;
    MakeCanvas(view);
    TVexiloProc* proc = view.Proc();
    proc->SetUndoLimit(kHistory);
    canvas = ResidentKiB();
    for (int i = 0; i < kHistory; ++i) proc->SaveUndo();
    withHistory = ResidentKiB();
    if (proc->UndoCount() != kHistory) state.SkipWithError("the history is not full");
  }
  state.counters["canvas_MiB"] = canvas / 1024;
  state.counters["with_30_snapshots_MiB"] = withHistory / 1024;
  state.counters["extra_pct"] = canvas > 0 ? 100.0 * (withHistory - canvas) / canvas : 0;
}

const bool registered = [] {
  auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
  ms(benchmark::RegisterBenchmark("undo-snapshot-4k/ours", SaveUndo4k));
  ms(benchmark::RegisterBenchmark("undo-snapshot-4k/peer", Budget40ms)->UseManualTime());
  ms(benchmark::RegisterBenchmark("undo-30-snapshots-4k-resident", Resident30Snapshots)->Iterations(1));
  return true;
}();

}  // namespace
}  // namespace vexilo::bench
