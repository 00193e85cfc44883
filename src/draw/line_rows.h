// The pixels of draw_line on each row it crosses, in closed form and walked down the rows: what
// the filled triangle takes its rows' ends from.
//
// The walk from (xa, ya) to (xb, yb), with dx = |xb - xa|, dy = |yb - ya| and the steps sx, sy,
// makes after k major steps floor((2 minor k + major) / (2 major)) minor steps (draw/line.cpp).
// So when dy > dx, row py = ya + sy m holds the one pixel xa + sx floor((2 dx m + dy) / (2 dy));
// when dx >= dy > 0, it holds the steps k with K(m) <= k < K(m + 1), K(m) = ceil((2 dx m - dx) /
// (2 dy)), cut to 0 … dx on the two end rows; when dy = 0, its one row holds every pixel between
// the ends. In each case a row's pixels form a run whose ends are, with S = sx sy (the way the
// pixels move along x as py grows),
//   x-major: E(py) and E(py + 1) - S, where E(py) = xa + c + floor((2 dx S (py - ya) + B) / (2 dy))
//            is the run's pixel nearest the row above (B, c by the signs: see start_line_rows);
//   y-major: E(py) = xa + floor((2 dx S (py - ya) + B) / (2 dy)), both ends;
// every one a floor of a linear function of py, walked with no division per row. Rows strictly
// between the end rows never need the cut: there K(m) >= 1 and K(m + 1) - 1 <= dx - 1.
#pragma once

#include "draw/edge_walk.h"

#include <algorithm>
#include <cstdint>

struct line_rows {
  row_walk entry;    // E(py) on the current row
  std::int64_t back; // S for an x-major line, 0 for a y-major one, left - right for a level one
  int left, right, top, bottom; // the line's first and last columns and rows
};

// The rows of draw_line(xa, ya, xb, yb) from row py on, top <= py <= bottom (a walk started on
// another row is harmless but means nothing). A horizontal line's one row is the run from
// E = left to E - back = right, its walk standing still.
inline line_rows start_line_rows(int xa, int ya, int xb, int yb, int py) {
  line_rows l;
  l.left = std::min(xa, xb), l.right = std::max(xa, xb);
  l.top = std::min(ya, yb), l.bottom = std::max(ya, yb);
  const std::int64_t dx = std::int64_t(l.right) - l.left, dy = std::int64_t(l.bottom) - l.top;
  if (dy == 0) {
    l.entry = {l.left, 0, 1, 0, 0};
    l.back = -dx;
    return l;
  }
  const bool right = xa < xb, down = ya < yb; // sx = +1, sy = +1 (draw_line's own signs)
  const std::int64_t s = right == down ? 1 : -1;
  std::int64_t b, c = 0;
  if (dx >= dy) { // the four sign cases of K written as floors
    b = right ? (down ? 2 * dy - dx - 1 : dx + 2 * dy - 1) : (down ? dx : -dx);
    c = down ? 0 : (right ? -1 : 1);
    l.back = s;
  } else {
    b = right ? dy : dy - 1;
    l.back = 0;
  }
  // On the line's rows E lies within dx / 2 + 1 of its columns (the cut end rows reach out by
  // at most dx / (2 dy)), so the floor within 2 dx + 4 of 0.
  l.entry = start_row_walk_within(2 * dx * s, std::int64_t(py) - ya, b, 2 * dy, 2 * dx + 4);
  l.entry.value += xa + c;
  return l;
}

// Widens [lo, hi] by the current row's pixels, then moves on to the next row; the row must be
// one of the line's. The run is cut to the line's columns, which matters on its end rows only.
inline void widen_by_row(line_rows &l, std::int64_t &lo, std::int64_t &hi) {
  const std::int64_t here = l.entry.value;
  advance_row_walk(l.entry);
  const std::int64_t there = l.back != 0 ? l.entry.value - l.back : here;
  lo = std::min(lo, std::max<std::int64_t>(std::min(here, there), l.left));
  hi = std::max(hi, std::min<std::int64_t>(std::max(here, there), l.right));
}
