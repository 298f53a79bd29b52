// The one main() of the benchmark program; every bench/*.cpp registers its
// rows with Google Benchmark. The exit status is 1 when a row's output check
// failed, so that neither a script nor the test that runs the checks alone
// can miss it.
#include <benchmark/benchmark.h>

#include "bench/bench_row.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return vexilo::bench::AnyCheckFailed() ? 1 : 0;
}
