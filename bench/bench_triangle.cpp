// Triangles: a fill covering the display from corners at the int limits (its ratio to one
// fill_rect of the display is the cost of the exact per-row bounds), a large one on the display,
// and outline and fill entirely off it, which must return in tens of nanoseconds.
#include "draw/rect.h"
#include "draw/triangle.h"

#include <benchmark/benchmark.h>

#include <climits>

namespace {

// The corners sit at -2^31 and 2^31 - 1: all three edges pass far outside the display.
void BM_fill_triangle_covering(benchmark::State &state) {
  for (auto _ : state) {
    fill_triangle(INT_MIN, INT_MIN, INT_MAX, INT_MIN, 0, INT_MAX, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_triangle_covering);

void BM_fill_triangle_on_display(benchmark::State &state) {
  for (auto _ : state) {
    fill_triangle(0, 0, 399, 150, 40, 299, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_triangle_on_display);

// A small triangle, 20 pixels wide and about 200 pixels, against a fill of its 21 × 21 box.
void BM_fill_triangle_20(benchmark::State &state) {
  for (auto _ : state) {
    fill_triangle(100, 100, 120, 100, 110, 120, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_triangle_20);

void BM_fill_rect_triangle_20_box(benchmark::State &state) {
  for (auto _ : state) {
    fill_rect(100, 100, 21, 21, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_rect_triangle_20_box);

// A small triangle, 20 pixels wide and 18 rows high, against a fill of its 21 × 19 box.
void BM_fill_triangle_small(benchmark::State &state) {
  for (auto _ : state) {
    fill_triangle(37, 37, 57, 45, 42, 55, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_triangle_small);

void BM_fill_rect_triangle_small_box(benchmark::State &state) {
  for (auto _ : state) {
    fill_rect(37, 37, 21, 19, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_rect_triangle_small_box);

// A triangle across the display, from its top-left corner to its right and bottom edges,
// against a fill of its box, the display.
void BM_fill_triangle_across(benchmark::State &state) {
  for (auto _ : state) {
    fill_triangle(0, 0, 399, 120, 60, 299, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_triangle_across);

void BM_triangle_off(benchmark::State &state) {
  for (auto _ : state) {
    draw_triangle(-3000, -2000, -10, -900, -1500, -5, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_triangle_off);

void BM_fill_triangle_off(benchmark::State &state) {
  for (auto _ : state) {
    fill_triangle(-3000, -2000, -10, -900, -1500, -5, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_triangle_off);

} // namespace
