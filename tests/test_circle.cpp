#include "draw/arc.h"
#include "draw/circle.h"
#include "integer_root.h"
#include "plane_picture.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <utility>

using Circle = DarkPlane;

namespace {

// The outline exactly as defined: for a = 0, 1, … while a <= b = round(sqrt(r² - a²)), the
// eight points (±a, ±b) and (±b, ±a) around the centre.
template <typename Visit>
void reference_outline(std::int64_t cx, std::int64_t cy, std::int64_t r, Visit visit) {
  if (r < 0) return;
  for (std::int64_t a = 0; a <= r; ++a) { // a <= b <= r
    const std::int64_t b = root_nearest(r * r - a * a);
    if (a > b) return;
    for (const std::int64_t sa : {-a, a})
      for (const std::int64_t sb : {-b, b}) visit(cx + sa, cy + sb), visit(cx + sb, cy + sa);
  }
}

void reference_circle(std::int64_t cx, std::int64_t cy, std::int64_t r, bool on) {
  reference_outline(cx, cy, r, [&](std::int64_t x, std::int64_t y) { plot(x, y, on); });
}

// Every pixel between the outline's leftmost and rightmost pixels of each row.
void reference_fill(std::int64_t cx, std::int64_t cy, std::int64_t r, bool on) {
  std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> rows;
  reference_outline(cx, cy, r, [&](std::int64_t x, std::int64_t y) {
    auto found = rows.emplace(y, std::make_pair(x, x));
    found.first->second.first = std::min(found.first->second.first, x);
    found.first->second.second = std::max(found.first->second.second, x);
  });
  for (const auto &row : rows)
    for (std::int64_t x = row.second.first; x <= row.second.second; ++x) plot(x, row.first, on);
}

// The outline on the display for any radius, from the definition evaluated per display column
// (the points (cx ± a, cy ± b) with a the column's offset) and per display row (the points
// (cx ± b, cy ± a) with a the row's offset).
void closed_form_circle(std::int64_t cx, std::int64_t cy, std::int64_t r, bool on) {
  if (r < 0) return;
  for (std::int64_t x = 0; x < V_WIDTH; ++x) {
    const std::int64_t a = x > cx ? x - cx : cx - x;
    if (a > r) continue;
    const std::int64_t b = root_nearest(r * r - a * a);
    if (a <= b) plot(x, cy - b, on), plot(x, cy + b, on);
  }
  for (std::int64_t y = 0; y < V_HEIGHT; ++y) {
    const std::int64_t a = y > cy ? y - cy : cy - y;
    if (a > r) continue;
    const std::int64_t b = root_nearest(r * r - a * a);
    if (a <= b) plot(cx - b, y, on), plot(cx + b, y, on);
  }
}

// The fill on the display for any radius. In the row at offset t the outline's widest pixel
// is b(t) when t <= b(t); otherwise it is the largest a <= t with b(a) = t, found by bisection
// since b falls as a grows.
void closed_form_fill(std::int64_t cx, std::int64_t cy, std::int64_t r, bool on) {
  if (r < 0) return;
  const auto b = [&](std::int64_t a) { return root_nearest(r * r - a * a); };
  for (std::int64_t y = 0; y < V_HEIGHT; ++y) {
    const std::int64_t t = y > cy ? y - cy : cy - y;
    if (t > r) continue;
    std::int64_t widest = -1;
    if (t <= b(t)) {
      widest = b(t);
    } else {
      std::int64_t low = 0, high = t; // b(low) >= t > b(t) >= b(high)
      while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        (b(middle) >= t ? low : high) = middle;
      }
      if (b(low) == t) widest = low;
    }
    if (widest < 0) continue;
    const std::int64_t first = std::max<std::int64_t>(cx - widest, 0);
    const std::int64_t last = std::min<std::int64_t>(cx + widest, V_WIDTH - 1);
    for (std::int64_t x = first; x <= last; ++x) plot(x, y, on);
  }
}

} // namespace

TEST_F(Circle, RadiusTenOutlineAndFill) {
  draw_circle(10, 10, 10, true);
  EXPECT_EQ(plane_picture(0, 0, 21, 21), R"(
.......#######.......
.....##.......##.....
....#...........#....
...#.............#...
..#...............#..
.#.................#.
.#.................#.
#...................#
#...................#
#...................#
#...................#
#...................#
#...................#
#...................#
.#.................#.
.#.................#.
..#...............#..
...#.............#...
....#...........#....
.....##.......##.....
.......#######.......
)");
  clear_bit_buffer();
  fill_circle(10, 10, 10, true);
  EXPECT_EQ(plane_picture(0, 0, 21, 21), R"(
.......#######.......
.....###########.....
....#############....
...###############...
..#################..
.###################.
.###################.
#####################
#####################
#####################
#####################
#####################
#####################
#####################
.###################.
.###################.
..#################..
...###############...
....#############....
.....###########.....
.......#######.......
)");
}

TEST_F(Circle, SmallRadiiAndNegativeRadius) {
  struct Case {
    int r;
    const char *outline, *fill;
  };
  const Case cases[] = {
      {-1, "\n.....\n.....\n.....\n.....\n.....\n", "\n.....\n.....\n.....\n.....\n.....\n"},
      {INT_MIN, "\n.....\n.....\n.....\n.....\n.....\n", "\n.....\n.....\n.....\n.....\n.....\n"},
      {0, "\n.....\n.....\n..#..\n.....\n.....\n", "\n.....\n.....\n..#..\n.....\n.....\n"},
      {1, "\n.....\n..#..\n.#.#.\n..#..\n.....\n", "\n.....\n..#..\n.###.\n..#..\n.....\n"},
      {2, "\n.###.\n#...#\n#...#\n#...#\n.###.\n", "\n.###.\n#####\n#####\n#####\n.###.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.r);
    clear_bit_buffer();
    draw_circle(2, 2, c.r, true);
    EXPECT_EQ(plane_picture(0, 0, 5, 5), c.outline);
    clear_bit_buffer();
    fill_circle(2, 2, c.r, true);
    EXPECT_EQ(plane_picture(0, 0, 5, 5), c.fill);
  }
}

TEST_F(Circle, DarkeningClearsExactlyTheSamePixels) {
  fill_plane(0xFF);
  draw_circle(10, 10, 10, false);
  const int outline = V_WIDTH * V_HEIGHT - lit_count();
  clear_bit_buffer();
  draw_circle(10, 10, 10, true);
  EXPECT_EQ(lit_count(), outline);
  EXPECT_EQ(outline, 56); // 8 per octant step, less the 8 doubled at a = 0 and a = b
}

TEST_F(Circle, ReferenceAndClosedFormAgree) {
  std::mt19937 random(2);
  for (int n = 0; n < 120; ++n) {
    const int cx = random_coordinate(random, V_WIDTH, 1500, 20, 100),
              cy = random_coordinate(random, V_HEIGHT, 1500, 20, 100);
    const int r = int(random() % 700);
    ASSERT_EQ(drawn_over(n, [&] { reference_circle(cx, cy, r, n % 2); }),
              drawn_over(n, [&] { closed_form_circle(cx, cy, r, n % 2); }))
        << cx << "," << cy << " r " << r;
    ASSERT_EQ(drawn_over(n, [&] { reference_fill(cx, cy, r, n % 2); }),
              drawn_over(n, [&] { closed_form_fill(cx, cy, r, n % 2); }))
        << cx << "," << cy << " r " << r;
  }
}

// The row-by-row circles against the definition walked point by point, on small and medium
// circles on, across and off every edge and corner, lighting and darkening.
TEST_F(Circle, RowsMatchTheMidpointWalk) {
  std::mt19937 random(17);
  for (int n = 0; n < 2000; ++n) {
    const int cx = random_coordinate(random, V_WIDTH, 1500, 20, 100),
              cy = random_coordinate(random, V_HEIGHT, 1500, 20, 100);
    const int r = n % 2 ? int(random() % 24) : int(random() % 400);
    const bool on = n % 3 != 0;
    ASSERT_EQ(drawn_over(n, [&] { draw_circle(cx, cy, r, on); }),
              drawn_over(n, [&] { reference_circle(cx, cy, r, on); }))
        << "draw_circle(" << cx << ", " << cy << ", " << r << ", " << on << ")";
    ASSERT_EQ(drawn_over(n, [&] { fill_circle(cx, cy, r, on); }),
              drawn_over(n, [&] { reference_fill(cx, cy, r, on); }))
        << "fill_circle(" << cx << ", " << cy << ", " << r << ", " << on << ")";
  }
}

// Radii up to the display's size walk the outline itself, unchecked when the circle's box lies
// on the display, every pixel checked when it does not; larger ones go row by row. A fill whose
// box lies on the display takes its rows from the same walk. Every radius
// from 0 to past that bound, around the display's middle, with the box just on the display at
// its top-left and bottom-right corners and one pixel past them, lighting and darkening: exactly
// the pixels of the definition.
TEST_F(Circle, EveryRadiusUpToTheDisplaysSizeMatchesTheDefinition) {
  std::uint32_t n = 0;
  for (int r = 0; r <= std::max(V_WIDTH, V_HEIGHT) + 2; ++r) {
    const int centres[][2] = {{V_WIDTH / 2, V_HEIGHT / 2},
                              {r, r},
                              {r - 1, r},
                              {V_WIDTH - 1 - r, V_HEIGHT - 1 - r},
                              {V_WIDTH - 1 - r, V_HEIGHT - r}};
    for (const auto &centre : centres) {
      const bool on = ++n % 2;
      ASSERT_EQ(drawn_over(n, [&] { draw_circle(centre[0], centre[1], r, on); }),
                drawn_over(n, [&] { reference_circle(centre[0], centre[1], r, on); }))
          << "draw_circle(" << centre[0] << ", " << centre[1] << ", " << r << ", " << on << ")";
      ASSERT_EQ(drawn_over(n, [&] { fill_circle(centre[0], centre[1], r, on); }),
                drawn_over(n, [&] { reference_fill(centre[0], centre[1], r, on); }))
          << "fill_circle(" << centre[0] << ", " << centre[1] << ", " << r << ", " << on << ")";
    }
  }
}

// Centres and radii at the int limits, and huge circles whose arc crosses the display, against
// the definition evaluated per display row and column.
TEST_F(Circle, ExtremeArgumentsMatchTheDefinition) {
  const int centres[] = {INT_MIN, INT_MIN + 1, -1, 0, 200, 399, 400, INT_MAX - 1, INT_MAX};
  const int radii[] = {INT_MIN, -1, 0, 1, 1 << 30, INT_MAX - 1, INT_MAX};
  const auto check = [](int cx, int cy, int r, std::uint32_t pattern) {
    const bool on = pattern % 2;
    ASSERT_EQ(drawn_over(pattern, [&] { draw_circle(cx, cy, r, on); }),
              drawn_over(pattern, [&] { closed_form_circle(cx, cy, r, on); }))
        << "draw_circle(" << cx << ", " << cy << ", " << r << ", " << on << ")";
    ASSERT_EQ(drawn_over(pattern, [&] { fill_circle(cx, cy, r, on); }),
              drawn_over(pattern, [&] { closed_form_fill(cx, cy, r, on); }))
        << "fill_circle(" << cx << ", " << cy << ", " << r << ", " << on << ")";
  };
  std::uint32_t pattern = 0;
  for (const int cx : centres)
    for (const int cy : centres)
      for (const int r : radii) check(cx, cy, r, pattern++);

  // Huge radii with the centre placed so that the outline passes near a random display pixel,
  // in every direction; some nudged so that the display lies just inside or outside.
  std::mt19937 random(23);
  std::uniform_real_distribution<double> angle(0, 6.283185307179586);
  for (int n = 0; n < 60; ++n) {
    const int r = int(random() % (1u << 31));
    const double direction = angle(random);
    const double px = random() % V_WIDTH, py = random() % V_HEIGHT;
    const double cx = px + r * std::cos(direction), cy = py + r * std::sin(direction);
    if (cx < INT_MIN || cx > INT_MAX || cy < INT_MIN || cy > INT_MAX) continue;
    const int nudged =
        int(std::min<std::int64_t>(std::int64_t(r) + int(random() % 801) - 400, INT_MAX));
    check(int(cx), int(cy), r, pattern++);
    check(int(cx), int(cy), nudged, pattern++);
  }
  // Outlines around the display that only graze its corner farthest from the centre: radii
  // the first two whose square passes that corner's squared distance, so that the corner is
  // at most about r - 1/2 away, where an outline pixel can still lie.
  for (int n = 0; n < 200; ++n) {
    const int cx = n % 2 ? int(random() % 2001) - 800 : int(random()) / 2;
    const int cy = n % 4 < 2 ? int(random() % 1601) - 650 : int(random()) / 2;
    const std::int64_t far_x = std::max<std::int64_t>(cx, V_WIDTH - 1 - std::int64_t(cx));
    const std::int64_t far_y = std::max<std::int64_t>(cy, V_HEIGHT - 1 - std::int64_t(cy));
    const std::int64_t r = root_floor(far_x * far_x + far_y * far_y) + 1; // r² > D
    if (r > INT_MAX) continue;
    check(cx, cy, int(r), pattern++);
    check(cx, cy, int(r) + 1, pattern++);
  }
  // Outlines that pass just beside the display's nearest corner, from a centre off a corner
  // of the display: radii one below, at and one above that corner's distance, rounded down.
  for (int n = 0; n < 200; ++n) {
    const std::int64_t dx = random() % (n < 100 ? 2000 : 1u << 30) + 1;
    const std::int64_t dy = random() % (n < 100 ? 2000 : 1u << 30) + 1;
    const int cx = int(n % 2 ? -dx : V_WIDTH - 1 + dx),
              cy = int(n / 2 % 2 ? -dy : V_HEIGHT - 1 + dy);
    const std::int64_t r = root_floor(dx * dx + dy * dy); // r² <= D < (r + 1)²
    for (const std::int64_t radius : {r - 1, r, r + 1})
      if (radius <= INT_MAX) check(cx, cy, int(radius), pattern++);
  }
  // At 400 × 300 the corner (399, 299) is the outline pixel (b(299), 299) of radius 499 around
  // (0, 0), and 399² + 299² lies between 499² - 499 and 499².
  if (V_WIDTH == 400 && V_HEIGHT == 300) {
    clear_bit_buffer();
    draw_circle(0, 0, 499, true);
    EXPECT_TRUE(get_pixel(399, 299));
  }
  // Two to check by eye: a radius-2^30 arc whose top crosses the display, and the same circle
  // just below its lowest row.
  clear_bit_buffer();
  draw_circle(V_WIDTH / 2, V_HEIGHT / 2 + (1 << 30), 1 << 30, true);
  EXPECT_EQ(lit_count(), V_WIDTH);
  EXPECT_EQ(lit_bounds().top, V_HEIGHT / 2);
  EXPECT_EQ(lit_bounds().bottom, V_HEIGHT / 2);
  clear_bit_buffer();
  fill_circle(V_WIDTH / 2, V_HEIGHT + (1 << 30), 1 << 30, true);
  EXPECT_EQ(lit_count(), 0);
}

// A fill whose top and bottom display rows cross the display is the whole display at once:
// radii around the farthest corner's distance, from centres on and off the display, so that the
// display's corner rows just cross it, just fail to, or only one of them does.
TEST_F(Circle, FillsJustCoveringTheDisplayOrNot) {
  const int w = V_WIDTH, h = V_HEIGHT; // at 400 × 300: (200, 150), (399, 299), (57, 211), …
  const int centres[][2] = {{w / 2, h / 2}, {0, 0},         {w - 1, h - 1},
                            {-3, h / 2},    {w / 2, h + 5}, {w / 7, h * 7 / 10},
                            {w + 10, -8},   {-1000, h / 2}, {w / 2, -2000}};
  std::uint32_t pattern = 0;
  for (const auto &centre : centres) {
    const std::int64_t cx = centre[0], cy = centre[1];
    const std::int64_t far_x = std::max<std::int64_t>(cx, V_WIDTH - 1 - cx);
    const std::int64_t far_y = std::max<std::int64_t>(cy, V_HEIGHT - 1 - cy);
    const std::int64_t r = root_floor(far_x * far_x + far_y * far_y);
    for (std::int64_t radius = r - 4; radius <= r + 4; ++radius) {
      const bool on = ++pattern % 2;
      ASSERT_EQ(drawn_over(pattern, [&] { fill_circle(int(cx), int(cy), int(radius), on); }),
                drawn_over(pattern, [&] { closed_form_fill(cx, cy, radius, on); }))
          << "fill_circle(" << cx << ", " << cy << ", " << radius << ", " << on << ")";
    }
  }
  // From the centre, one past the corners' distance (250 at 400 × 300).
  const std::int64_t corner =
      root_floor(std::int64_t(w / 2) * (w / 2) + std::int64_t(h / 2) * (h / 2));
  clear_bit_buffer();
  fill_circle(w / 2, h / 2, int(corner) + 1, true);
  EXPECT_EQ(lit_count(), V_WIDTH * V_HEIGHT);
}

// The fill's row width from one root against the full row (steep pixel and flat run): every
// offset of every radius up to 1500, walked in order as the fill walks them, and runs of rows
// of huge radii around the turn of the arc and at its rim.
TEST_F(Circle, WidestOffsetFromOneRootMatchesTheWholeRow) {
  for (std::int64_t r = 0; r <= 1500; ++r) {
    arc_roots roots = {0, 0, 0};
    for (std::int64_t t = 0; t <= r; ++t)
      ASSERT_EQ(widest_offset_at(r, t, roots), widest_offset(arc_row_at(r, t)))
          << "radius " << r << ", offset " << t;
  }
  for (const std::int64_t r : {std::int64_t(1) << 30, std::int64_t(INT_MAX), std::int64_t(46341)})
    for (const std::int64_t from : {std::int64_t(0), r * 7071 / 10000 - 500, r - 1000}) {
      arc_roots roots = {0, 0, 0};
      for (std::int64_t t = from; t <= std::min(r, from + 1000); ++t)
        ASSERT_EQ(widest_offset_at(r, t, roots), widest_offset(arc_row_at(r, t)))
            << "radius " << r << ", offset " << t;
    }
}

// A circle whose box leaves the display checks its pixels only until b has fallen to the
// nearest of the centre's distances to the display's edges, then walks the rest unchecked, in
// two halves of the octants with their rows and columns carried. Boxes past each edge and
// corner by every amount from one pixel to the whole radius, so that the walk changes over at
// every b, and boxes that just fit: exactly the pixels of the definition.
TEST_F(Circle, WalkChecksUntilTheBoxComesWithinTheDisplay) {
  std::uint32_t n = 0;
  const int radii[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 37, 60};
  for (const int r : radii) {
    if (2 * r + 1 > std::min(V_WIDTH, V_HEIGHT)) continue;
    for (int past = -1; past <= r; ++past)
      for (int side = 0; side < 8; ++side) {
        // The box past the left, right, top or bottom edge by past pixels, or past a corner.
        int cx = V_WIDTH / 2, cy = V_HEIGHT / 2;
        if (side == 0 || side >= 4) cx = r - past;
        if (side == 1) cx = V_WIDTH - 1 - r + past;
        if (side == 2 || side == 4 || side == 5) cy = r - past;
        if (side == 3 || side >= 6) cy = V_HEIGHT - 1 - r + past;
        if (side == 5 || side == 7) cx = V_WIDTH - 1 - r + past;
        const bool on = ++n % 2;
        ASSERT_EQ(drawn_over(n, [&] { draw_circle(cx, cy, r, on); }),
                  drawn_over(n, [&] { reference_circle(cx, cy, r, on); }))
            << "draw_circle(" << cx << ", " << cy << ", " << r << ", " << on << ")";
      }
  }
}
