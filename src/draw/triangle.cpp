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

// Row py of the fill: the span from lo to hi, clipped to the display.
void fill_row(int py, std::int64_t lo, std::int64_t hi, bool on) {
  lo = std::max<std::int64_t>(lo, 0), hi = std::min<std::int64_t>(hi, V_WIDTH - 1);
  if (lo <= hi) write_row_span(py, int(lo), int(hi), on);
}

// Rows top … bottom of the triangle with corners (xs[i], ys[i]), i = 0, 1, 2 (and xs[3], ys[3]
// the first again): each line that reaches a row widens it, cut to its ends. Each line's walk
// starts on its first visible row (one that starts past the display's end, or past its own, is
// never read). The walks live in this call alone, so that they stay in registers across the
// row writes (a byte written through the plane may alias anything in memory), and out of line,
// so that a triangle off the display never sets them up.
__attribute__((noinline)) void fill_rows(const int *xs, const int *ys, int top, int bottom,
                                         bool on) {
  line_rows sides[3];
  for (int i = 0; i < 3; ++i)
    sides[i] = start_line_rows(xs[i], ys[i], xs[i + 1], ys[i + 1],
                               std::max(top, std::min(ys[i], ys[i + 1])));
  for (int py = top; py <= bottom; ++py) {
    std::int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (line_rows &side : sides)
      if (py >= side.top && py <= side.bottom) widen_by_row(side, lo, hi);
    fill_row(py, lo, hi, on);
  }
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
// from the line walks' closed forms (draw/line_rows.h).
void fill_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool on) {
  const int top_corner = std::min({y0, y1, y2}), bottom_corner = std::max({y0, y1, y2});
  const int top = std::max(top_corner, 0), bottom = std::min(bottom_corner, V_HEIGHT - 1);
  if (top > bottom) return;
  const int left = std::min({x0, x1, x2}), right = std::max({x0, x1, x2});
  if (right < 0 || left >= V_WIDTH) return;

  // Twice the signed area; zero area leaves just the outline.
  const wide_int area = wide::sub(wide::mul(std::int64_t(x1) - x0, std::int64_t(y2) - y0),
                                  wide::mul(std::int64_t(y1) - y0, std::int64_t(x2) - x0));
  if (wide::compare(area, wide::from(0)) == 0) return draw_triangle(x0, y0, x1, y1, x2, y2, on);
  // Whether the display's four corners, and so (the triangle being convex) all of it, lie
  // inside: only a triangle whose box holds the display can hold it.
  if (left <= 0 && right >= V_WIDTH - 1 && top_corner <= 0 && bottom_corner >= V_HEIGHT - 1 &&
      holds_display(x0, y0, x1, y1, x2, y2, wide::is_negative(area) ? -1 : 1))
    return fill_block(0, V_WIDTH - 1, 0, V_HEIGHT - 1, on);

  const int xs[4] = {x0, x1, x2, x0}, ys[4] = {y0, y1, y2, y0};
  fill_rows(xs, ys, top, bottom, on);
}
