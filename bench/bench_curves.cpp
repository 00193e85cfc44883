// Ellipses, sectors and rings, polygons and thick lines: an ellipse 150 × 100 on the display
// (the reference for a 2^30 × 2^29 ellipse whose rim crosses it), fills covering the display
// with huge radii or vertices at the int limits (against one fill_rect of the display), and
// every shape entirely off the display.
#include "draw/circle.h"
#include "draw/ellipse.h"
#include "draw/line.h"
#include "draw/polygon.h"

#include <benchmark/benchmark.h>

#include <climits>

namespace {

template <typename Draw> void time_draw(benchmark::State &state, Draw draw) {
  for (auto _ : state) {
    draw(bool(state.iterations() & 1));
    benchmark::ClobberMemory();
  }
}

#define CURVE_BENCHMARK(name, call)                                                                \
  void name(benchmark::State &state) {                                                             \
    time_draw(state, [](bool on) { call; });                                                       \
  }                                                                                                \
  BENCHMARK(name)

constexpr point star[] = {{200, 20}, {290, 280}, {60, 110}, {340, 110}, {110, 280}};
constexpr point covering[] = {
    {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
constexpr point far_off[] = {{-5000, -5000}, {-4000, -6000}, {-3000, -5000}, {-4000, -4500}};

CURVE_BENCHMARK(BM_ellipse_150x100, draw_ellipse(200, 150, 150, 100, on));
// A rim of about as many pixels as draw_circle of radius 150 (BM_circle_150).
CURVE_BENCHMARK(BM_ellipse_180x120, draw_ellipse(200, 150, 180, 120, on));
CURVE_BENCHMARK(BM_fill_ellipse_150x100, fill_ellipse(200, 150, 150, 100, on));
// Centre 2^30 right of the display's middle: the rim runs down column 200 through every row.
CURVE_BENCHMARK(BM_ellipse_huge_rim, draw_ellipse(200 + (1 << 30), 150, 1 << 30, 1 << 29, on));
// Centre far below: the top of the rim crosses the display as one flat row of 400.
CURVE_BENCHMARK(BM_ellipse_huge_rim_top, draw_ellipse(200, 150 + (1 << 29), 1 << 30, 1 << 29, on));
CURVE_BENCHMARK(BM_fill_ellipse_covering, fill_ellipse(200, 150, INT_MAX, INT_MAX - 1, on));
// The upper half of a band from 2^29 to 2^31 - 1 around a centre far below the display.
CURVE_BENCHMARK(BM_fill_ring_covering,
                fill_ring(200, 150 + (1 << 30), 1 << 29, INT_MAX, 180, 180, on));
CURVE_BENCHMARK(BM_fill_sector_150, fill_sector(200, 150, 150, 30, 300, on));
CURVE_BENCHMARK(BM_arc_150, draw_arc(200, 150, 150, 30, 300, on));
CURVE_BENCHMARK(BM_fill_polygon_covering, fill_polygon(covering, 4, on));
CURVE_BENCHMARK(BM_fill_polygon_star, fill_polygon(star, 5, on));
CURVE_BENCHMARK(BM_thick_line_int_limits,
                draw_thick_line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1 << 20, on));
CURVE_BENCHMARK(BM_thick_line_9, draw_thick_line(20, 30, 380, 250, 9, on));

// Entirely off the display.
CURVE_BENCHMARK(BM_ellipse_off, draw_ellipse(INT_MIN, INT_MAX, INT_MAX, INT_MAX, on));
CURVE_BENCHMARK(BM_fill_ellipse_off, fill_ellipse(INT_MIN, INT_MAX, INT_MAX, INT_MAX, on));
// The display in a corner of the ellipse's box, beyond its rim.
CURVE_BENCHMARK(BM_fill_ellipse_beside_off,
                fill_ellipse(200 + (1 << 30), 150 + (1 << 29), 1 << 30, 1 << 29, on));
CURVE_BENCHMARK(BM_ellipse_around_display_off, draw_ellipse(200, 150, INT_MAX, INT_MAX, on));
CURVE_BENCHMARK(BM_arc_off, draw_arc(INT_MIN, INT_MAX, INT_MAX, 0, 90, on));
CURVE_BENCHMARK(BM_fill_sector_off, fill_sector(INT_MIN, INT_MAX, INT_MAX, 0, 90, on));
CURVE_BENCHMARK(BM_fill_ring_off, fill_ring(INT_MIN, INT_MAX, 0, INT_MAX, 0, 360, on));
// The circle covers the display, the narrow sector points away from it.
CURVE_BENCHMARK(BM_fill_sector_wedge_off, fill_sector(-100, 150, INT_MAX, 170, 20, on));
CURVE_BENCHMARK(BM_arc_wedge_off, draw_arc(-100, 150, 300, 170, 20, on));
// The display inside the ring's hole.
CURVE_BENCHMARK(BM_fill_ring_hole_off, fill_ring(200, 150, INT_MAX, INT_MAX, 0, 360, on));
CURVE_BENCHMARK(BM_polyline_off, draw_polyline(far_off, 4, on));
CURVE_BENCHMARK(BM_polygon_off, draw_polygon(far_off, 4, on));
CURVE_BENCHMARK(BM_fill_polygon_off, fill_polygon(far_off, 4, on));
CURVE_BENCHMARK(BM_thick_line_off, draw_thick_line(INT_MIN, 400, INT_MAX, 3000, 100, on));
// A line of width 2^20 at the int limits, nearly level, 600 rows below the display: it
// covers the display, as one fill.
CURVE_BENCHMARK(BM_thick_line_level_covering,
                draw_thick_line(INT_MIN, 400, INT_MAX, 3000, 1 << 20, on));
// Its box holds the display but the line passes beside its corner: a constant per row.
CURVE_BENCHMARK(BM_thick_line_beside_off, draw_thick_line(-1000, 200, 200, -1000, 100, on));
CURVE_BENCHMARK(BM_thick_polyline_off, draw_thick_polyline(far_off, 4, 100, on));

} // namespace
