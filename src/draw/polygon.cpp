#include "draw/polygon.h"

#include "display/bit_buffer.h"
#include "draw/line.h"
#include "draw/span.h"
#include "draw/wide.h"

#include <algorithm>
#include <cstdint>

// The fill, row by row over the visible rows of the polygon's box. An edge that is not
// horizontal crosses the row y when it starts at or below it and ends above it (the half-open
// rule, so that a vertex on the row is counted once), at X = xa + (y - ya)(xb - xa)/(yb - ya),
// kept exactly as q + r / d with 0 <= r < d. The winding number is constant between two
// crossings: going right it falls by the direction (+1 down, -1 up) of each edge passed, from 0
// left of them all. A pixel on an edge is on that edge's line walk, so each stretch with a
// nonzero winding number is filled from ceil(X) of its left crossing to floor(X) of its right.
// Per row: n edges looked at, the crossings sorted (k log k), the runs filled.

namespace {

struct crossing {
  std::int32_t q;     // floor(X), between the edge's end columns, so an int
  std::uint32_t r, d; // X = q + r / d, 0 <= r < d < 2^32
  std::int32_t direction;
};

bool before(const crossing &a, const crossing &b) {
  if (a.q != b.q) return a.q < b.q;
  return std::uint64_t(a.r) * b.d < std::uint64_t(b.r) * a.d; // both below 2^64
}

bool same_place(const crossing &a, const crossing &b) {
  return a.q == b.q && std::uint64_t(a.r) * b.d == std::uint64_t(b.r) * a.d;
}

// Whether the edge from a to b crosses row y, and where.
bool crosses(const point &a, const point &b, std::int64_t y, crossing &c) {
  if (a.y == b.y || y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) return false;
  std::int64_t run = std::int64_t(b.x) - a.x, rise = std::int64_t(b.y) - a.y;
  c.direction = rise > 0 ? 1 : -1;
  if (rise < 0) run = -run, rise = -rise;
  std::int64_t remainder = 0;
  const wide_int offset = wide::floor_div(wide::mul(y - a.y, run), rise, &remainder);
  c.q = std::int32_t(a.x + wide::clamp64(offset));
  c.r = std::uint32_t(remainder), c.d = std::uint32_t(rise);
  return true;
}

std::int64_t ceil_of(const crossing &c) {
  return std::int64_t(c.q) + (c.r != 0);
}

// Fills row y from crossings given in order, in groups of equal X: next_group(c, sum) sets
// the next group's place and summed direction, and returns false when there is none.
template <typename Next> void fill_row(std::int64_t y, bool on, Next next_group) {
  crossing left, right;
  int left_sum = 0, right_sum = 0, winding = 0;
  if (!next_group(left, left_sum)) return;
  while (true) {
    winding -= left_sum;
    if (!next_group(right, right_sum)) return;
    if (winding != 0) fill_span(ceil_of(left), right.q, y, on);
    left = right, left_sum = right_sum;
  }
}

constexpr int BUFFERED = 64;

// Whether the box of the n >= 1 points misses the display: then so does every line between
// them, and the fill.
bool box_misses_display(const point *p, int n) {
  int left = p[0].x, right = p[0].x, top = p[0].y, bottom = p[0].y;
  for (int i = 1; i < n; ++i) {
    left = std::min(left, p[i].x), right = std::max(right, p[i].x);
    top = std::min(top, p[i].y), bottom = std::max(bottom, p[i].y);
  }
  return right < 0 || left >= V_WIDTH || bottom < 0 || top >= V_HEIGHT;
}

// Whether the line walk from a to b stays off the display. Every pixel of the walk lies within
// half a pixel, along the minor axis, of a point of the segment, and such a point of a pixel on
// the display lies in the display grown by one pixel on each side, [-1, V_WIDTH] ×
// [-1, V_HEIGHT]. So a segment separated from that grown rectangle keeps its walk off the
// display. Both are convex: they are apart when the segment's box misses the rectangle, or
// when the rectangle's four corners lie strictly on one side of the segment's line (the cross
// products take 66 bits: wide_int).
bool walk_misses_display(const point &a, const point &b) {
  if (std::max(a.x, b.x) < -1 || std::min(a.x, b.x) > V_WIDTH || std::max(a.y, b.y) < -1 ||
      std::min(a.y, b.y) > V_HEIGHT)
    return true;
  const std::int64_t dx = std::int64_t(b.x) - a.x, dy = std::int64_t(b.y) - a.y;
  int left = 0, right = 0;
  for (const std::int64_t x : {std::int64_t(-1), std::int64_t(V_WIDTH)})
    for (const std::int64_t y : {std::int64_t(-1), std::int64_t(V_HEIGHT)}) {
      const wide_int side = wide::sub(wide::mul(dx, y - a.y), wide::mul(dy, x - a.x));
      left += wide::is_negative(side);
      right += wide::compare(side, wide::from(0)) > 0;
    }
  return left == 4 || right == 4;
}

// The winding number of the pixel (0, 0), as the rows count it: the crossings of row 0 left of
// column 0, each falling by its direction.
int winding_at_origin(const point *p, int n) {
  int winding = 0;
  for (int i = 0; i < n; ++i) {
    crossing c;
    if (crosses(p[i], p[i + 1 == n ? 0 : i + 1], 0, c) && c.q < 0) winding -= c.direction;
  }
  return winding;
}

} // namespace

void draw_polyline(const point *p, int n, bool on) {
  if (n <= 0 || box_misses_display(p, n)) return;
  if (n == 1) return set_pixel(p[0].x, p[0].y, on);
  for (int i = 0; i + 1 < n; ++i) draw_line(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, on);
}

void draw_polygon(const point *p, int n, bool on) {
  if (n <= 0 || box_misses_display(p, n)) return;
  draw_polyline(p, n, on);
  draw_line(p[n - 1].x, p[n - 1].y, p[0].x, p[0].y, on);
}

void fill_polygon(const point *p, int n, bool on) {
  if (n <= 0 || box_misses_display(p, n)) return;
  // When no edge's walk comes near the display, the display lies in one region between the
  // edges, all of it with one winding number (and no outline pixel on it): the whole display
  // or nothing, at a cost of the n edges. Any edge near it leaves the rows to decide.
  bool apart = true;
  for (int i = 0; i < n && apart; ++i) apart = walk_misses_display(p[i], p[i + 1 == n ? 0 : i + 1]);
  if (apart) {
    if (winding_at_origin(p, n) != 0) fill_block(0, V_WIDTH - 1, 0, V_HEIGHT - 1, on);
    return;
  }
  int top = p[0].y, bottom = p[0].y;
  for (int i = 1; i < n; ++i) top = std::min(top, p[i].y), bottom = std::max(bottom, p[i].y);
  const int last_row = std::min(bottom, V_HEIGHT - 1);
  for (int y = std::max(top, 0); y <= last_row; ++y) {
    crossing buffer[BUFFERED];
    int count = 0;
    bool overflow = false;
    for (int i = 0; i < n && !overflow; ++i) {
      crossing c;
      if (!crosses(p[i], p[i + 1 == n ? 0 : i + 1], y, c)) continue;
      if (count == BUFFERED)
        overflow = true;
      else
        buffer[count++] = c;
    }
    if (!overflow) {
      std::sort(buffer, buffer + count, before);
      int at = 0;
      fill_row(y, on, [&](crossing &c, int &sum) {
        if (at == count) return false;
        c = buffer[at], sum = 0;
        for (; at < count && same_place(buffer[at], c); ++at) sum += buffer[at].direction;
        return true;
      });
    } else {
      // More crossings than the buffer holds: each group found as the nearest crossing past
      // the last one, by a pass over every edge (n passes of n at most, still exact).
      bool started = false;
      crossing last = {};
      fill_row(y, on, [&](crossing &c, int &sum) {
        bool found = false;
        for (int i = 0; i < n; ++i) {
          crossing e;
          if (!crosses(p[i], p[i + 1 == n ? 0 : i + 1], y, e)) continue;
          if (started && !before(last, e)) continue;
          if (!found || before(e, c))
            c = e, sum = e.direction, found = true;
          else if (same_place(e, c))
            sum += e.direction;
        }
        started = true, last = c;
        return found;
      });
    }
  }
  draw_polygon(p, n, on);
}

void draw_thick_polyline(const point *p, int n, int width, bool on) {
  if (n <= 0) return;
  if (n == 1) return draw_thick_line(p[0].x, p[0].y, p[0].x, p[0].y, width, on);
  for (int i = 0; i + 1 < n; ++i)
    draw_thick_line(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, width, on);
}
