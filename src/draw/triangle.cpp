#include "draw/triangle.h"

#include "display/bit_buffer.h"
#include "display/span.h"
#include "draw/line.h"
#include "draw/line_rows.h"

#include <algorithm>
#include <cstdint>

// The inside of a triangle is the intersection of three half-planes, one per edge. For the edge
// from (xa, ya) to (xb, yb) the edge function
//   E(px, py) = (xb - xa) (py - ya) - (yb - ya) (px - xa)
// is 0 on the edge's line and has the sign of the triangle's doubled area on its inner side.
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

void draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool on) {
  // Every pixel of the three lines lies in the corners' bounding box.
  if (std::max({x0, x1, x2}) < 0 || std::min({x0, x1, x2}) >= V_WIDTH ||
      std::max({y0, y1, y2}) < 0 || std::min({y0, y1, y2}) >= V_HEIGHT)
    return;
  draw_line(x0, y0, x1, y1, on);
  draw_line(x1, y1, x2, y2, on);
  draw_line(x2, y2, x0, y0, on);
}

namespace {

// The rows of the line between corners i and j of the three, drawn the way draw_triangle draws
// it (from 0 to 1, 1 to 2, 2 to 0), from row py on.
line_rows side_rows(const std::int64_t *xs, const std::int64_t *ys, int i, int j, std::int64_t py) {
  if ((i + 1) % 3 != j) std::swap(i, j);
  return start_line_rows(xs[i], ys[i], xs[j], ys[j], py);
}

// Row py of the fill: the span from lo to hi, clipped to the display.
__attribute__((always_inline)) inline void fill_row(std::int64_t py, std::int64_t lo,
                                                    std::int64_t hi, bool on) {
  lo = std::max<std::int64_t>(lo, 0), hi = std::min<std::int64_t>(hi, V_WIDTH - 1);
  if (lo <= hi) write_row_span(int(py), int(lo), int(hi), on);
}

// Rows first … last, each strictly between two corners' rows: two sides, uncut. The walks are
// copied in and out, so that they stay in registers across the row writes (a byte written
// through the plane may alias anything in memory).
void fill_between(line_rows &a_walk, line_rows &b_walk, std::int64_t first, std::int64_t last,
                  bool on) {
  line_rows a = a_walk, b = b_walk;
  for (std::int64_t py = first; py <= last; ++py) {
    std::int64_t lo = INT64_MAX, hi = INT64_MIN;
    widen_by_row(a, lo, hi);
    widen_by_row(b, lo, hi);
    fill_row(py, lo, hi, on);
  }
  a_walk = a, b_walk = b;
}

} // namespace

// A triangle of nonzero area is its three lines and its exact inside, and on every row that
// union is one run from the lines' leftmost pixel there to their rightmost: the inside adds
// nothing at either end. For on a row the sides cross at real XL <= XR (T holds XL … XR), and
// each line that crosses the row has a pixel there within 1/2 of its crossing: the one pixel of
// a y-major line rounds it; an x-major line's run holds every step within major / (2 minor) >=
// 1/2 of it. So the leftmost line pixel is at most XL + 1/2, thus at most ceil(XL), and the
// rightmost at least floor(XR): together with the inside (ceil(XL) … floor(XR), when not empty)
// they leave no gap, and when the inside is empty, XR - XL < 1 puts the two pixels next to each
// other or on one. Every line pixel of the row is within 1/2 of a crossing in XL … XR, so next
// to that run too, and each line's pixels on a row are a run. The fill is thus one span a row
// from the line walks' closed forms (draw/line_rows.h): on rows strictly between corners the
// two lines that cross them, on a corner's row all three, cut to their ends.
void fill_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool on) {
  const int top_corner = std::min({y0, y1, y2}), bottom_corner = std::max({y0, y1, y2});
  const int top = std::max(top_corner, 0), bottom = std::min(bottom_corner, V_HEIGHT - 1);
  const int left = std::min({x0, x1, x2}), right = std::max({x0, x1, x2});
  if (top > bottom || right < 0 || left >= V_WIDTH) return;

  // Twice the signed area; zero area leaves just the outline.
  const wide_int area = wide::sub(wide::mul(std::int64_t(x1) - x0, std::int64_t(y2) - y0),
                                  wide::mul(std::int64_t(y1) - y0, std::int64_t(x2) - x0));
  if (wide::compare(area, wide::from(0)) == 0) return draw_triangle(x0, y0, x1, y1, x2, y2, on);
  // Whether the display's four corners, and so (the triangle being convex) all of it, lie
  // inside: only a triangle whose box holds the display can hold it.
  if (left <= 0 && right >= V_WIDTH - 1 && top_corner <= 0 && bottom_corner >= V_HEIGHT - 1 &&
      holds_display(x0, y0, x1, y1, x2, y2, wide::is_negative(area) ? -1 : 1))
    return fill_block(0, V_WIDTH - 1, 0, V_HEIGHT - 1, on);

  // The corners by row: first the top one, then the middle, then the bottom.
  const std::int64_t xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
  int order[3] = {0, 1, 2};
  if (ys[order[1]] < ys[order[0]]) std::swap(order[0], order[1]);
  if (ys[order[2]] < ys[order[1]]) std::swap(order[1], order[2]);
  if (ys[order[1]] < ys[order[0]]) std::swap(order[0], order[1]);
  const std::int64_t y_top = ys[order[0]], y_middle = ys[order[1]], y_bottom = ys[order[2]];

  // The long side from the top corner to the bottom one crosses every row; the upper side (top
  // to middle) the rows down to the middle corner's, the lower side (middle to bottom) the rest.
  // A horizontal side lies on a corner's row alone, and has no walk.
  line_rows sides[3];
  line_rows &along = sides[0], &upper = sides[1], &lower = sides[2];
  along = side_rows(xs, ys, order[0], order[2], top);
  const bool has_upper = y_top < y_middle && top <= y_middle;
  const bool has_lower = y_middle < y_bottom;
  if (has_upper) upper = side_rows(xs, ys, order[0], order[1], top);
  if (has_lower)
    lower = side_rows(xs, ys, order[1], order[2], std::max<std::int64_t>(top, y_middle));

  std::int64_t py = top;
  // A corner's row: every side that reaches it, cut to its ends.
  const auto corner_row = [&](std::int64_t y) {
    if (py != y || py > bottom) return;
    std::int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (int i = 0; i < 3; ++i) {
      const int a = order[i == 2 ? 1 : 0], b = order[i == 1 ? 1 : 2];
      if (ys[a] == ys[b]) { // horizontal: all of it
        if (ys[a] == y)
          lo = std::min(lo, std::min(xs[a], xs[b])), hi = std::max(hi, std::max(xs[a], xs[b]));
      } else if (y >= sides[i].top && y <= sides[i].bottom && (i != 1 || has_upper) &&
                 (i != 2 || has_lower)) {
        widen_by_any_row(sides[i], lo, hi);
      }
    }
    fill_row(py, lo, hi, on);
    ++py;
  };
  // Rows strictly between two corners' rows: two sides, uncut.
  const auto between = [&](line_rows &a, line_rows &b, std::int64_t last) {
    last = std::min<std::int64_t>(last, bottom);
    if (py <= last) fill_between(a, b, py, last, on), py = last + 1;
  };
  corner_row(y_top);
  if (has_upper) between(along, upper, y_middle - 1);
  corner_row(y_middle);
  if (has_lower) between(along, lower, y_bottom - 1);
  corner_row(y_bottom);
}
