// Lines and outlines against the cost of their bytes: a plain loop down a column (a mask or-ed
// into a byte, the pointer stepped by ROW_BYTES, 300 rows) is the reference a pixel costs at the
// least; the vertical line, the column fill, the rectangle's outline (against its four sides as
// fills), the line across the display and the circle's outline are measured against it (the
// last two per pixel: main() scales the reference by their pixel counts). Beside them, the floor
// under a walk of one pixel a step: the line's error term alone, and its pixels written from a
// table of their bytes.
#include "display/bit_buffer.h"
#include "draw/circle.h"
#include "draw/line.h"
#include "draw/rect.h"
#include "draw/triangle.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

template <typename Draw> void time_draw(benchmark::State &state, Draw draw) {
  for (auto _ : state) {
    draw(bool(state.iterations() & 1));
    benchmark::ClobberMemory();
  }
}

#define LINE_BENCHMARK(name, call)                                                                 \
  void name(benchmark::State &state) {                                                             \
    time_draw(state, [](bool on) { call; });                                                       \
  }                                                                                                \
  BENCHMARK(name)

// p[0] |= m; p += ROW_BYTES over the 300 rows of column 200: the least a column's pixel costs.
void BM_column_loop(benchmark::State &state) {
  for (auto _ : state) {
    std::uint8_t *p = bit_buffer + 200 / 8;
    const std::uint8_t m = 0x80 >> (200 % 8);
    for (int row = 0; row < 300; ++row, p += ROW_BYTES) p[0] |= m;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_column_loop);

LINE_BENCHMARK(BM_line_vertical, draw_line(200, 0, 200, 299, on));
LINE_BENCHMARK(BM_fill_rect_column, fill_rect(200, 0, 1, 300, on));
LINE_BENCHMARK(BM_rect_200x100, draw_rect(100, 100, 200, 100, on));
// The same rectangle's four sides as fills: two rows of 200 and two columns of 100.
LINE_BENCHMARK(BM_rect_200x100_sides, {
  fill_rect(100, 100, 200, 1, on);
  fill_rect(100, 199, 200, 1, on);
  fill_rect(100, 100, 1, 100, on);
  fill_rect(299, 100, 1, 100, on);
});
// The diagonal (x-major, slope 3/4) both ways, a line of 43° and a steep one (y-major).
LINE_BENCHMARK(BM_line_diagonal, draw_line(0, 0, 399, 299, on));
LINE_BENCHMARK(BM_line_diagonal_backwards, draw_line(399, 299, 0, 0, on));
LINE_BENCHMARK(BM_line_43, draw_line(0, 0, 299, 279, on));
LINE_BENCHMARK(BM_line_steep, draw_line(0, 0, 150, 299, on));
// One pixel smaller, the circle's box lies on the display: its walk checks no pixel.
LINE_BENCHMARK(BM_circle_149, draw_circle(200, 150, 149, on));
LINE_BENCHMARK(BM_circle_10, draw_circle(50, 50, 10, on));
LINE_BENCHMARK(BM_fill_circle_10, fill_circle(50, 50, 10, on));
LINE_BENCHMARK(BM_triangle_across, draw_triangle(0, 0, 399, 120, 60, 299, on));
// The floor under a walk of one pixel a step: the error term of the line (0,0)–(399,299) alone,
// its 400 steps, nothing written. Each step waits on the last (an add and a select).
void BM_line_error_term_alone(benchmark::State &state) {
  std::int64_t increment = 2 * 299, back = 2 * 299 - 2 * 399;
  benchmark::DoNotOptimize(increment), benchmark::DoNotOptimize(back);
  for (auto _ : state) {
    std::int64_t error = 399, rows = 0;
    for (int n = 0; n < 400; ++n) {
      const std::int64_t past = error + back;
      const bool minor = past >= 0;
      error = minor ? past : error + increment;
      rows += minor;
    }
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_line_error_term_alone);

// The floor under any walk of the line (0,0)–(399,299) that writes a pixel at a time: its 400
// pixels' bytes and masks read from a table made once, each or-ed into its byte, nothing found.
void BM_line_pixels_from_table(benchmark::State &state) {
  static std::uint32_t at[400];
  static std::uint8_t mask[400];
  for (int x = 0; x < 400; ++x) {
    const int y = (2 * 299 * x + 399) / (2 * 399); // the walk's row at column x
    at[x] = std::uint32_t(y * ROW_BYTES + x / 8), mask[x] = std::uint8_t(0x80 >> (x % 8));
  }
  for (auto _ : state) {
    for (int n = 0; n < 400; ++n) bit_buffer[at[n]] |= mask[n];
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_line_pixels_from_table);

// set_pixel over 100 × 100 from an origin the compiler does not know.
void BM_set_pixel_100x100(benchmark::State &state) {
  int x0 = 37, y0 = 20;
  benchmark::DoNotOptimize(x0), benchmark::DoNotOptimize(y0);
  for (auto _ : state) {
    const bool on = state.iterations() & 1;
    for (int y = y0; y < y0 + 100; ++y)
      for (int x = x0; x < x0 + 100; ++x) set_pixel(x, y, on);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_set_pixel_100x100);

} // namespace
