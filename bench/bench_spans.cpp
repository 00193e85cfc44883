// What a span a row costs at the least: each covering shape's own rows, found once from its
// picture, then only written, one write_row_span a row. Against the same references as the
// shapes, these ratios are the floor under theirs: what remains above it is the shape's walk.
#include "display/span.h"
#include "draw/circle.h"
#include "draw/triangle.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct row_span {
  int y, first, last;
};

// The rows of what draw() lights on a dark plane, each one run (as the covering shapes' are).
template <typename Draw> std::vector<row_span> spans_of(Draw draw) {
  clear_bit_buffer();
  draw();
  std::vector<row_span> rows;
  for (int y = 0; y < V_HEIGHT; ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < V_WIDTH; ++x)
      if (get_pixel(x, y)) last = x, first = first < 0 ? x : first;
    if (first >= 0) rows.push_back({y, first, last});
  }
  return rows;
}

void write_spans(benchmark::State &state, const std::vector<row_span> &rows) {
  for (auto _ : state) {
    const bool on = state.iterations() & 1;
    for (const row_span &row : rows) write_row_span(row.y, row.first, row.last, on);
    benchmark::ClobberMemory();
  }
}

void BM_spans_of_triangle_small(benchmark::State &state) {
  write_spans(state, spans_of([] { fill_triangle(37, 37, 57, 45, 42, 55, true); }));
}
BENCHMARK(BM_spans_of_triangle_small);

void BM_spans_of_triangle_across(benchmark::State &state) {
  write_spans(state, spans_of([] { fill_triangle(0, 0, 399, 120, 60, 299, true); }));
}
BENCHMARK(BM_spans_of_triangle_across);

void BM_spans_of_circle_140(benchmark::State &state) {
  write_spans(state, spans_of([] { fill_circle(200, 150, 140, true); }));
}
BENCHMARK(BM_spans_of_circle_140);

} // namespace
