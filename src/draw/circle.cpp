#include "draw/circle.h"

#include "display/bit_buffer.h"
#include "draw/arc.h"
#include "draw/span.h"

#include <algorithm>
#include <cstdint>

// Row by row from the arc's closed form (draw/arc.h): only the rows on the display are visited,
// each at a constant cost plus its pixels, so a radius of 2^30 costs what a small circle does.
// Radii up to the display's size walk the outline itself instead (its pixels cost a few
// instructions each there, a row's roots more), and so does the fill of a disc whose box lies
// on the display. A circle that misses the display, off to a side, around it or beside it in a
// corner of its box, is known to miss it at a constant cost.

namespace {

// The fill's half width at offset t, out of line: its two callers share one copy.
__attribute__((noinline)) std::int64_t fill_offset(std::int64_t r, std::int64_t t,
                                                   arc_roots &roots) {
  return widest_offset_at(r, t, roots);
}

// The walk's state: the step's offsets a and b and the excess d. Steps are taken while a <= b
// and b > until_b, so that a walk may be taken in two parts.
struct outline_walk {
  int a, b, d;
};

// The outline's own walk, for radii up to the display's size: for a = 0, 1, … while a <= b, its
// eight pixels, with b the integer nearest to sqrt(r² - a²) found from the last one. That is the
// b with b² - b + 1 <= r² - a² <= b² + b (t = round(sqrt(N)) exactly when t² - t + 1 <= N <=
// t² + t, for t >= 1), and as a grows r² - a² only falls: so b falls while the excess
// d = r² - a² - (b² - b + 1) is below 0, each fall adding 2b - 2 back (at b = 0, r² - a² is 0).
// Its pixels' columns are checked against the display's only when the box leaves the display
// sideways, their rows only when it leaves it above or below. The cost is the outline's pixels,
// which for these radii is at most a few times the rows the row by row form would visit. The box
// meets the display, so every coordinate lies within three radii of it and fits in int. Each
// step finds its two rows' and two columns' places on each side once, and writes the eight
// pixels from them.
template <bool CheckColumns, bool CheckRows, typename Write>
void walk_outline(int cx, int cy, outline_walk &walk, int until_b, Write write) {
  struct column {
    bool shown;
    unsigned byte, mask;
  };
  struct row {
    bool shown;
    unsigned offset; // of the row's first byte in the plane, when shown
  };
  const auto column_at = [](int x) {
    return column{!CheckColumns || unsigned(x) < unsigned(V_WIDTH), unsigned(x) / 8,
                  0x80u >> (unsigned(x) % 8)};
  };
  const auto row_at = [](int y) {
    return row{!CheckRows || unsigned(y) < unsigned(V_HEIGHT), unsigned(y) * ROW_BYTES};
  };
  const auto plot = [write](const row &y, const column &x) {
    if (y.shown && x.shown) write(bit_buffer + y.offset + x.byte, x.mask);
  };
  int a = walk.a, b = walk.b, d = walk.d;
  while (a <= b && b > until_b) {
    const column right_a = column_at(cx + a), left_a = column_at(cx - a);
    const column right_b = column_at(cx + b), left_b = column_at(cx - b);
    const row below_b = row_at(cy + b), above_b = row_at(cy - b);
    const row below_a = row_at(cy + a), above_a = row_at(cy - a);
    plot(below_b, right_a), plot(below_b, left_a), plot(above_b, right_a), plot(above_b, left_a);
    plot(below_a, right_b), plot(below_a, left_b), plot(above_a, right_b), plot(above_a, left_b);
    d -= 2 * a + 1, ++a;
    while (d < 0 && b > 0) d += 2 * b - 2, --b;
  }
  walk = {a, b, d};
}

template <bool Steep, typename Write>
void walk_outline_half(int cx, int cy, outline_walk walk, Write write) {
  int a = walk.a, b = walk.b, d = walk.d;
  if (a > b) return;
  // The flat octants' pixels (cx ± a, cy ± b), or the steep ones' (cx ± b, cy ± a).
  const int across = Steep ? b : a, along = Steep ? a : b;
  carried_column right_x = carried_column_at(cx + across), left_x = carried_column_at(cx - across);
  std::uint8_t *below = bit_buffer + (cy + along) * ROW_BYTES;
  std::uint8_t *above = bit_buffer + (cy - along) * ROW_BYTES;
  for (;;) {
    write(below + right_x.byte, right_x.mask), write(below + left_x.byte, left_x.mask);
    write(above + right_x.byte, right_x.mask), write(above + left_x.byte, left_x.mask);
    d -= 2 * a + 1, ++a;
    while (d < 0 && b > 0) {
      d += 2 * b - 2, --b;
      if (Steep)
        step_left(right_x), step_right(left_x);
      else
        below -= ROW_BYTES, above += ROW_BYTES;
    }
    if (a > b) return;
    if (Steep)
      below += ROW_BYTES, above -= ROW_BYTES;
    else
      step_right(right_x), step_left(left_x);
  }
}

// The rest of a walk whose pixels all lie on the display (b <= inside), on 64-bit machines:
// the two rows and two columns of each half of the octants carried as pointers and as bytes and
// masks, moved by an add or a turn as a grows and as b falls, not found again from the
// coordinates at each step; the two halves walked one after the other, so that each keeps its
// state in registers. A pointer is moved only while its row is one of the walk's, so none is
// formed off the plane.
template <typename Write> void walk_outline_inside(int cx, int cy, outline_walk walk, Write write) {
  walk_outline_half<false>(cx, cy, walk, write);
  walk_outline_half<true>(cx, cy, walk, write);
}

// The outline by its walk, out of line: a circle known to miss the display returns from
// draw_circle before saving what the walk keeps in registers. Only the axes along which the box
// leaves the display are checked: on 64-bit machines, whose flash is plenty; a 32-bit one
// checks both always.
//
// Where the box leaves the display, it comes within it once b has fallen to inside, the
// nearest of the centre's distances to the display's edges: every later step's pixels lie
// within b of the centre on both axes, on the display. So on 64-bit machines the walk checks
// its pixels only until then, and takes the rest unchecked.
__attribute__((noinline)) void draw_from_walk(int cx, int cy, int r, bool on) {
  const bool columns = !LOOP_PER_COLOUR || cx - r < 0 || cx + r >= V_WIDTH;
  const bool rows = !LOOP_PER_COLOUR || cy - r < 0 || cy + r >= V_HEIGHT;
  const int inside = std::min(std::min(cx, V_WIDTH - 1 - cx), std::min(cy, V_HEIGHT - 1 - cy));
  outline_walk walk = {0, r, r - 1};
  with_pixel_writer(on, [&](auto write) {
    if constexpr (LOOP_PER_COLOUR) {
      if (!columns && !rows) return walk_outline_inside(cx, cy, walk, write);
      if (!columns)
        walk_outline<false, true>(cx, cy, walk, inside, write);
      else if (!rows)
        walk_outline<true, false>(cx, cy, walk, inside, write);
      else
        walk_outline<true, true>(cx, cy, walk, inside, write);
      return walk_outline_inside(cx, cy, walk, write);
    }
    walk_outline<true, true>(cx, cy, walk, -1, write);
  });
}

// The fill of a circle whose box lies on the display, from the outline's walk: the rows at
// offset a take the span ±b, and those at offset b the span ±a once a has grown as far as it
// will for that b, as b falls (a walk that ends without b falling ends at a = b, a row the
// first kind has written). A row that is both an a and a b gets both spans, centred alike: the
// wider one is its own. Each step's two rows are written with one call; no row's roots are
// taken.
__attribute__((noinline)) void fill_from_walk(int cx, int cy, int r, bool on) {
  int b = r, d = r - 1;
  for (int a = 0; a <= b;) {
    write_row_span_twice(cy + a, a > 0 ? cy - a : -1, cx - b, cx + b, on);
    const int last_b = b, widest = a;
    d -= 2 * a + 1, ++a;
    while (d < 0 && b > 0) d += 2 * b - 2, --b;
    if (b != last_b && last_b > widest) // the row of last_b is complete
      write_row_span_twice(cy + last_b, cy - last_b, cx - widest, cx + widest, on);
  }
}

} // namespace

void draw_circle(int cx, int cy, int r, bool on) {
  if (r < 0 || circle_box_misses_display(cx, cy, r) || display_beyond_arc(cx, cy, r) ||
      display_inside_arc(cx, cy, r))
    return;
  if (r <= std::max(V_WIDTH, V_HEIGHT)) return draw_from_walk(cx, cy, r, on);
  arc_roots roots = {0, 0, 0}; // each row's roots from the last row's
  for_visible_row_pairs(cy, r, [&](std::int64_t t, std::int64_t below, std::int64_t above) {
    const arc_row row = arc_row_at(r, t, roots);
    if (below >= 0) draw_arc_row(cx, cx, below, row, on); // the lower half with the middle row
    if (above >= 0) draw_arc_row(cx, cx, above, row, on); // the upper half
  });
}

void fill_circle(int cx, int cy, int r, bool on) {
  if (r < 0 || circle_box_misses_display(cx, cy, r) || display_beyond_arc(cx, cy, r)) return;
  if (std::int64_t(cx) - r >= 0 && std::int64_t(cx) + r < V_WIDTH && std::int64_t(cy) - r >= 0 &&
      std::int64_t(cy) + r < V_HEIGHT)
    return fill_from_walk(cx, cy, r, on);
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
