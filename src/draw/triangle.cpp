#include "draw/triangle.h"

#include "display/bit_buffer.h"
#include "display/span.h"
#include "draw/line.h"
#include "draw/wide.h"

#include <algorithm>
#include <cstdint>

// The filled triangle is the intersection of three half-planes, one per edge. For the edge from
// (xa, ya) to (xb, yb), with dx = xb - xa and dy = yb - ya, the edge function
//   E(px, py) = dx (py - ya) - dy (px - xa)
// is 0 on the edge's line and has the sign s of the triangle's doubled area on its inner side.
// On a row py the inner side, s E >= 0, is a bound on px from one side: with run = s dx,
// rise = s dy and F(py) = floor(run (py - ya) / |rise|),
//   px <= xa + F(py) when rise > 0 (an upper bound), px >= xa - F(py) when rise < 0 (a lower).
// A horizontal edge lies on the top or the bottom row of the triangle, with the whole triangle on
// its inner side, so it bounds none of the rows from top to bottom. A row's span is thus the
// exact rational bounds of the sloped edges rounded inwards.
//
// F is found once, on the first visible row, with its remainder; from one row to the next its
// numerator grows by run, so F advances by floor(run / |rise|) and the remainder by run mod
// |rise|, carrying one into F when it reaches |rise|: no division per row. Differences of two
// ints need 33 bits and their products 66, so the set-up takes wide_int, or plain 64 bits when
// the factors are below 2^31.

namespace {

// |F| past this lies far outside the display, and stays so over the display's rows: each row
// moves F by at most 2^33 + 1, so V_HEIGHT rows move it by less than 2^42.
constexpr std::int64_t FAR_BOUND = std::int64_t(1) << 62;

struct edge_walk {
  bool sloped, upper;                   // upper bound (rise > 0) or lower bound (rise < 0)
  std::int64_t xa, quotient, remainder; // F(py) and run (py - ya) - |rise| F(py)
  std::int64_t divisor, step, step_remainder;
};

bool magnitude_below(std::int64_t v, std::int64_t limit) {
  return v > -limit && v < limit;
}

// The walk of the edge from (xa, ya) to (xb, yb) from row py on; sign is the triangle's
// orientation, +1 or -1.
edge_walk start_edge(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb, int sign,
                     std::int64_t py) {
  edge_walk e{};
  const std::int64_t run = sign * (xb - xa), rise = sign * (yb - ya);
  e.sloped = rise != 0;
  if (!e.sloped) return e;
  e.upper = rise > 0, e.xa = xa, e.divisor = rise > 0 ? rise : -rise;
  const std::int64_t rows = py - ya;
  const std::int64_t limit = std::int64_t(1) << 31;
  if (magnitude_below(run, limit) && magnitude_below(rows, limit)) {
    const std::int64_t numerator = run * rows; // below 2^62
    e.quotient = numerator / e.divisor, e.remainder = numerator % e.divisor;
    if (e.remainder < 0) e.quotient -= 1, e.remainder += e.divisor;
  } else {
    const wide_int q = wide::floor_div(wide::mul(run, rows), e.divisor, &e.remainder);
    e.quotient = wide::clamp64(q);
  }
  if (e.quotient > FAR_BOUND || e.quotient < -FAR_BOUND) { // the same side on every row: frozen
    e.quotient = e.quotient > 0 ? FAR_BOUND : -FAR_BOUND;
    e.remainder = 0;
    return e;
  }
  e.step = run / e.divisor, e.step_remainder = run % e.divisor;
  if (e.step_remainder < 0) e.step -= 1, e.step_remainder += e.divisor;
  return e;
}

// Narrows [first, last] by the edge's bound on this row, then moves the edge to the next row.
inline void clip_and_advance(edge_walk &e, std::int64_t &first, std::int64_t &last) {
  if (!e.sloped) return;
  if (e.upper)
    last = std::min(last, e.xa + e.quotient);
  else
    first = std::max(first, e.xa - e.quotient);
  e.quotient += e.step, e.remainder += e.step_remainder;
  if (e.remainder >= e.divisor) e.remainder -= e.divisor, e.quotient += 1;
}

} // namespace

void draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool on) {
  // Every pixel of the three lines lies in the corners' bounding box.
  if (std::max({x0, x1, x2}) < 0 || std::min({x0, x1, x2}) >= V_WIDTH ||
      std::max({y0, y1, y2}) < 0 || std::min({y0, y1, y2}) >= V_HEIGHT)
    return;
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
    edge_walk edges[3] = {start_edge(x0, y0, x1, y1, sign, top),
                          start_edge(x1, y1, x2, y2, sign, top),
                          start_edge(x2, y2, x0, y0, sign, top)};
    for (int py = top; py <= bottom; ++py) {
      // Start from the display's width, as nothing outside it is drawn.
      std::int64_t first = 0, last = V_WIDTH - 1;
      for (edge_walk &e : edges) clip_and_advance(e, first, last);
      if (first <= last) write_row_span(py, int(first), int(last), on); // both on the display
    }
  }
  // The outline's pixels may stray a little outside the exact triangle: the fill is the union
  // (the pixels in both are set twice, to the same state).
  draw_triangle(x0, y0, x1, y1, x2, y2, on);
}
