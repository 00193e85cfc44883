#include "display/bit_buffer.h"
#include "draw/arc.h"
#include "draw/circle.h"
#include "draw/span.h"

#include <algorithm>
#include <cstdint>

// Arcs, sectors and rings, row by row like the circles (draw/arc.h). On the row at vertical
// offset v, each of the sector's half-planes, cross(D0, p) >= 0 and cross(p, D1) >= 0, is a
// bound on the horizontal offset u from one side, found by one division; so the sector's part
// of the row is at most two intervals, and each run of the circle's row is cut to them. The
// direction vectors are below 2^17 and the offsets below 2^33, so every product fits in 64
// bits.

namespace {

// round(65536 cos d°) for d = 0 … 90; the other angles by symmetry (no value lies near a half,
// so the symmetric values round alike).
constexpr std::int32_t COS_65536[91] = {
    65536, 65526, 65496, 65446, 65376, 65287, 65177, 65048, 64898, 64729, 64540, 64332, 64104,
    63856, 63589, 63303, 62997, 62672, 62328, 61966, 61584, 61183, 60764, 60326, 59870, 59396,
    58903, 58393, 57865, 57319, 56756, 56175, 55578, 54963, 54332, 53684, 53020, 52339, 51643,
    50931, 50203, 49461, 48703, 47930, 47143, 46341, 45525, 44695, 43852, 42995, 42126, 41243,
    40348, 39441, 38521, 37590, 36647, 35693, 34729, 33754, 32768, 31772, 30767, 29753, 28729,
    27697, 26656, 25607, 24550, 23486, 22415, 21336, 20252, 19161, 18064, 16962, 15855, 14742,
    13626, 12505, 11380, 10252, 9121,  7987,  6850,  5712,  4572,  3430,  2287,  1144,  0};

std::int64_t cos_degrees(int d) { // d in 0 … 359
  if (d <= 90) return COS_65536[d];
  if (d <= 180) return -COS_65536[180 - d];
  if (d <= 270) return -COS_65536[d - 180];
  return COS_65536[360 - d];
}

struct direction {
  std::int64_t x, y;
};

direction direction_of(std::int64_t angle) {
  const int d = int((angle % 360 + 360) % 360);
  return {cos_degrees(d), cos_degrees((d + 270) % 360)}; // sin d° = cos (d - 90)°
}

enum sector_kind { WHOLE, RAY, WEDGE, HALF, REFLEX };

struct sector {
  sector_kind kind;
  direction d0, d1;
};

sector make_sector(int start, int sweep) {
  const std::int64_t first = sweep >= 0 ? start : std::int64_t(start) + sweep;
  const std::int64_t last = sweep >= 0 ? std::int64_t(start) + sweep : start;
  const std::int64_t size = sweep >= 0 ? std::int64_t(sweep) : -std::int64_t(sweep);
  const sector_kind kind = size >= 360   ? WHOLE
                           : size == 0   ? RAY
                           : size < 180  ? WEDGE
                           : size == 180 ? HALF
                                         : REFLEX;
  return {kind, direction_of(first), direction_of(last)};
}

// Offsets beyond every pixel that can be drawn (|u| < 2^33), used as the open ends.
constexpr std::int64_t FAR = std::int64_t(1) << 40;

struct interval {
  std::int64_t first, last; // empty when first > last
};

constexpr interval NONE = {1, 0}, EVERY = {-FAR, FAR};

std::int64_t floor_div(std::int64_t n, std::int64_t d) { // d > 0
  const std::int64_t q = n / d;
  return q * d > n ? q - 1 : q;
}

// The u with alpha u >= beta.
interval half_line(std::int64_t alpha, std::int64_t beta) {
  if (alpha > 0) return {-floor_div(-beta, alpha), FAR};  // u >= ceil(beta / alpha)
  if (alpha < 0) return {-FAR, floor_div(-beta, -alpha)}; // u <= floor(beta / alpha)
  return beta <= 0 ? EVERY : NONE;
}

bool inside(interval i, std::int64_t u) {
  return i.first <= u && u <= i.last;
}

interval intersect(interval a, interval b) {
  return {std::max(a.first, b.first), std::min(a.last, b.last)};
}

// The sector's part of row v: one or two intervals (the second empty when there is one).
struct row_part {
  interval one, two;
};

row_part sector_row(const sector &s, std::int64_t v) {
  // cross(D0, p) = D0.x v - D0.y u >= 0, that is -D0.y u >= -D0.x v; cross(p, D1) =
  // u D1.y - v D1.x >= 0, that is D1.y u >= D1.x v.
  const interval h0 = half_line(-s.d0.y, -s.d0.x * v), h1 = half_line(s.d1.y, s.d1.x * v);
  switch (s.kind) {
  case WHOLE:
    return {EVERY, NONE};
  case WEDGE:
    return {intersect(h0, h1), NONE};
  case HALF:
    return {h0, NONE};
  case REFLEX:
    return {h0, h1};
  case RAY:
    break;
  }
  // The ray: cross(D0, p) = 0 and D0 · p >= 0.
  if (s.d0.y == 0) {
    if (v != 0) return {NONE, NONE};
    return {s.d0.x > 0 ? interval{0, FAR} : interval{-FAR, 0}, NONE};
  }
  const std::int64_t n = s.d0.x * v;
  if (n % s.d0.y != 0) return {NONE, NONE};
  const std::int64_t u = n / s.d0.y;
  if (s.d0.x * u + s.d0.y * v < 0) return {NONE, NONE};
  return {{u, u}, NONE};
}

// Whether the display lies wholly outside the sector: one of the sector's linear conditions
// fails at all four corners of the display, and so, being linear, on all of it. Besides the
// two half-planes, a sector under 180° lies in front of its apex: each of its points is
// alpha D0 + beta D1 with alpha, beta >= 0, so (D0 + D1) · p >= 0 (D0 and D1 are within 10^-4
// of one length, and 180° apart at most 179°).
bool display_outside_sector(const sector &s, std::int64_t cx, std::int64_t cy) {
  if (s.kind == WHOLE || s.kind == RAY) return false;
  bool fails0 = true, fails1 = true, behind = true;
  for (const std::int64_t x : {std::int64_t(0), std::int64_t(V_WIDTH - 1)})
    for (const std::int64_t y : {std::int64_t(0), std::int64_t(V_HEIGHT - 1)}) {
      const std::int64_t u = x - cx, v = y - cy;
      fails0 = fails0 && s.d0.x * v - s.d0.y * u < 0;
      fails1 = fails1 && u * s.d1.y - v * s.d1.x < 0;
      behind = behind && (s.d0.x + s.d1.x) * u + (s.d0.y + s.d1.y) * v < 0;
    }
  if (s.kind == WEDGE) return fails0 || fails1 || behind;
  if (s.kind == HALF) return fails0;
  return fails0 && fails1; // REFLEX: the union of the two
}

// Whether the display lies wholly inside the sector: every corner of the display meets the
// sector's linear conditions, and so, the conditions being linear and a wedge or a half-plane
// convex, all of it does. A reflex sector is the union of its two half-planes: the display is
// inside when it is inside either one (a display across both is left to the rows).
bool display_inside_sector(const sector &s, std::int64_t cx, std::int64_t cy) {
  if (s.kind == WHOLE) return true;
  if (s.kind == RAY) return false;
  bool holds0 = true, holds1 = true;
  for (const std::int64_t x : {std::int64_t(0), std::int64_t(V_WIDTH - 1)})
    for (const std::int64_t y : {std::int64_t(0), std::int64_t(V_HEIGHT - 1)}) {
      const std::int64_t u = x - cx, v = y - cy;
      holds0 = holds0 && s.d0.x * v - s.d0.y * u >= 0;
      holds1 = holds1 && u * s.d1.y - v * s.d1.x >= 0;
    }
  if (s.kind == WEDGE) return holds0 && holds1;
  if (s.kind == HALF) return holds0;
  return holds0 || holds1; // REFLEX
}

// Sets the offsets first … last of row y that lie in the row's part of the sector. The row is
// on the display (the row loops visit no other): each run is clipped to its columns alone.
void fill_cut(std::int64_t cx, std::int64_t y, std::int64_t first, std::int64_t last,
              const row_part &part, bool on) {
  if (first > last) return;
  for (const interval &i : {part.one, part.two}) {
    const interval cut = intersect({first, last}, i);
    if (cut.first > cut.last) continue;
    const std::int64_t left = std::max<std::int64_t>(cx + cut.first, 0);
    const std::int64_t right = std::min<std::int64_t>(cx + cut.last, V_WIDTH - 1);
    if (left <= right) write_row_span(int(y), int(left), int(right), on);
  }
}

// Calls row(t, y, v) for the visible rows of a circle of radius r: t the row's distance from
// the centre, v its signed offset.
template <typename Row> void for_circle_rows(std::int64_t cy, std::int64_t r, Row row) {
  for_visible_rows(cy, 1, 0, r, [&](std::int64_t t, std::int64_t y) { row(t, y, t); });
  for_visible_rows(cy, -1, 1, r, [&](std::int64_t t, std::int64_t y) { row(t, y, -t); });
}

std::int64_t fill_widest(std::int64_t r, std::int64_t t) { // -1 past the rim
  return r < 0 || t > r ? -1 : widest_offset(arc_row_at(r, t));
}

// The arc's rows, out of line: an arc known to miss the display returns from draw_arc before
// saving what the rows keep in registers. As draw_circle, each offset's row is found once for
// both halves, its roots walked from the last row's.
__attribute__((noinline)) void draw_arc_rows(std::int64_t x, std::int64_t cy, std::int64_t r,
                                             const sector &s, bool on) {
  const auto cut_row = [&](std::int64_t y, const arc_row &row, const row_part &part) {
    if (row.steep >= 0) { // a pixel each side, written into the row's bytes found once
      std::uint8_t *const bytes = bit_buffer + int(y) * ROW_BYTES;
      for (const std::int64_t u : {-row.steep, row.steep})
        if (inside(part.one, u) || inside(part.two, u)) plot_in_row(bytes, x + u, on);
    }
    fill_cut(x, y, -row.flat_last, -row.flat_first, part, on);
    fill_cut(x, y, row.flat_first, row.flat_last, part, on);
  };
  arc_roots roots = {0, 0, 0};
  for_visible_row_pairs(cy, r, [&](std::int64_t t, std::int64_t below, std::int64_t above) {
    const arc_row row = arc_row_at(r, t, roots);
    if (below >= 0) cut_row(below, row, sector_row(s, t));
    if (above >= 0) cut_row(above, row, sector_row(s, -t));
  });
}

// The ring's rows, out of line for the same reason.
__attribute__((noinline)) void fill_ring_rows(std::int64_t x, std::int64_t cy, std::int64_t r_outer,
                                              std::int64_t hole, const sector &s, bool on) {
  for_circle_rows(cy, r_outer, [&](std::int64_t t, std::int64_t y, std::int64_t v) {
    const std::int64_t outer = fill_widest(r_outer, t), inner = fill_widest(hole, t);
    if (outer < 0) return;
    const row_part part = sector_row(s, v);
    if (inner < 0) return fill_cut(x, y, -outer, outer, part, on);
    fill_cut(x, y, -outer, -inner - 1, part, on);
    fill_cut(x, y, inner + 1, outer, part, on);
  });
}

} // namespace

void draw_arc(int cx, int cy, int r, int start, int sweep, bool on) {
  if (r < 0 || circle_box_misses_display(cx, cy, r) || display_beyond_arc(cx, cy, r) ||
      display_inside_arc(cx, cy, r))
    return;
  const sector s = make_sector(start, sweep);
  if (display_outside_sector(s, cx, cy)) return;
  draw_arc_rows(cx, cy, r, s, on);
}

void fill_sector(int cx, int cy, int r, int start, int sweep, bool on) {
  if (r < 0 || circle_box_misses_display(cx, cy, r) || display_beyond_arc(cx, cy, r)) return;
  const sector s = make_sector(start, sweep);
  if (display_outside_sector(s, cx, cy)) return;
  if (display_inside_arc(cx, cy, r) && display_inside_sector(s, cx, cy))
    return fill_block(0, V_WIDTH - 1, 0, V_HEIGHT - 1, on);
  const std::int64_t x = cx;
  for_circle_rows(cy, r, [&](std::int64_t t, std::int64_t y, std::int64_t v) {
    const std::int64_t widest = fill_widest(r, t);
    if (widest >= 0) fill_cut(x, y, -widest, widest, sector_row(s, v), on);
  });
}

// A row of the ring is the outer fill's run less the inner fill's: two runs, or one where the
// inner circle has no pixels on that row.
void fill_ring(int cx, int cy, int r_inner, int r_outer, int start, int sweep, bool on) {
  const std::int64_t hole = r_inner <= 0 ? -1 : std::int64_t(r_inner) - 1;
  if (r_outer < 0 || circle_box_misses_display(cx, cy, r_outer) ||
      display_beyond_arc(cx, cy, r_outer) || (hole >= 0 && display_inside_arc(cx, cy, hole)))
    return;
  const sector s = make_sector(start, sweep);
  if (display_outside_sector(s, cx, cy)) return;
  // Inside the outer fill, wholly off the hole's fill and inside the sector: every pixel.
  if (display_inside_arc(cx, cy, r_outer) &&
      (hole < 0 || circle_box_misses_display(cx, cy, hole) || display_beyond_arc(cx, cy, hole)) &&
      display_inside_sector(s, cx, cy))
    return fill_block(0, V_WIDTH - 1, 0, V_HEIGHT - 1, on);
  fill_ring_rows(cx, cy, r_outer, hole, s, on);
}
