#include "display/bit_buffer.h"
#include "draw/arc.h"
#include "draw/line.h"
#include "draw/span.h"
#include "draw/wide.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// The capsule is convex, so each row of it is one run of pixels: the hull of the runs of its
// three pieces, the discs around the two end points and the band |cross(d, q)| <= width |d| / 2
// between the two lines through them square to d. A disc's run is one integer square root;
// the band's is four linear bounds on q.x, each one wide division. So a row costs a constant
// and only rows on the display are visited. Differences of ints take 33 bits, their products
// 66; width |d| reaches 2^63.5 and its square, width² |d|², nearly 2^127.

namespace {

struct run {
  std::int64_t first, last; // empty when first > last
};

// Narrows the run of qx to those with alpha qx >= beta.
void bound(std::int64_t alpha, wide_int beta, run &r) {
  if (alpha > 0) {
    r.first = std::max(r.first, wide::clamp64(wide_ceil_div(beta, alpha)));
  } else if (alpha < 0) {
    r.last = std::min(r.last, wide::clamp64(wide::floor_div(wide::negate(beta), -alpha)));
  } else if (wide::compare(beta, wide::from(0)) > 0) {
    r.first = 1, r.last = 0;
  }
}

// The offsets qx with 4 (qx² + qy²) <= width².
run disc_row(std::int64_t width, std::int64_t qy) {
  if (2 * std::abs(qy) > width) return {1, 0};
  const std::int64_t reach =
      std::int64_t(floor_sqrt(std::uint64_t((width * width - 4 * qy * qy) / 4)));
  return {-reach, reach};
}

// Whether the display lies wholly on one side of the strip 2 |cross(d, q)| <= band, which holds
// the whole capsule (the discs too: a point within width / 2 of an end point is within it of
// the line). cross is linear in q, so its extremes over the display are at the corners.
bool display_beside_strip(std::int64_t x0, std::int64_t y0, std::int64_t dx, std::int64_t dy,
                          std::uint64_t band) {
  const wide_int limit = wide::from_unsigned(band), negative_limit = wide::negate(limit);
  int above = 0, below = 0;
  for (const std::int64_t x : {std::int64_t(0), std::int64_t(V_WIDTH - 1)})
    for (const std::int64_t y : {std::int64_t(0), std::int64_t(V_HEIGHT - 1)}) {
      const wide_int twice_cross = wide::sub(wide::mul(2 * dx, y - y0), wide::mul(2 * dy, x - x0));
      above += wide::compare(twice_cross, limit) > 0;
      below += wide::compare(twice_cross, negative_limit) < 0;
    }
  return above == 4 || below == 4;
}

// Whether (px, py) lies in the capsule: the line's own test, in exact integers. q = p - p0
// and p - p1 take 33 bits a coordinate, their squares and products 66: wide_int throughout.
// The band's test 2 |cross| <= floor(width |d|) is taken as (2 cross)² <= width² |d|², the same
// for an integer 2 |cross|, so that no square root is needed: width |d| < 2^63.5, and a larger
// 2 |cross| fails at once, which keeps its square below 2^127.
bool capsule_holds(std::int64_t x0, std::int64_t y0, std::int64_t dx, std::int64_t dy,
                   std::int64_t w, const wide_int &length2, const wide_int &band2, std::int64_t px,
                   std::int64_t py) {
  const std::int64_t qx = px - x0, qy = py - y0;
  const auto within_disc = [&](std::int64_t ox, std::int64_t oy) { // 4 |o|² <= width²
    const wide_int four_o2 = wide::add(wide::mul(2 * ox, 2 * ox), wide::mul(2 * oy, 2 * oy));
    return wide::compare(four_o2, wide::mul(w, w)) <= 0;
  };
  if (dx == 0 && dy == 0) return within_disc(qx, qy);
  const wide_int along = wide::add(wide::mul(dx, qx), wide::mul(dy, qy));
  if (wide::is_negative(along)) return within_disc(qx, qy);
  if (wide::compare(along, length2) > 0) return within_disc(qx - dx, qy - dy);
  wide_int twice_cross = wide::sub(wide::mul(2 * dx, qy), wide::mul(2 * dy, qx));
  if (wide::is_negative(twice_cross)) twice_cross = wide::negate(twice_cross);
  constexpr std::uint64_t ROOT_2_127 = 13043817825332782212u; // floor(2^63.5)
  if (twice_cross.hi != 0 || twice_cross.lo > ROOT_2_127) return false;
  return wide::compare(wide::mul_unsigned(twice_cross.lo, twice_cross.lo), band2) <= 0;
}

// Whether the display lies wholly inside the capsule: the capsule is convex, so it does when
// its four corners do.
bool capsule_holds_display(std::int64_t x0, std::int64_t y0, std::int64_t dx, std::int64_t dy,
                           std::int64_t w, const wide_int &length2, const wide_int &band2) {
  for (const std::int64_t x : {std::int64_t(0), std::int64_t(V_WIDTH - 1)})
    for (const std::int64_t y : {std::int64_t(0), std::int64_t(V_HEIGHT - 1)})
      if (!capsule_holds(x0, y0, dx, dy, w, length2, band2, x, y)) return false;
  return true;
}

} // namespace

void draw_thick_line(int x0, int y0, int x1, int y1, int width, bool on) {
  if (width <= 1) return draw_line(x0, y0, x1, y1, on);
  // Every pixel lies within width / 2 of the segment, so within its box grown by that.
  const std::int64_t w = width, reach = w / 2;
  if (std::int64_t(std::max(x0, x1)) + reach < 0 ||
      std::int64_t(std::min(x0, x1)) - reach >= V_WIDTH ||
      std::int64_t(std::max(y0, y1)) + reach < 0 ||
      std::int64_t(std::min(y0, y1)) - reach >= V_HEIGHT)
    return;
  const std::int64_t dx = std::int64_t(x1) - x0, dy = std::int64_t(y1) - y0;
  const bool point = dx == 0 && dy == 0;
  // |d|², and floor(width |d|) = floor(sqrt((width dx)² + (width dy)²)).
  const wide_int length2 = wide::add(wide::mul(dx, dx), wide::mul(dy, dy));
  const std::uint64_t wdx = std::uint64_t(std::abs(w * dx)), wdy = std::uint64_t(std::abs(w * dy));
  const wide_int band2 = wide::add(wide::mul_unsigned(wdx, wdx), wide::mul_unsigned(wdy, wdy));
  // Covered: every display pixel is in the capsule, and the line's pixels on it are among them.
  if (capsule_holds_display(x0, y0, dx, dy, w, length2, band2))
    return fill_block(0, V_WIDTH - 1, 0, V_HEIGHT - 1, on);
  const std::uint64_t band = point ? 0 : wide::floor_sqrt(band2);

  if (!point && display_beside_strip(x0, y0, dx, dy, band)) return draw_line(x0, y0, x1, y1, on);

  const int top = int(std::max<std::int64_t>(std::min(y0, y1) - reach, 0));
  const int bottom =
      int(std::min<std::int64_t>(std::int64_t(std::max(y0, y1)) + reach, V_HEIGHT - 1));
  for (int y = top; y <= bottom; ++y) {
    const std::int64_t qy = std::int64_t(y) - y0;
    // In offsets from x0, starting from the display's columns: nothing else is drawn.
    const run display = {-std::int64_t(x0), V_WIDTH - 1 - std::int64_t(x0)};
    run hull = {1, 0};
    const auto join = [&](run r) {
      r.first = std::max(r.first, display.first), r.last = std::min(r.last, display.last);
      if (r.first > r.last) return;
      if (hull.first > hull.last)
        hull = r;
      else
        hull.first = std::min(hull.first, r.first), hull.last = std::max(hull.last, r.last);
    };
    join(disc_row(w, qy));
    const run far_disc = disc_row(w, std::int64_t(y) - y1);
    join({far_disc.first + dx, far_disc.last + dx});
    if (!point) {
      // -L <= 2 (dx qy - dy qx) <= L, and 0 <= dx qx + dy qy <= |d|².
      run r = display;
      const wide_int across = wide::mul(2 * dx, qy), L = wide::from_unsigned(band);
      bound(-2 * dy, wide::sub(wide::negate(across), L), r); // 2 dy qx <= 2 dx qy + L
      bound(2 * dy, wide::sub(across, L), r);                // 2 dy qx >= 2 dx qy - L
      const wide_int along = wide::mul(dy, qy);
      bound(dx, wide::negate(along), r);        // dx qx >= -dy qy
      bound(-dx, wide::sub(along, length2), r); // dx qx <= |d|² - dy qy
      join(r);
    }
    if (hull.first <= hull.last) fill_span(x0 + hull.first, x0 + hull.last, y, on);
  }
  draw_line(x0, y0, x1, y1, on);
}
