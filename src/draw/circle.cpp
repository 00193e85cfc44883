#include "draw/circle.h"

#include "display/bit_buffer.h"
#include "draw/arc.h"
#include "draw/span.h"

#include <algorithm>
#include <cstdint>

// Row by row from the arc's closed form (draw/arc.h): only the rows on the display are visited,
// each at a constant cost plus its pixels, so a radius of 2^30 costs what a small circle does.
// A circle that misses the display, off to a side, around it or beside it in a corner of its
// box, is known to miss it at a constant cost.

namespace {

// The fill's half width at offset t, out of line: its two callers share one copy.
__attribute__((noinline)) std::int64_t fill_offset(std::int64_t r, std::int64_t t,
                                                   arc_roots &roots) {
  return widest_offset_at(r, t, roots);
}

} // namespace

void draw_circle(int cx, int cy, int r, bool on) {
  if (r < 0 || circle_box_misses_display(cx, cy, r) || display_beyond_arc(cx, cy, r) ||
      display_inside_arc(cx, cy, r))
    return;
  arc_roots roots = {0, 0, 0}; // each row's roots from the last row's
  for_visible_row_pairs(cy, r, [&](std::int64_t t, std::int64_t below, std::int64_t above) {
    const arc_row row = arc_row_at(r, t, roots);
    if (below >= 0) draw_arc_row(cx, cx, below, row, on); // the lower half with the middle row
    if (above >= 0) draw_arc_row(cx, cx, above, row, on); // the upper half
  });
}

void fill_circle(int cx, int cy, int r, bool on) {
  if (r < 0 || circle_box_misses_display(cx, cy, r) || display_beyond_arc(cx, cy, r)) return;
  // The rows narrow away from the middle one: when the display's top and bottom rows are wide
  // enough to cross it, so is every row between, and the fill is the whole display. Of those
  // two the one farther from the middle is the narrower: it alone decides.
  if (std::int64_t(cy) - r <= 0 && std::int64_t(cy) + r >= V_HEIGHT - 1) {
    arc_roots fresh = {0, 0, 0};
    const std::int64_t widest =
        fill_offset(r, std::max<std::int64_t>(cy, V_HEIGHT - 1 - std::int64_t(cy)), fresh);
    if (cx - widest <= 0 && cx + widest >= V_WIDTH - 1) {
      fill_block(0, V_WIDTH - 1, 0, V_HEIGHT - 1, on);
      return;
    }
  }
  // Everything the rows need is copied into the visitor, so that it stays in registers across
  // the row writes (a byte written through the plane may alias anything in memory).
  for_visible_row_pairs(cy, r,
                        [r = std::int64_t(r), x = std::int64_t(cx), on, roots = arc_roots{0, 0, 0}](
                            std::int64_t t, std::int64_t below, std::int64_t above) mutable {
                          const std::int64_t widest = fill_offset(r, t, roots);
                          // Clipped once for both rows of the offset.
                          const std::int64_t first = std::max<std::int64_t>(x - widest, 0);
                          const std::int64_t last = std::min<std::int64_t>(x + widest, V_WIDTH - 1);
                          if (widest < 0 || first > last) return;
                          if (below >= 0 || above >= 0)
                            write_row_span_twice(int(below >= 0 ? below : above),
                                                 int(below >= 0 ? above : -1), int(first),
                                                 int(last), on);
                        });
}
