#include "draw/rect.h"

#include "display/bit_buffer.h"
#include "draw/arc.h"
#include "draw/span.h"

#include <algorithm>
#include <cstdint>

// Edges and corners are clipped before any loop: the cost is the pixels on the display plus a
// constant per visible corner row, and a constant for a shape that misses the display. Right and
// bottom edges are computed in 64 bits, so x + w - 1 past INT_MAX is simply a rectangle that
// reaches beyond the display.

namespace {

// A rectangle by its inclusive edges, the corner radius clamped so that corners never overlap
// (0 … (min(w, h) - 1) / 2), and the corner centres, radius pixels inside the edges.
struct box {
  std::int64_t left, top, right, bottom, radius;
  std::int64_t left_centre, top_centre, right_centre, bottom_centre;
};

// The box of a w × h rectangle at (x, y); false when nothing of it can be on the display: it
// is empty, it misses the display, or the display lies wholly in a corner's outward quarter,
// where only that corner's arc reaches, and beyond the arc.
bool visible_box(int x, int y, int w, int h, int r, box &b) {
  if (w <= 0 || h <= 0) return false;
  b.left = x, b.top = y, b.right = std::int64_t(x) + w - 1, b.bottom = std::int64_t(y) + h - 1;
  if (b.right < 0 || b.left >= V_WIDTH || b.bottom < 0 || b.top >= V_HEIGHT) return false;
  b.radius = std::clamp<std::int64_t>(r, 0, (std::min(w, h) - 1) / 2);
  b.left_centre = b.left + b.radius, b.right_centre = b.right - b.radius;
  b.top_centre = b.top + b.radius, b.bottom_centre = b.bottom - b.radius;
  // Which side of the corner centres the display lies wholly on, if it does.
  const bool display_left = b.left_centre >= V_WIDTH, display_right = b.right_centre < 0;
  const bool display_above = b.top_centre >= V_HEIGHT, display_below = b.bottom_centre < 0;
  if (!(display_left || display_right) || !(display_above || display_below)) return true;
  return !display_beyond_arc(display_left ? b.left_centre : b.right_centre,
                             display_above ? b.top_centre : b.bottom_centre, b.radius);
}

} // namespace

// Two rows and two columns, none of the corners' set-up: the top and bottom rows whole, the
// sides between them.
void draw_rect(int x, int y, int w, int h, bool on) {
  box b;
  if (!visible_box(x, y, w, h, 0, b)) return;
  fill_span(b.left, b.right, b.top, on);
  if (b.bottom == b.top) return;
  fill_span(b.left, b.right, b.bottom, on);
  fill_column(b.left, b.top + 1, b.bottom - 1, on);
  if (b.right != b.left) fill_column(b.right, b.top + 1, b.bottom - 1, on);
}

void fill_rect(int x, int y, int w, int h, bool on) {
  box b;
  if (!visible_box(x, y, w, h, 0, b)) return;
  fill_block(b.left, b.right, b.top, b.bottom, on);
}

namespace {

// The straight edges run between the corner centres; rows above top_centre and below
// bottom_centre belong to the corners, whose quarters each take the outward offsets of an
// arc row. Out of line: a box off the display returns from draw_round_rect before saving what
// the corners' rows keep in registers.
__attribute__((noinline)) void draw_box_outline(const box &b, bool on) {
  // Every outline pixel is at or outside the box of the corner centres: a display strictly
  // inside it holds none.
  if (b.left_centre < 0 && b.right_centre >= V_WIDTH && b.top_centre < 0 &&
      b.bottom_centre >= V_HEIGHT)
    return;

  fill_span(b.left_centre, b.right_centre, b.top, on);
  if (b.bottom != b.top) fill_span(b.left_centre, b.right_centre, b.bottom, on);
  fill_column(b.left, b.top_centre, b.bottom_centre, on);
  if (b.right != b.left) fill_column(b.right, b.top_centre, b.bottom_centre, on);

  arc_roots roots = {0, 0, 0};
  const auto corner_row = [&](std::int64_t t, std::int64_t row) {
    draw_arc_row(b.left_centre, b.right_centre, row, arc_row_at(b.radius, t, roots), on);
  };
  for_visible_rows(b.top_centre, -1, 1, b.radius, corner_row);
  for_visible_rows(b.bottom_centre, 1, 1, b.radius, corner_row);
}

} // namespace

void draw_round_rect(int x, int y, int w, int h, int r, bool on) {
  box b;
  if (visible_box(x, y, w, h, r, b)) draw_box_outline(b, on);
}

// The middle rows, between the corner centres, are full width; a corner row spans from the
// left quarter's widest offset to the right quarter's.
void fill_round_rect(int x, int y, int w, int h, int r, bool on) {
  box b;
  if (!visible_box(x, y, w, h, r, b)) return;
  arc_roots roots = {0, 0, 0};
  const auto corner_row = [&](std::int64_t t, std::int64_t row) {
    const std::int64_t widest = widest_offset(arc_row_at(b.radius, t, roots));
    if (widest >= 0) fill_span(b.left_centre - widest, b.right_centre + widest, row, on);
  };
  for_visible_rows(b.top_centre, -1, 1, b.radius, corner_row);
  fill_block(b.left, b.right, b.top_centre, b.bottom_centre, on);
  for_visible_rows(b.bottom_centre, 1, 1, b.radius, corner_row);
}
