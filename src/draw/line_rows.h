// The pixels draw_line sets on each row, walked one row at a time from the top: on any row they
// are one run of columns, found from the walk's closed form (draw/line.cpp) and stepped with a
// quotient and remainder, no division per row. For the line from (x0, y0) to (x1, y1) with
// dx = |x1 - x0|, dy = |y1 - y0| and the steps sx, sy:
//   x major (dx >= dy): row y0 + sy m (0 <= m <= dy) holds the steps k with
//     A(m - 1) < k <= A(m), 0 <= k <= dx, where A(m) = floor((2 dx m + dx - 1) / (2 dy)),
//     at x0 + sx k (dy = 0: the one row, k = 0 … dx);
//   y major (dy > dx): row y0 + sy k holds the one pixel x0 + sx floor((2 dx k + dy) / (2 dy)).
// The products need end points within ±LINE_ROWS_LIMIT to fit in 64 bits; past that a caller
// draws the line itself.
#pragma once

#include <cstdint>
#include <cstdlib>

constexpr std::int64_t LINE_ROWS_LIMIT = std::int64_t(1) << 28;

struct line_rows {
  std::int64_t y_first, y_last; // the rows the line crosses, top to bottom
  std::int64_t x0, dx;
  int sx, sy;
  bool x_major;
  // A value floor(n / divisor) (A or the y major column offset) with its remainder, stepped by
  // step (quotient, remainder) up (sy > 0) or down; other is x major's second bound of the row.
  std::int64_t quotient, remainder, divisor, step, step_remainder, other;
};

// floor(n / d) and its remainder in [0, d), for d > 0.
inline std::int64_t floor_div64(std::int64_t n, std::int64_t d, std::int64_t &r) {
  std::int64_t q = n / d;
  r = n % d;
  if (r < 0) q -= 1, r += d;
  return q;
}

// The walk of the line's rows from row py (at or above its first row) on.
inline line_rows start_line_rows(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                                 std::int64_t py) {
  line_rows l{};
  l.dx = std::llabs(x1 - x0);
  const std::int64_t dy = std::llabs(y1 - y0);
  l.sx = x0 < x1 ? 1 : -1, l.sy = y0 < y1 ? 1 : -1;
  l.x0 = x0, l.x_major = l.dx >= dy;
  l.y_first = y0 < y1 ? y0 : y1, l.y_last = y0 < y1 ? y1 : y0;
  if (dy == 0) return l; // one row, k = 0 … dx
  if (py < l.y_first) py = l.y_first;
  const std::int64_t m = l.sy * (py - y0); // the minor (x major) or major step of row py
  l.divisor = 2 * dy;
  if (!l.x_major) { // 2 dx < 2 dy: no whole step; from the first row, offset 0 (or dx) and dy
    l.step = 0, l.step_remainder = 2 * l.dx;
    if (py == l.y_first)
      l.quotient = l.sy > 0 ? 0 : l.dx, l.remainder = dy;
    else
      l.quotient = floor_div64(2 * l.dx * m + dy, l.divisor, l.remainder);
    return l;
  }
  // From the first row the values follow from dx = q dy + r with q = 2 h + b: at m = 0,
  // A(0) = floor((dx - 1) / (2 dy)) = h + floor((b dy + r - 1) / (2 dy)), the fraction's
  // numerator in [-1, 2 dy - 2]; at m = dy (stepping down), A(dy - 1) = dx - h - 1 with the
  // remainder 2 dy - (b dy + r + 1), and A(-1) < 0, A(dy) >= dx clip to the walk's ends.
  const std::int64_t q = l.dx / dy, r = l.dx % dy, h = q / 2, b = q % 2;
  l.step = q, l.step_remainder = 2 * r;
  if (py == l.y_first) {
    if (l.sy > 0) {
      const std::int64_t t = b * dy + r - 1;
      l.quotient = t < 0 ? h - 1 : h, l.remainder = t < 0 ? t + l.divisor : t, l.other = -1;
    } else {
      l.quotient = l.dx - h - 1, l.remainder = l.divisor - (b * dy + r + 1), l.other = l.dx;
    }
    return l;
  }
  // Stepping up, the walked value is A(m) and other A(m - 1); stepping down the other way round.
  std::int64_t unused;
  const std::int64_t walked = l.sy > 0 ? m : m - 1, held = l.sy > 0 ? m - 1 : m;
  l.quotient = floor_div64(2 * l.dx * walked + l.dx - 1, l.divisor, l.remainder);
  l.other = floor_div64(2 * l.dx * held + l.dx - 1, l.divisor, unused);
  return l;
}

// The carries without a branch, as in draw/edge_walk.h.
inline void step_line_value(line_rows &l) {
  if (l.sy > 0) {
    l.quotient += l.step, l.remainder += l.step_remainder;
    const std::int64_t carry = -std::int64_t(l.remainder >= l.divisor);
    l.remainder -= l.divisor & carry, l.quotient -= carry;
  } else {
    l.quotient -= l.step, l.remainder -= l.step_remainder;
    const std::int64_t borrow = -std::int64_t(l.remainder < 0);
    l.remainder += l.divisor & borrow, l.quotient += borrow;
  }
}

// The run of row py (first <= last, unclipped) if the line crosses it, and then on to the next
// row; rows must be asked for one after another from the walk's start on.
inline bool line_row_run(line_rows &l, std::int64_t py, std::int64_t &first, std::int64_t &last) {
  if (py < l.y_first || py > l.y_last) return false;
  if (l.y_first == l.y_last) { // horizontal, or a point
    first = l.sx > 0 ? l.x0 : l.x0 - l.dx, last = l.sx > 0 ? l.x0 + l.dx : l.x0;
    return true;
  }
  if (!l.x_major) {
    first = last = l.x0 + l.sx * l.quotient;
    step_line_value(l);
    return true;
  }
  std::int64_t lo = (l.sy > 0 ? l.other : l.quotient) + 1, hi = l.sy > 0 ? l.quotient : l.other;
  if (lo < 0) lo = 0;
  if (hi > l.dx) hi = l.dx;
  l.other = l.quotient;
  step_line_value(l);
  if (lo > hi) return false; // no step of the walk on this row (cannot happen for dx >= dy)
  first = l.sx > 0 ? l.x0 + lo : l.x0 - hi, last = l.sx > 0 ? l.x0 + hi : l.x0 - lo;
  return true;
}
