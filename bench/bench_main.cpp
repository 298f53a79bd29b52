// The one main() of the benchmark program; every bench/*.cpp registers its
// rows with Google Benchmark.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
