#include "draw/triangle.h"

#include "display/bit_buffer.h"
#include "display/span.h"
#include "draw/edge_walk.h"
#include "draw/line.h"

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
namespace {

// Whether (px, py) lies on the inner side of the edge from (xa, ya) to (xb, yb), or on it.
bool inside_edge(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb, int sign,
                 std::int64_t px, std::int64_t py) {
  const wide_int e = wide::sub(wide::mul(xb - xa, py - ya), wide::mul(yb - ya, px - xa));
  return wide::is_negative(e) == (sign < 0) || wide::compare(e, wide::from(0)) == 0;
}

// Whether the display's four corners, and so (the triangle being convex) all of it, lie inside.
bool holds_display(int x0, int y0, int x1, int y1, int x2, int y2, int sign) {
  const int xs[4] = {x0, x1, x2, x0}, ys[4] = {y0, y1, y2, y0};
  for (int corner = 0; corner < 4; ++corner)
    for (int edge = 0; edge < 3; ++edge)
      if (!inside_edge(xs[edge], ys[edge], xs[edge + 1], ys[edge + 1], sign,
                       corner % 2 ? V_WIDTH - 1 : 0, corner / 2 ? V_HEIGHT - 1 : 0))
        return false;
  return true;
}

} // namespace

// F is walked row by row from one exact set-up (draw/edge_walk.h): no division per row.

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
  if (wide::compare(area, wide::from(0)) != 0 &&
      holds_display(x0, y0, x1, y1, x2, y2, sign)) { // every row is the display's width
    fill_block(0, V_WIDTH - 1, 0, V_HEIGHT - 1, on);
  } else if (wide::compare(area, wide::from(0)) != 0) {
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
