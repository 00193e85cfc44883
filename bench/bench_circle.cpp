// Circles: radius 150 on the display (the reference for the huge arc), a radius-2^30 arc
// crossing the display, a fill of radius 2^31 - 1 covering it (against one fill_rect of the
// display), and circles that miss it: off to one side, or with the display inside the outline.
#include "draw/circle.h"
#include "draw/rect.h"

#include <benchmark/benchmark.h>

#include <climits>

namespace {

void BM_circle_150(benchmark::State &state) {
  for (auto _ : state) {
    draw_circle(200, 150, 150, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_circle_150);

void BM_fill_circle_150(benchmark::State &state) {
  for (auto _ : state) {
    fill_circle(200, 150, 150, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_circle_150);

// Radius 140 against a fill of its 281 × 281 bounding box.
void BM_fill_circle_140(benchmark::State &state) {
  for (auto _ : state) {
    fill_circle(200, 150, 140, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_circle_140);

void BM_fill_rect_circle_140_box(benchmark::State &state) {
  for (auto _ : state) {
    fill_rect(200 - 140, 150 - 140, 281, 281, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_rect_circle_140_box);

// Centre 2^30 to the right of the display's middle: the leftmost part of the outline runs down
// column 200 through all 300 rows, one pixel per row.
void BM_circle_huge_arc(benchmark::State &state) {
  for (auto _ : state) {
    draw_circle(200 + (1 << 30), 150, 1 << 30, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_circle_huge_arc);

// Centre far below the display: the top of the outline crosses it as one flat row of 400.
void BM_circle_huge_arc_top(benchmark::State &state) {
  for (auto _ : state) {
    draw_circle(200, 150 + (1 << 30), 1 << 30, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_circle_huge_arc_top);

// Centre far off the display diagonally: the arc crosses it from the left edge to the top edge.
void BM_circle_huge_arc_diagonal(benchmark::State &state) {
  const int reach = 759250125; // about 2^30 / sqrt(2)
  for (auto _ : state) {
    draw_circle(200 - reach, 150 - reach, 1 << 30, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_circle_huge_arc_diagonal);

void BM_fill_circle_covering(benchmark::State &state) {
  for (auto _ : state) {
    fill_circle(200, 150, INT_MAX, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_circle_covering);

void BM_circle_off(benchmark::State &state) {
  for (auto _ : state) {
    draw_circle(INT_MIN, INT_MAX, INT_MAX, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_circle_off);

void BM_fill_circle_off(benchmark::State &state) {
  for (auto _ : state) {
    fill_circle(INT_MIN, INT_MAX, INT_MAX, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_circle_off);

// The display wholly inside a huge outline: nothing to draw, known without visiting a row.
void BM_circle_around_display_off(benchmark::State &state) {
  for (auto _ : state) {
    draw_circle(200, 150, INT_MAX, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_circle_around_display_off);

// The display in a corner of the circle's box but outside the circle: known without a row.
void BM_circle_beside_display_off(benchmark::State &state) {
  for (auto _ : state) {
    draw_circle(200 + (1 << 30), 150 + (1 << 30), 1 << 30, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_circle_beside_display_off);

} // namespace
