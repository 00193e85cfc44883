// The changed region of two planes against memcmp of the same two planes when they are equal,
// which reads every byte of both at memory speed: one pixel changed in the middle, a text line
// (16 rows of 200 pixels), and every pixel.
#include "display/bit_buffer.h"
#include "display/region.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

std::uint8_t before[BIT_BUFFER_SIZE], after[BIT_BUFFER_SIZE];

// A random before, the padding dark; after the same.
void random_planes() {
  std::mt19937 random(7);
  for (std::uint8_t &byte : before) byte = std::uint8_t(random());
  const std::uint8_t pixels = std::uint8_t(0xFF00u >> ((V_WIDTH - 1) % 8 + 1));
  for (int y = 0; y < V_HEIGHT; ++y) before[y * ROW_BYTES + ROW_BYTES - 1] &= pixels;
  std::memcpy(after, before, sizeof after);
}

void flip(int x, int y) {
  if (x < V_WIDTH && y < V_HEIGHT) after[y * ROW_BYTES + x / 8] ^= std::uint8_t(0x80u >> (x % 8));
}

void time_region(benchmark::State &state) {
  region r{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(changed_region(before, after, &r));
    benchmark::DoNotOptimize(r);
  }
}

void BM_memcmp_planes(benchmark::State &state) {
  random_planes();
  for (auto _ : state) {
    const std::uint8_t *a = before, *b = after;
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(std::memcmp(a, b, BIT_BUFFER_SIZE));
  }
}
BENCHMARK(BM_memcmp_planes);

void BM_region_one_pixel(benchmark::State &state) {
  random_planes();
  flip(V_WIDTH / 2, V_HEIGHT / 2);
  time_region(state);
}
BENCHMARK(BM_region_one_pixel);

void BM_region_text_line(benchmark::State &state) {
  random_planes();
  for (int y = V_HEIGHT / 2 - 8; y < V_HEIGHT / 2 + 8; ++y)
    for (int x = V_WIDTH / 4; x < V_WIDTH / 4 + 200; ++x) flip(x, y);
  time_region(state);
}
BENCHMARK(BM_region_text_line);

void BM_region_whole_plane(benchmark::State &state) {
  random_planes();
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < V_WIDTH; ++x) flip(x, y);
  time_region(state);
}
BENCHMARK(BM_region_whole_plane);

} // namespace
