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
// is 0 on the edge's line and has the sign s of the triangle's doubled area on its inner side.
// On a row py the inner side, s E >= 0, is a bound on px from one side:
//   s dy (px - xa) <= s dx (py - ya),
// an upper bound when s dy > 0, a lower bound when s dy < 0. A horizontal edge lies on the top
// or the bottom row of the triangle, with the whole triangle on its inner side, so it bounds
// none of the rows from top to bottom. A row's span is thus the exact rational bounds of the
// sloped edges rounded inwards: at most three wide divisions per visible row. Differences of
// two ints need 33 bits and their products 66, hence wide_int for the numerators.

namespace {

// Narrows [first, last] on row py to the inner side of the edge from (xa, ya) to (xb, yb);
// sign is the triangle's orientation, +1 or -1.
void clip_span_by_edge(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb, int sign,
                       std::int64_t py, std::int64_t &first, std::int64_t &last) {
  const std::int64_t run = sign * (xb - xa), rise = sign * (yb - ya);
  if (rise == 0) return;
  const wide_int limit = wide::mul(run, py - ya); // rise × (px - xa) must not exceed this
  if (rise > 0) {                                 // px <= xa + floor(limit / rise)
    const wide_int bound = wide::floor_div(limit, rise);
    last = std::min(last, wide::clamp64(wide::add(wide::from(xa), bound)));
  } else { // px >= xa + ceil(-limit / -rise)
    const wide_int bound = wide_ceil_div(wide::negate(limit), -rise);
    first = std::max(first, wide::clamp64(wide::add(wide::from(xa), bound)));
  }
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
    for (int py = top; py <= bottom; ++py) {
      // Start from the display's width, as nothing outside it is drawn. The bounds past 64
      // bits that clamp64 cuts short lie far outside it, so the clipped span is exact.
      std::int64_t first = 0, last = V_WIDTH - 1;
      clip_span_by_edge(x0, y0, x1, y1, sign, py, first, last);
      clip_span_by_edge(x1, y1, x2, y2, sign, py, first, last);
      clip_span_by_edge(x2, y2, x0, y0, sign, py, first, last);
      if (first <= last) fill_span(first, last, py, on); // both ends then on the display
    }
  }
  // The outline's pixels may stray a little outside the exact triangle: the fill is the union
  // (the pixels in both are set twice, to the same state).
  draw_triangle(x0, y0, x1, y1, x2, y2, on);
}
