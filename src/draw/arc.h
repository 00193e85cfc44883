// The midpoint circle one row at a time, for the circles and the rounded corners of rectangles.
//
// The outline of radius r is, for a = 0, 1, … while a <= b(a), with b(a) the integer nearest to
// sqrt(r² - a²), the offsets (±a, ±b(a)) and (±b(a), ±a). So the row at vertical offset t >= 0
// holds the x offsets
//   ±b(t), when t <= b(t) (the steep part of the outline, one pixel per row), and
//   ±a for the run of a <= t with b(a) = t (the flat part, a horizontal run per row).
// Since round(sqrt(N)) = t exactly when t² - t + 1 <= N <= t² + t (t >= 1), the run is
// r² - t² - t <= a² <= r² - t² + t - 1: two integer square roots. Everything is exact in 64 bits
// for every int radius (r² < 2^62), so a row costs a constant whatever the radius.
#pragma once

#include "display/bit_buffer.h"
#include "draw/span.h"

#include <algorithm>
#include <cstdint>

// floor(sqrt(n)), exactly: Newton's iteration from a first guess at or above the root, which
// then falls monotonically onto the floor of the root and stops there.
inline std::uint64_t floor_sqrt(std::uint64_t n) {
  if (n < 2) return n;
  int top_bit = 0; // n < 2^(top_bit + 1), found by halving the candidates
  for (int half = 32; half > 0; half /= 2)
    if (n >> (top_bit + half)) top_bit += half;
  std::uint64_t root = std::uint64_t(1) << (top_bit / 2 + 1); // >= sqrt(2^(top_bit + 1)) > sqrt(n)
  for (;;) {
    const std::uint64_t next = (root + n / root) / 2;
    if (next >= root) return root;
    root = next;
  }
}

// ceil(sqrt(n)), exactly.
inline std::uint64_t ceil_sqrt(std::uint64_t n) {
  const std::uint64_t s = floor_sqrt(n);
  return s * s == n ? s : s + 1;
}

// Whether the box of the circle of radius r around (cx, cy) misses the display.
inline bool circle_box_misses_display(std::int64_t cx, std::int64_t cy, std::int64_t r) {
  return cx + r < 0 || cx - r >= V_WIDTH || cy + r < 0 || cy - r >= V_HEIGHT;
}

// The x offsets of the outline of radius r in the row at vertical offset t (0 <= t <= r):
// steep is b(t), or -1 when t > b(t); the flat run is flat_first … flat_last, empty when
// flat_first > flat_last.
struct arc_row {
  std::int64_t steep, flat_first, flat_last;
};

// The last roots an arc's rows took, for the next row's: the three roots of a row, with 0 for
// one not taken yet.
struct arc_roots {
  std::uint64_t steep, low, high;
};

// floor(sqrt(n)), found from the root of a nearby n where a few steps of one reach it: rows next
// to each other mostly have roots at most a step or two apart, so a walk down the rows costs a
// compare or two per root. Past a few steps (the first row, the top of a large arc, a huge
// radius) the closed form takes over. Every step is checked, so the root is exact either way.
inline std::uint64_t floor_sqrt_near(std::uint64_t n, std::uint64_t &near) {
  std::uint64_t s = near; // s + 1 <= 2^32: the squares below stay within 64 bits
  for (int steps = 0; steps < 4; ++steps) {
    if (s * s > n)
      --s;
    else if ((s + 1) * (s + 1) <= n)
      ++s;
    else
      return near = s;
  }
  return near = floor_sqrt(n);
}

// The row at offset t, its roots taken near roots (the previous row's, updated to this row's).
inline arc_row arc_row_at(std::int64_t r, std::int64_t t, arc_roots &roots) {
  const std::int64_t rest = r * r - t * t; // r² - t² >= 0
  arc_row row = {-1, 1, 0};
  // t <= b(t) means rest >= t² - t + 1 (or t = 0); b(t) is then floor_sqrt rounded to nearest:
  // up when rest passes s² + s, the last value whose root is nearer to s than to s + 1.
  if (t == 0 || rest >= t * t - t + 1) {
    const std::int64_t s = std::int64_t(floor_sqrt_near(std::uint64_t(rest), roots.steep));
    row.steep = rest - s * s > s ? s + 1 : s;
  }
  // The run ends at a <= t, so it is empty when even its smallest a, ceil(sqrt(rest - t)), is
  // past t. At t = 0 it would be a = r, inside the run only for r = 0, which steep covers.
  if (t > 0 && rest - t <= t * t) {
    const std::int64_t low = std::max<std::int64_t>(rest - t, 0);
    const std::int64_t s = std::int64_t(floor_sqrt_near(std::uint64_t(low), roots.low));
    row.flat_first = s * s == low ? s : s + 1;
    row.flat_last = std::min<std::int64_t>(
        std::int64_t(floor_sqrt_near(std::uint64_t(rest + t - 1), roots.high)), t);
  }
  return row;
}

// The row at offset t from its closed form alone.
inline arc_row arc_row_at(std::int64_t r, std::int64_t t) {
  arc_roots roots = {0, 0, 0};
  return arc_row_at(r, t, roots);
}

// The largest x offset of the row, or -1 for a row without outline pixels.
inline std::int64_t widest_offset(const arc_row &row) {
  return std::max(row.steep, row.flat_first <= row.flat_last ? row.flat_last : -1);
}

// The largest x offset of the row at offset t (0 <= t <= r), which every row has: that of
// widest_offset(arc_row_at(r, t, roots)) from one root instead of three. On the steep part it
// is b(t), as the flat run's a <= t <= b(t); past it the flat run, never empty there, ends at
// min(floor(sqrt(r² - t² + t - 1)), t). roots.high alone is walked past the steep part.
inline std::int64_t widest_offset_at(std::int64_t r, std::int64_t t, arc_roots &roots) {
  const std::int64_t rest = r * r - t * t;
  if (t == 0 || rest >= t * t - t + 1) {
    const std::int64_t s = std::int64_t(floor_sqrt_near(std::uint64_t(rest), roots.steep));
    return rest - s * s > s ? s + 1 : s;
  }
  return std::min<std::int64_t>(
      std::int64_t(floor_sqrt_near(std::uint64_t(rest + t - 1), roots.high)), t);
}

// The flat runs of a row y on the display, clipped here and written straight to the row: they
// are a pixel or a few, for which fill_span's general clipping of rows and blocks costs more
// than the write. Out of line, so that draw_arc_row stays small enough to inline in the row
// loops, where most rows have no flat run.
__attribute__((noinline)) inline void draw_flat_runs(std::int64_t left_centre,
                                                     std::int64_t right_centre, std::int64_t y,
                                                     const arc_row &row, bool on) {
  const auto run = [&](std::int64_t first, std::int64_t last) {
    first = std::max<std::int64_t>(first, 0), last = std::min<std::int64_t>(last, V_WIDTH - 1);
    if (first <= last) write_row_span(int(y), int(first), int(last), on);
  };
  run(left_centre - row.flat_last, left_centre - row.flat_first);
  run(right_centre + row.flat_first, right_centre + row.flat_last);
}

// Sets the pixel at x of the row whose bytes start at bytes, when x is one of the display's
// columns: the row is known to be on the display, so the row's check and its multiply are
// not made again for each pixel.
inline void plot_in_row(std::uint8_t *bytes, std::int64_t x, bool on) {
  if (std::uint64_t(x) >= std::uint64_t(V_WIDTH)) return;
  const std::uint8_t mask = std::uint8_t(0x80u >> (unsigned(x) % 8));
  std::uint8_t &byte = bytes[unsigned(x) / 8];
  byte = on ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
}

// Sets the row's pixels on row y, which must be on the display (the row loops visit no other):
// the left quarter's at left_centre - offset, the right quarter's at right_centre + offset (a
// circle has one centre for both).
inline void draw_arc_row(std::int64_t left_centre, std::int64_t right_centre, std::int64_t y,
                         const arc_row &row, bool on) {
  if (row.steep >= 0) {
    std::uint8_t *const bytes = bit_buffer + int(y) * ROW_BYTES;
    plot_in_row(bytes, left_centre - row.steep, on);
    plot_in_row(bytes, right_centre + row.steep, on);
  }
  if (row.flat_first <= row.flat_last) draw_flat_runs(left_centre, right_centre, y, row, on);
}

// Whether the display lies wholly beyond the circle of radius r around (cx, cy), off its
// outline and its fill. Every outline pixel (a, b) has r² - a² >= b² - b + 1, so
// a² + b² <= r² + r, and a fill pixel is no farther out than the outline pixel ending its row:
// a display whose nearest pixel is farther than that holds none. The nearest pixel's offsets
// must be at most r (the circle's box meets the display), so the squares stay below 2^62.
inline bool display_beyond_arc(std::int64_t cx, std::int64_t cy, std::int64_t r) {
  const std::int64_t near_x = cx - std::clamp<std::int64_t>(cx, 0, V_WIDTH - 1);
  const std::int64_t near_y = cy - std::clamp<std::int64_t>(cy, 0, V_HEIGHT - 1);
  return near_x * near_x + near_y * near_y > r * r + r;
}

// Calls visit(t, y) for the offsets t = first … last whose row y = centre + direction × t
// (direction ±1) is on the display, and for no others: the clipping costs a constant.
template <typename Visit>
inline void for_visible_rows(std::int64_t centre, int direction, std::int64_t first,
                             std::int64_t last, Visit visit) {
  const std::int64_t low = direction > 0 ? -centre : centre - (V_HEIGHT - 1);
  const std::int64_t high = direction > 0 ? (V_HEIGHT - 1) - centre : centre;
  last = std::min(last, high);
  for (std::int64_t t = std::max(first, low); t <= last; ++t) visit(t, centre + direction * t);
}

// Whether the display lies wholly inside the outline of radius r around (cx, cy), off every
// outline pixel: each one, (a, b), has r² - a² <= b² + b, so a² + b² >= r² - r. Since every
// row from the centre to the rim holds an outline pixel, such a display also lies wholly
// inside the fill. Offsets past r are rejected first, so that the squares stay below 2^62.
inline bool display_inside_arc(std::int64_t cx, std::int64_t cy, std::int64_t r) {
  const std::int64_t far_x = std::max(cx, V_WIDTH - 1 - cx);
  const std::int64_t far_y = std::max(cy, V_HEIGHT - 1 - cy);
  return far_x < r && far_y < r && far_x * far_x + far_y * far_y < r * r - r;
}

// Calls visit(t, below, above) for the offsets t = 0 … last (in increasing order) with a row on
// the display at centre + t or at centre - t: below and above are those rows, or -1 for one off
// the display (and above is -1 at t = 0, the one middle row). The two halves of a circle share
// their offsets, so each offset is worked out once for both of its rows.
template <typename Visit>
inline void for_visible_row_pairs(std::int64_t centre, std::int64_t last, Visit visit) {
  // The offsets of each half's visible rows, [-centre, V_HEIGHT - 1 - centre] below and
  // [centre - (V_HEIGHT - 1), centre] above: when both meet t >= 0, both hold t = 0.
  const std::int64_t below_first = std::max<std::int64_t>(0, -centre);
  const std::int64_t below_last = std::min<std::int64_t>(last, (V_HEIGHT - 1) - centre);
  const std::int64_t above_first = std::max<std::int64_t>(0, centre - (V_HEIGHT - 1));
  const std::int64_t above_last = std::min<std::int64_t>(last, centre);
  const bool below = below_first <= below_last, above = above_first <= above_last;
  if (!below && !above) return;
  const std::int64_t first = below && above ? std::min(below_first, above_first)
                             : below        ? below_first
                                            : above_first;
  last = below && above ? std::max(below_last, above_last) : below ? below_last : above_last;
  const auto on_display = [](std::int64_t y) { return y >= 0 && y < V_HEIGHT ? y : -1; };
  for (std::int64_t t = first; t <= last; ++t)
    visit(t, on_display(centre + t), t == 0 ? -1 : on_display(centre - t));
}
