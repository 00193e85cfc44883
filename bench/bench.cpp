#include "refresh.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

static void BM_refresh_frame(benchmark::State &state) {
  std::vector<std::uint8_t> rgba(RGBA_SIZE);
  for (auto _ : state) {
    refresh_frame(rgba.data());
    benchmark::DoNotOptimize(rgba.data());
  }
}
BENCHMARK(BM_refresh_frame);

BENCHMARK_MAIN();
