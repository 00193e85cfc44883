#include "draw/rect.h"

#include "display/bit_buffer.h"
#include "draw/arc.h"
#include "draw/span.h"

#include <algorithm>
#include <cstdint>

// Edges and corners are clipped before any loop: the cost is the pixels on the display plus a
// constant per visible corner row. Right and bottom edges are computed in 64 bits, so
// x + w - 1 past INT_MAX is simply a rectangle that reaches beyond the display.

namespace {

// A rectangle by its inclusive edges, and the corner radius clamped so that corners never
// overlap: 0 … (min(w, h) - 1) / 2.
struct box {
  std::int64_t left, top, right, bottom, radius;
};

// The box of a w × h rectangle at (x, y); false when it is empty or misses the display.
bool visible_box(int x, int y, int w, int h, int r, box &b) {
  if (w <= 0 || h <= 0) return false;
  b = {x, y, std::int64_t(x) + w - 1, std::int64_t(y) + h - 1,
       std::clamp<std::int64_t>(r, 0, (std::min(w, h) - 1) / 2)};
  return b.right >= 0 && b.left < V_WIDTH && b.bottom >= 0 && b.top < V_HEIGHT;
}

// Rows first … last of column x.
void draw_column(std::int64_t x, std::int64_t first, std::int64_t last, bool on) {
  if (x < 0 || x >= V_WIDTH) return;
  const int end = int(std::min<std::int64_t>(last, V_HEIGHT - 1));
  for (int y = int(std::max<std::int64_t>(first, 0)); y <= end; ++y) set_pixel(int(x), y, on);
}

} // namespace

void draw_rect(int x, int y, int w, int h, bool on) {
  draw_round_rect(x, y, w, h, 0, on);
}

void fill_rect(int x, int y, int w, int h, bool on) {
  box b;
  if (!visible_box(x, y, w, h, 0, b)) return;
  const int end = int(std::min<std::int64_t>(b.bottom, V_HEIGHT - 1));
  for (int row = int(std::max<std::int64_t>(b.top, 0)); row <= end; ++row)
    fill_span(b.left, b.right, row, on);
}

// Corner centres (left_centre or right_centre, top_centre or bottom_centre) lie radius pixels
// inside the edges. The straight edges run between them; rows above top_centre and below
// bottom_centre belong to the corners, whose quarters each take the outward offsets of an
// arc row.
void draw_round_rect(int x, int y, int w, int h, int r, bool on) {
  box b;
  if (!visible_box(x, y, w, h, r, b)) return;
  const std::int64_t left_centre = b.left + b.radius, right_centre = b.right - b.radius;
  const std::int64_t top_centre = b.top + b.radius, bottom_centre = b.bottom - b.radius;
  // Every outline pixel is at or outside the box of the corner centres: a display strictly
  // inside it holds none.
  if (left_centre < 0 && right_centre >= V_WIDTH && top_centre < 0 && bottom_centre >= V_HEIGHT)
    return;

  fill_span(left_centre, right_centre, b.top, on);
  if (b.bottom != b.top) fill_span(left_centre, right_centre, b.bottom, on);
  draw_column(b.left, top_centre, bottom_centre, on);
  if (b.right != b.left) draw_column(b.right, top_centre, bottom_centre, on);

  const std::int64_t radius = b.radius;
  for_visible_rows(top_centre, -1, 1, radius, [&](std::int64_t t, std::int64_t row) {
    draw_arc_row(left_centre, right_centre, row, arc_row_at(radius, t), on);
  });
  for_visible_rows(bottom_centre, 1, 1, radius, [&](std::int64_t t, std::int64_t row) {
    draw_arc_row(left_centre, right_centre, row, arc_row_at(radius, t), on);
  });
}

// The middle rows, between the corner centres, are full width; a corner row spans from the
// left quarter's widest offset to the right quarter's.
void fill_round_rect(int x, int y, int w, int h, int r, bool on) {
  box b;
  if (!visible_box(x, y, w, h, r, b)) return;
  const std::int64_t left_centre = b.left + b.radius, right_centre = b.right - b.radius;
  const std::int64_t top_centre = b.top + b.radius, bottom_centre = b.bottom - b.radius;

  const auto corner_row = [&](std::int64_t t, std::int64_t row) {
    const std::int64_t widest = widest_offset(arc_row_at(b.radius, t));
    if (widest >= 0) fill_span(left_centre - widest, right_centre + widest, row, on);
  };
  for_visible_rows(top_centre, -1, 1, b.radius, corner_row);
  for_visible_rows(top_centre, 1, 0, bottom_centre - top_centre,
                   [&](std::int64_t, std::int64_t row) { fill_span(b.left, b.right, row, on); });
  for_visible_rows(bottom_centre, 1, 1, b.radius, corner_row);
}
