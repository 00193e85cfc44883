// Rectangles: one fill of the whole display (the reference that the filled shapes are measured
// against), outlines and rounded fills on the display, a huge rounded corner whose arc crosses
// the display, and every shape entirely off it, which must return in tens of nanoseconds.
#include "display/bit_buffer.h"
#include "draw/rect.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstring>

namespace {

void BM_fill_rect_display(benchmark::State &state) {
  for (auto _ : state) {
    fill_rect(0, 0, 400, 300, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_rect_display);

// What a fill of the display costs at memory speed: the reference for fill_rect.
void BM_memset_plane(benchmark::State &state) {
  for (auto _ : state) {
    std::memset(bit_buffer, int(state.iterations() & 1) * 0xFF, sizeof bit_buffer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_memset_plane);

// 100 × 50 at x = 37: every row starts and ends inside a byte.
void BM_fill_rect_100x50(benchmark::State &state) {
  for (auto _ : state) {
    fill_rect(37, 20, 100, 50, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_rect_100x50);

void BM_fill_rect_100x50_set_pixel(benchmark::State &state) {
  for (auto _ : state) {
    const bool on = state.iterations() & 1;
    for (int y = 20; y < 70; ++y)
      for (int x = 37; x < 137; ++x) set_pixel(x, y, on);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_rect_100x50_set_pixel);

void BM_rect_display(benchmark::State &state) {
  for (auto _ : state) {
    draw_rect(0, 0, 400, 300, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_rect_display);

void BM_round_rect_display(benchmark::State &state) {
  for (auto _ : state) {
    draw_round_rect(0, 0, 400, 300, 100, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_round_rect_display);

void BM_fill_round_rect_display(benchmark::State &state) {
  for (auto _ : state) {
    fill_round_rect(0, 0, 400, 300, 100, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_round_rect_display);

// The largest box with the largest corners, placed so that the top-left arc (radius 2^30 - 1)
// crosses the display from its left edge to its top edge.
void BM_round_rect_huge_corner(benchmark::State &state) {
  const int r = (INT_MAX - 1) / 2, reach = 759250125; // about r / sqrt(2)
  for (auto _ : state) {
    draw_round_rect(200 - r + reach, 150 - r + reach, INT_MAX, INT_MAX, INT_MAX,
                    state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_round_rect_huge_corner);

void BM_rect_off(benchmark::State &state) {
  for (auto _ : state) {
    draw_rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_rect_off);

void BM_fill_rect_off(benchmark::State &state) {
  for (auto _ : state) {
    fill_rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_rect_off);

void BM_round_rect_off(benchmark::State &state) {
  for (auto _ : state) {
    draw_round_rect(400, INT_MIN, INT_MAX, INT_MAX, INT_MAX, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_round_rect_off);

void BM_fill_round_rect_off(benchmark::State &state) {
  for (auto _ : state) {
    fill_round_rect(400, INT_MIN, INT_MAX, INT_MAX, INT_MAX, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_round_rect_off);

// The display in the corner of a huge box that its huge rounded corner cuts off.
void BM_round_rect_cut_corner_off(benchmark::State &state) {
  for (auto _ : state) {
    fill_round_rect(-5, -5, INT_MAX, INT_MAX, INT_MAX, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_round_rect_cut_corner_off);

} // namespace
