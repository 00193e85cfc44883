#include "draw/triangle.h"

#include "display/bit_buffer.h"
#include "draw/line.h"
#include "draw/span.h"
#include "draw/wide.h"

#include <algorithm>
#include <cstdint>

// The filled triangle is the intersection of three half-planes, one per edge. For the edge from
// (xa, ya) to (xb, yb), with dx = xb - xa and dy = yb - ya, the edge function
//   E(px, py) = dx (py - ya) - dy (px - xa)
// has the sign of the triangle's doubled area for points on the inner side, and is 0 on the
// edge's line. On a row py it bounds px from one side only: with s the sign of the area,
//   s dy (px - xa) <= s dx (py - ya),
// an upper bound on px when s dy > 0, a lower bound when s dy < 0, and all or nothing when the
// edge is horizontal. So a row's span is three exact rational bounds, rounded inwards: at most
// three wide divisions per visible row, whichever edges the row actually meets. Differences of
// two ints need 33 bits and their products 66, hence wide_int for the numerators.

namespace {

// Narrows the span [first, last] of row py by the half-plane of the edge from (xa, ya) to
// (xb, yb), whose inner side has orientation sign (+1 or -1).
void clip_span_by_edge(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb, int sign,
                       std::int64_t py, std::int64_t &first, std::int64_t &last) {
  const std::int64_t slope_run = sign * (xb - xa), slope_rise = sign * (yb - ya);
  const wide_int limit = wide::mul(slope_run, py - ya); // s dy (px - xa) must not exceed this
  if (slope_rise == 0) {
    if (wide::is_negative(limit)) first = 1, last = 0; // the row is on the outer side
  } else if (slope_rise > 0) {                         // px <= xa + floor(limit / s dy)
    last = std::min(last,
                    wide::clamp64(wide::add(wide::from(xa), wide::floor_div(limit, slope_rise))));
  } else { // px >= xa + ceil(-limit / -s dy)
    const wide_int bound = wide_ceil_div(wide::negate(limit), -slope_rise);
    first = std::max(first, wide::clamp64(wide::add(wide::from(xa), bound)));
  }
}

} // namespace

void draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool on) {
  draw_line(x0, y0, x1, y1, on);
  draw_line(x1, y1, x2, y2, on);
  draw_line(x2, y2, x0, y0, on);
}

void fill_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool on) {
  const int top = std::max({std::min({y0, y1, y2}), 0});
  const int bottom = std::min({std::max({y0, y1, y2}), V_HEIGHT - 1});
  if (top > bottom || std::max({x0, x1, x2}) < 0 || std::min({x0, x1, x2}) >= V_WIDTH) return;

  // Twice the signed area; zero area leaves just the outline.
  const wide_int area = wide::sub(wide::mul(std::int64_t(x1) - x0, std::int64_t(y2) - y0),
                                  wide::mul(std::int64_t(y1) - y0, std::int64_t(x2) - x0));
  const int sign = wide::is_negative(area) ? -1 : 1;
  if (wide::compare(area, wide::from(0)) != 0) {
    for (int py = top; py <= bottom; ++py) {
      std::int64_t first = 0, last = V_WIDTH - 1; // the display's width bounds the span anyway
      clip_span_by_edge(x0, y0, x1, y1, sign, py, first, last);
      clip_span_by_edge(x1, y1, x2, y2, sign, py, first, last);
      clip_span_by_edge(x2, y2, x0, y0, sign, py, first, last);
      fill_span(first, last, py, on);
    }
  }
  // The outline's pixels may stray a little outside the exact triangle: the fill is the union.
  draw_triangle(x0, y0, x1, y1, x2, y2, on);
}
