#include "draw/ellipse.h"

#include "display/bit_buffer.h"
#include "draw/arc.h"
#include "draw/span.h"
#include "draw/wide.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// Row by row, as the circles are: the row at vertical offset b holds the pixel A(b) of the
// steep part (when b <= bmax) and the run of a with B(a) = b of the flat part. B falls as a
// grows, and B(a) <= b exactly when
//   rx² - a² <= F(b) = floor((2b + 1)² rx² / (4 ry²)),
// so that run starts at first_a(b) = ceil(sqrt(rx² - F(b))) and ends before first_a(b - 1):
// a constant number of divisions and roots per visible row. The products reach 2^126
// (4 ry² · rx²), hence wide_int, but stay in 64 bits whenever rx · ry < 2^29.

namespace {

struct ellipse {
  std::int64_t rx, ry;     // both >= 1
  std::uint64_t rx2, ry2;  // their squares, below 2^62
  bool narrow;             // every product fits in 64 bits
  std::int64_t amax, bmax; // the last offsets of the flat and the steep part
};

// ceil(scale · rest / divisor), for a quotient below 2^64 and a divisor below 2^62.
std::uint64_t ceil_quotient(bool narrow, std::uint64_t scale, std::uint64_t rest,
                            std::uint64_t divisor) {
  if (narrow) {
    const std::uint64_t n = scale * rest;
    return n / divisor + (n % divisor != 0);
  }
  std::int64_t remainder = 0;
  const wide_int q =
      wide::floor_div(wide::mul_unsigned(scale, rest), std::int64_t(divisor), &remainder);
  return q.lo + (remainder != 0); // q >= 0 and below 2^64: its low half
}

// floor(sqrt(n)), exactly. Where the processor has a floating-point square root (64-bit
// machines), the root starts from it and is then made exact by floor_sqrt_near's checked steps;
// elsewhere Newton's iteration finds it from a power of 2. The turns of the outline's parts
// take a dozen of these.
std::uint64_t root_of(std::uint64_t n) {
  if constexpr (LOOP_PER_COLOUR) {
    if (n < (std::uint64_t(1) << 62)) {
      std::uint64_t root = std::uint64_t(std::sqrt(double(n))); // within a step or two
      return floor_sqrt_near(n, root);
    }
  }
  return floor_sqrt(n);
}

// The least k >= 0 with 4 s² (r² - t²) <= (2k + 1)² r², for 0 <= t <= r: with
// M = ceil(4 s² (r² - t²) / r²), the least odd j with j² >= M is ceil(sqrt(M)) rounded up to
// odd, and k = (j - 1) / 2 = floor(ceil(sqrt(M)) / 2).
std::int64_t nearest(bool narrow, std::uint64_t r2, std::uint64_t s2, std::int64_t t) {
  const std::uint64_t m = ceil_quotient(narrow, 4 * s2, r2 - std::uint64_t(t * t), r2);
  const std::uint64_t s = root_of(m);
  return std::int64_t((s * s == m ? s : s + 1) >> 1);
}

// Whether k satisfies 4 s² (r² - t²) <= (2k + 1)² r², for 0 <= t <= r and 0 <= k <= s.
bool nearest_holds(bool narrow, std::uint64_t r2, std::uint64_t s2, std::int64_t t,
                   std::int64_t k) {
  const std::uint64_t odd = std::uint64_t(2 * k + 1), rest = r2 - std::uint64_t(t * t);
  if (narrow) return 4 * s2 * rest <= odd * odd * r2;
  return wide::compare(wide::mul_unsigned(4 * s2, rest), wide::mul_unsigned(odd * odd, r2)) <= 0;
}

std::int64_t B(const ellipse &e, std::int64_t a) {
  return nearest(e.narrow, e.rx2, e.ry2, a);
}
std::int64_t A(const ellipse &e, std::int64_t b) {
  return nearest(e.narrow, e.ry2, e.rx2, b);
}

// The least a >= 0 with B(a) <= b, for b >= 0; its root is walked from root, the last one
// taken (0 for none), as the rows' roots lie close together where the runs are short.
std::int64_t first_a(const ellipse &e, std::int64_t b, std::uint64_t &root) {
  const std::uint64_t odd = std::uint64_t(2 * b + 1);
  std::uint64_t f;
  if (e.narrow) {
    f = odd * odd * e.rx2 / (4 * e.ry2);
  } else { // floor(floor(n / ry²) / 4) = floor(n / (4 ry²))
    const wide_int q = wide::floor_div(wide::mul_unsigned(odd * odd, e.rx2), std::int64_t(e.ry2));
    if (q.hi != 0) return 0;
    f = q.lo / 4;
  }
  if (f >= e.rx2) return 0;
  const std::uint64_t n = e.rx2 - f, s = floor_sqrt_near(n, root); // ceil(sqrt(n))
  return std::int64_t(s * s == n ? s : s + 1);
}

// Whether a · s² <= k · r² (both sides below 2^94).
bool not_past(bool narrow, std::int64_t a, std::uint64_t s2, std::int64_t k, std::uint64_t r2) {
  if (narrow) return std::uint64_t(a) * s2 <= std::uint64_t(k) * r2;
  return wide::compare(wide::mul(a, std::int64_t(s2)), wide::mul(k, std::int64_t(r2))) <= 0;
}

// The last t of 0 … r for which t s² <= f(t) r² holds (it holds at 0, and once it fails it
// fails for every larger t, since f falls), searched outwards from guess in doubling steps and
// then by bisection. The real curve turns from flat to steep where t = r² / sqrt(r² + s²), and
// the rounding of f moves the integer turn by at most about a pixel from there, so a guess
// near it takes a few comparisons, not 31.
template <typename F>
std::int64_t last_holding(bool narrow, std::int64_t r, std::uint64_t r2, std::uint64_t s2, F f,
                          std::int64_t guess) {
  const auto holds = [&](std::int64_t t) { return not_past(narrow, t, s2, f(t), r2); };
  guess = std::clamp<std::int64_t>(guess, 0, r);
  std::int64_t low = 0, high = r + 1; // holds at low; high is past the end or fails
  if (holds(guess)) {
    low = guess;
    for (std::int64_t step = 1; low + step <= r; step *= 2) {
      if (!holds(low + step)) {
        high = low + step;
        break;
      }
      low += step;
    }
  } else {
    high = guess;
    for (std::int64_t step = 1; high - step > 0; step *= 2) {
      if (holds(high - step)) {
        low = high - step;
        break;
      }
      high -= step;
    }
  }
  while (high - low > 1) {
    const std::int64_t middle = low + (high - low) / 2;
    (holds(middle) ? low : high) = middle;
  }
  return low;
}

ellipse make_ellipse(std::int64_t rx, std::int64_t ry) {
  ellipse e;
  e.rx = rx, e.ry = ry, e.rx2 = std::uint64_t(rx * rx), e.ry2 = std::uint64_t(ry * ry);
  e.narrow = rx * ry < (std::int64_t(1) << 29);
  e.amax = e.bmax = -1;
  return e;
}

// The ends of the two parts, by two bisections: done only once the ellipse may be visible.
void find_parts(ellipse &e) {
  const std::int64_t rx = e.rx, ry = e.ry;
  const std::uint64_t diagonal = root_of(e.rx2 + e.ry2); // below 2^31.5
  const std::int64_t a1 = last_holding(
      e.narrow, rx, e.rx2, e.ry2, [&](std::int64_t a) { return B(e, a); },
      std::int64_t(e.rx2 / diagonal));
  const std::int64_t b1 = last_holding(
      e.narrow, ry, e.ry2, e.rx2, [&](std::int64_t b) { return A(e, b); },
      std::int64_t(e.ry2 / diagonal));
  e.amax = std::max(a1, A(e, b1) - 1);
  e.bmax = std::max(b1, B(e, a1) - 1);
}

// Rows are visited in order, so each row's first_a(b - 1) is the previous row's first_a(b):
// the cache keeps the last one computed.
struct row_finder {
  const ellipse &e;
  std::int64_t flat_from, flat_to; // the rows whose flat runs are wanted
  std::int64_t cached_b = -1, cached_first = 0;
  std::uint64_t first_root = 0;
  std::int64_t steep_b = -2, steep_a = 0;

  // A(b). From the row before, A falls by a pixel or two where the rim is steep: a few
  // comparisons find it (A(b) is the least k that holds, and A(b - 1) holds for b); farther
  // down, the closed form.
  std::int64_t steep(std::int64_t b) {
    std::int64_t k = -1;
    if (b == steep_b + 1) {
      k = steep_a;
      for (int step = 0; step < 3 && k > 0 && nearest_holds(e.narrow, e.ry2, e.rx2, b, k - 1);
           ++step)
        --k;
      if (k > 0 && nearest_holds(e.narrow, e.ry2, e.rx2, b, k - 1)) k = -1;
    }
    if (k < 0) k = A(e, b);
    steep_b = b, steep_a = k;
    return k;
  }

  std::int64_t first(std::int64_t b) {
    if (b != cached_b) cached_b = b, cached_first = first_a(e, b, first_root);
    return cached_first;
  }

  arc_row at(std::int64_t b) {
    arc_row row = {b <= e.bmax ? steep(b) : -1, 1, 0};
    if (b >= flat_from && b <= flat_to) {
      const std::int64_t last = b == 0 ? e.rx : first(b - 1) - 1;
      row.flat_first = first(b);
      row.flat_last = std::min(last, e.amax);
    }
    return row;
  }
};

// Whether the ellipse's box misses the display, or the display lies beyond the ellipse. Every
// pixel of the fill, at offsets (a, b), has ((a - 1/2)+, (b - 1/2)+) inside the real ellipse
// (B and A are within 1/2 of it), and every display pixel's offsets are at least those of the
// nearest one, (na, nb), in both axes.
bool misses_display(std::int64_t cx, std::int64_t cy, const ellipse &e) {
  if (cx + e.rx < 0 || cx - e.rx >= V_WIDTH || cy + e.ry < 0 || cy - e.ry >= V_HEIGHT) return true;
  const std::int64_t na = std::abs(cx - std::clamp<std::int64_t>(cx, 0, V_WIDTH - 1));
  const std::int64_t nb = std::abs(cy - std::clamp<std::int64_t>(cy, 0, V_HEIGHT - 1));
  const std::uint64_t ua = std::uint64_t(std::max<std::int64_t>(2 * na - 1, 0));
  const std::uint64_t ub = std::uint64_t(std::max<std::int64_t>(2 * nb - 1, 0));
  const wide_int distance =
      wide::add(wide::mul_unsigned(ua * ua, e.ry2), wide::mul_unsigned(ub * ub, e.rx2));
  return wide::compare(distance, wide::mul_unsigned(4 * e.rx2, e.ry2)) > 0;
}

// Whether the display lies wholly inside the outline: every outline pixel has
// (a + 1/2, b + 1/2) on or outside the real ellipse, and every display pixel's offsets are at
// most those of the farthest one.
bool display_inside(std::int64_t cx, std::int64_t cy, const ellipse &e) {
  const std::int64_t fa = std::max<std::int64_t>(cx, V_WIDTH - 1 - cx);
  const std::int64_t fb = std::max<std::int64_t>(cy, V_HEIGHT - 1 - cy);
  if (fa >= e.rx || fb >= e.ry) return false;
  const std::uint64_t ua = std::uint64_t(2 * fa + 1), ub = std::uint64_t(2 * fb + 1);
  const wide_int distance =
      wide::add(wide::mul_unsigned(ua * ua, e.ry2), wide::mul_unsigned(ub * ub, e.rx2));
  return wide::compare(distance, wide::mul_unsigned(4 * e.rx2, e.ry2)) < 0;
}

// The segment of a flat ellipse, for draw and fill alike.
void draw_segment(std::int64_t cx, std::int64_t cy, std::int64_t rx, std::int64_t ry, bool on) {
  const auto row = [&](std::int64_t, std::int64_t y) { fill_span(cx - rx, cx + rx, y, on); };
  for_visible_rows(cy, 1, 0, ry, row);
  for_visible_rows(cy, -1, 1, ry, row);
}

// The rows whose flat runs hold a pixel with an x offset in near … far, the offsets of both
// quarters' columns on the display: for b >= 1 the run is first_a(b) … first_a(b - 1) - 1
// (cut at amax), and first_a(b) <= a exactly when B(a) <= b. So it starts at or before far
// from row B(far) on (far < amax; past amax every run does), and it ends at or after near up
// to row B(near). Rows B(amax) … ry hold the runs at all.
struct row_range {
  std::int64_t from, to;
};

row_range flat_rows(const ellipse &e, std::int64_t near, std::int64_t far) {
  if (near > e.amax) return {1, 0};
  return {B(e, std::min(far, e.amax)), near > 0 ? B(e, near) : e.ry};
}

// Both halves share their offsets (as a circle's do), so each offset's row is found once, for
// its row below the centre and its row above; flat runs only for the rows of flat.
template <typename Row>
void for_each_row(std::int64_t cy, const ellipse &e, row_range flat, Row row) {
  row_finder rows = {e, flat.from, flat.to};
  for_visible_row_pairs(cy, e.ry, [&](std::int64_t t, std::int64_t below, std::int64_t above) {
    const arc_row r = rows.at(t);
    if (below >= 0) row(r, below);
    if (above >= 0) row(r, above);
  });
}

// The outline's own walk, for radii up to the display's size: the flat part's (a, B(a)) for
// a = 0 … amax and the steep part's (A(b), b) for b = 0 … bmax, in the four quadrants, each
// part's k found from the last one. B(0) = ry, and B falls as a grows: it is the least k whose
// test 4 ry² (rx² - a²) <= (2k + 1)² rx² holds, so k falls while the test holds for k - 1,
// that is while G = (2k - 1)² rx² - 4 ry² (rx² - a²) >= 0. A step of a adds 4 ry² (2a + 1)
// to G, a fall of k adds (8 - 8k) rx²; the steep part likewise, the axes swapped. For these
// radii every term stays below 2^56. Each pixel is checked against the display unless the
// ellipse's box lies on it (on 64-bit machines, walk_part_inside below; 32-bit ones check
// always, one copy).
template <bool Check, typename Write>
void walk_part(int cx, int cy, std::int64_t r2, std::int64_t s, std::int64_t s2, std::int64_t last,
               bool steep, Write write) {
  const auto plot = [write](int x, int y) {
    if (!Check || (unsigned(x) < unsigned(V_WIDTH) && unsigned(y) < unsigned(V_HEIGHT)))
      write(bit_buffer + unsigned(y) * ROW_BYTES + unsigned(x) / 8, 0x80u >> (unsigned(x) % 8));
  };
  // Offsets t = 0 … last along the part, k across it: r is the radius along, s across.
  std::int64_t k = s, g = r2 * (1 - 4 * s);
  for (std::int64_t t = 0; t <= last; ++t) {
    while (k > 0 && g >= 0) g += r2 * (8 - 8 * k), --k;
    const int u = int(t), v = int(k);
    const int x0 = cx - (steep ? v : u), x1 = cx + (steep ? v : u);
    const int y0 = cy - (steep ? u : v), y1 = cy + (steep ? u : v);
    plot(x0, y0), plot(x1, y0), plot(x0, y1), plot(x1, y1);
    g += 4 * s2 * (2 * t + 1);
  }
}

// The same part of an ellipse whose box lies on the display, on 64-bit machines: its two rows
// carried as pointers and its two columns as a byte and a mask, moved as t grows (the flat
// part's columns, the steep part's rows) or as k falls (the others), not found again from the
// coordinates at each step. Every row and column moved to is one of the part's, on the display.
template <bool Steep, typename Write>
void walk_part_inside(int cx, int cy, std::int64_t r2, std::int64_t s, std::int64_t s2,
                      std::int64_t last, Write write) {
  std::int64_t k = s, g = r2 * (1 - 4 * s);
  const int across = Steep ? int(s) : 0, along = Steep ? 0 : int(s); // at t = 0, k = s
  carried_column right_x = carried_column_at(cx + across), left_x = carried_column_at(cx - across);
  std::uint8_t *below = bit_buffer + (cy + along) * ROW_BYTES;
  std::uint8_t *above = bit_buffer + (cy - along) * ROW_BYTES;
  for (std::int64_t t = 0; t <= last;) {
    while (k > 0 && g >= 0) {
      g += r2 * (8 - 8 * k), --k;
      if (Steep)
        step_left(right_x), step_right(left_x);
      else
        below -= ROW_BYTES, above += ROW_BYTES;
    }
    write(below + right_x.byte, right_x.mask), write(below + left_x.byte, left_x.mask);
    write(above + right_x.byte, right_x.mask), write(above + left_x.byte, left_x.mask);
    g += 4 * s2 * (2 * t + 1);
    if (++t > last) return;
    if (Steep)
      below += ROW_BYTES, above -= ROW_BYTES;
    else
      step_right(right_x), step_left(left_x);
  }
}

template <bool Check, typename Write>
void walk_ellipse(int cx, int cy, const ellipse &e, Write write) {
  const std::int64_t rx2 = std::int64_t(e.rx2), ry2 = std::int64_t(e.ry2);
  if constexpr (!Check) {
    walk_part_inside<false>(cx, cy, rx2, e.ry, ry2, e.amax, write);
    walk_part_inside<true>(cx, cy, ry2, e.rx, rx2, e.bmax, write);
  } else {
    walk_part<Check>(cx, cy, rx2, e.ry, ry2, e.amax, false, write);
    walk_part<Check>(cx, cy, ry2, e.rx, rx2, e.bmax, true, write);
  }
}

// The outline's rows, out of line: an ellipse known to miss the display returns from
// draw_ellipse before saving what the rows keep in registers.
__attribute__((noinline)) void draw_outline_rows(std::int64_t x, std::int64_t cy, ellipse e,
                                                 bool on) {
  find_parts(e);
  if (e.rx <= std::max(V_WIDTH, V_HEIGHT) && e.ry <= std::max(V_WIDTH, V_HEIGHT)) {
    const bool inside =
        x - e.rx >= 0 && x + e.rx < V_WIDTH && cy - e.ry >= 0 && cy + e.ry < V_HEIGHT;
    return with_pixel_writer(on, [&](auto write) {
      if constexpr (LOOP_PER_COLOUR)
        if (inside) return walk_ellipse<false>(int(x), int(cy), e, write);
      walk_ellipse<true>(int(x), int(cy), e, write);
    });
  }
  // The display's columns lie at x offsets near … far from the centre, on one side or both.
  const std::int64_t near = std::abs(x - std::clamp<std::int64_t>(x, 0, V_WIDTH - 1));
  const std::int64_t far = std::max<std::int64_t>(x, V_WIDTH - 1 - x);
  for_each_row(cy, e, flat_rows(e, near, far),
               [&](const arc_row &row, std::int64_t y) { draw_arc_row(x, x, y, row, on); });
}

} // namespace

void draw_ellipse(int cx, int cy, int rx, int ry, bool on) {
  if (rx < 0 || ry < 0) return;
  if (rx == 0 || ry == 0) return draw_segment(cx, cy, rx, ry, on);
  const ellipse e = make_ellipse(rx, ry);
  if (misses_display(cx, cy, e) || display_inside(cx, cy, e)) return;
  draw_outline_rows(cx, cy, e, on);
}

void fill_ellipse(int cx, int cy, int rx, int ry, bool on) {
  if (rx < 0 || ry < 0) return;
  if (rx == 0 || ry == 0) return draw_segment(cx, cy, rx, ry, on);
  const std::int64_t x = cx;
  ellipse e = make_ellipse(rx, ry);
  if (misses_display(cx, cy, e)) return;
  // Inside the outline means inside the fill: each display row's widest outline pixel lies
  // beyond the display's farthest column (one nearer would have (a + 1/2, b + 1/2) inside the
  // real ellipse), so the fill is the whole display, found at a constant cost.
  if (display_inside(cx, cy, e)) return fill_block(0, V_WIDTH - 1, 0, V_HEIGHT - 1, on);
  find_parts(e);
  // Every flat run counts here, however wide: it sets the row's width.
  for_each_row(cy, e, {B(e, e.amax), e.ry}, [&](const arc_row &row, std::int64_t y) {
    const std::int64_t widest =
        std::max(row.steep, row.flat_first <= row.flat_last ? row.flat_last : -1);
    if (widest >= 0) fill_span(x - widest, x + widest, y, on);
  });
}
