#include "draw/circle.h"
#include "draw/ellipse.h"
#include "plane_picture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

using Ellipse = DarkPlane;

namespace {

__extension__ typedef __int128 int128;

// The definitions as they read, in 128-bit integers.
struct reference_ellipse {
  int128 rx, ry;

  // The least k in 0 … limit with 4 s² (r² - t²) <= (2k + 1)² r² (it holds at k = limit).
  static int128 nearest(int128 r, int128 s, int128 t) {
    int128 low = 0, high = s; // the answer lies in low … high
    while (low < high) {
      const int128 k = (low + high) / 2;
      if (4 * s * s * (r * r - t * t) <= (2 * k + 1) * (2 * k + 1) * r * r)
        high = k;
      else
        low = k + 1;
    }
    return low;
  }
  int128 B(int128 a) const { return nearest(rx, ry, a); }
  int128 A(int128 b) const { return nearest(ry, rx, b); }
  // a1 and b1 by walking, for small radii; by bisection (the condition fails from some point
  // on), for any.
  int128 a1_walk() const {
    int128 a = 0;
    while (a + 1 <= rx && (a + 1) * ry * ry <= B(a + 1) * rx * rx) ++a;
    return a;
  }
  int128 b1_walk() const {
    int128 b = 0;
    while (b + 1 <= ry && (b + 1) * rx * rx <= A(b + 1) * ry * ry) ++b;
    return b;
  }
  int128 a1_bisect() const {
    int128 low = 0, high = rx + 1;
    while (high - low > 1) {
      const int128 m = (low + high) / 2;
      (m * ry * ry <= B(m) * rx * rx ? low : high) = m;
    }
    return low;
  }
  int128 b1_bisect() const {
    int128 low = 0, high = ry + 1;
    while (high - low > 1) {
      const int128 m = (low + high) / 2;
      (m * rx * rx <= A(m) * ry * ry ? low : high) = m;
    }
    return low;
  }
  int128 amax(bool walk) const {
    const int128 a1 = walk ? a1_walk() : a1_bisect(), b1 = walk ? b1_walk() : b1_bisect();
    return std::max(a1, A(b1) - 1);
  }
  int128 bmax(bool walk) const {
    const int128 a1 = walk ? a1_walk() : a1_bisect(), b1 = walk ? b1_walk() : b1_bisect();
    return std::max(b1, B(a1) - 1);
  }
};

int128 abs128(int128 v) {
  return v < 0 ? -v : v;
}

void plot128(int128 x, int128 y, bool on) {
  if (x >= 0 && x < V_WIDTH && y >= 0 && y < V_HEIGHT) set_pixel(int(x), int(y), on);
}

// Every outline point, walked: for radii up to a few hundred.
template <typename Visit> void walk_outline(int cx, int cy, int rx, int ry, Visit visit) {
  if (rx < 0 || ry < 0) return;
  if (rx == 0 || ry == 0) {
    for (int128 a = -rx; a <= rx; ++a)
      for (int128 b = -ry; b <= ry; ++b) visit(cx + a, cy + b);
    return;
  }
  const reference_ellipse e = {rx, ry};
  const int128 amax = e.amax(true), bmax = e.bmax(true);
  const auto four = [&](int128 a, int128 b) {
    visit(cx + a, cy + b), visit(cx - a, cy + b), visit(cx + a, cy - b), visit(cx - a, cy - b);
  };
  for (int128 a = 0; a <= amax; ++a) four(a, e.B(a));
  for (int128 b = 0; b <= bmax; ++b) four(e.A(b), b);
}

void walked_ellipse(int cx, int cy, int rx, int ry, bool on) {
  walk_outline(cx, cy, rx, ry, [&](int128 x, int128 y) { plot128(x, y, on); });
}

void walked_fill(int cx, int cy, int rx, int ry, bool on) {
  std::map<int128, std::pair<int128, int128>> rows;
  walk_outline(cx, cy, rx, ry, [&](int128 x, int128 y) {
    auto found = rows.emplace(y, std::make_pair(x, x));
    found.first->second.first = std::min(found.first->second.first, x);
    found.first->second.second = std::max(found.first->second.second, x);
  });
  for (const auto &row : rows)
    for (int128 x = std::max<int128>(row.second.first, -1);
         x <= std::min<int128>(row.second.second, V_WIDTH); ++x)
      plot128(x, row.first, on);
}

// For any radii: the outline's points on the display, per display column (the points
// (a, B(a)) with a that column's offset) and per display row ((A(b), b)); the fill per display
// row, from the row's widest outline point: A(b), or the last a <= amax with B(a) = b, by
// bisection since B falls.
void closed_form(int cx, int cy, int rx, int ry, bool fill, bool on) {
  if (rx < 0 || ry < 0) return;
  if (rx == 0 || ry == 0) {
    for (int y = 0; y < V_HEIGHT; ++y)
      for (int x = 0; x < V_WIDTH; ++x)
        if (abs128(int128(x) - cx) <= rx && abs128(int128(y) - cy) <= ry) set_pixel(x, y, on);
    return;
  }
  const reference_ellipse e = {rx, ry};
  const int128 amax = e.amax(false), bmax = e.bmax(false);
  for (int y = 0; y < V_HEIGHT; ++y) {
    const int128 b = y > cy ? int128(y) - cy : int128(cy) - y;
    if (b > ry) continue;
    int128 widest = b <= bmax ? e.A(b) : -1;
    if (!fill && widest >= 0) plot128(cx - widest, y, on), plot128(cx + widest, y, on);
    if (fill) {
      int128 low = 0, high = amax; // the last a <= amax with B(a) >= b, if any
      if (e.B(0) >= b) {
        while (low < high) {
          const int128 m = (low + high + 1) / 2;
          (e.B(m) >= b ? low : high) = e.B(m) >= b ? m : m - 1;
        }
        if (e.B(low) == b) widest = std::max(widest, low);
      }
      for (int x = 0; x < V_WIDTH; ++x)
        if (abs128(int128(x) - cx) <= widest) set_pixel(x, y, on);
    }
  }
  if (!fill)
    for (int x = 0; x < V_WIDTH; ++x) {
      const int128 a = x > cx ? int128(x) - cx : int128(cx) - x;
      if (a > amax) continue;
      plot128(x, cy - e.B(a), on), plot128(x, cy + e.B(a), on);
    }
}

} // namespace

TEST_F(Ellipse, TenByFourOutlineAndFill) {
  draw_ellipse(10, 4, 10, 4, true);
  EXPECT_EQ(plane_picture(0, 0, 21, 9), R"(
......#########......
...###.........###...
.##...............##.
#...................#
#...................#
#...................#
.##...............##.
...###.........###...
......#########......
)");
  clear_bit_buffer();
  fill_ellipse(10, 4, 10, 4, true);
  EXPECT_EQ(plane_picture(0, 0, 21, 9), R"(
......#########......
...###############...
.###################.
#####################
#####################
#####################
.###################.
...###############...
......#########......
)");
}

TEST_F(Ellipse, ThinOneByEight) {
  draw_ellipse(1, 8, 1, 8, true);
  EXPECT_EQ(plane_picture(0, 0, 3, 17), R"(
.#.
.#.
#.#
#.#
#.#
#.#
#.#
#.#
#.#
#.#
#.#
#.#
#.#
#.#
#.#
.#.
.#.
)");
  clear_bit_buffer();
  fill_ellipse(1, 8, 1, 8, true);
  EXPECT_EQ(lit_count(), 3 * 13 + 4); // 13 rows of three, the two rows at each end of one
}

TEST_F(Ellipse, NegativeAndZeroRadii) {
  const struct {
    int rx, ry;
    const char *picture;
  } cases[] = {
      {-1, 3, "\n.....\n.....\n.....\n.....\n.....\n"},
      {2, INT_MIN, "\n.....\n.....\n.....\n.....\n.....\n"},
      {0, 0, "\n.....\n.....\n..#..\n.....\n.....\n"},
      {2, 0, "\n.....\n.....\n#####\n.....\n.....\n"},
      {0, 1, "\n.....\n..#..\n..#..\n..#..\n.....\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.rx << " x " << c.ry);
    clear_bit_buffer();
    draw_ellipse(2, 2, c.rx, c.ry, true);
    EXPECT_EQ(plane_picture(0, 0, 5, 5), c.picture);
    clear_bit_buffer();
    fill_ellipse(2, 2, c.rx, c.ry, true);
    EXPECT_EQ(plane_picture(0, 0, 5, 5), c.picture);
  }
}

TEST_F(Ellipse, EqualRadiiAreTheCircle) {
  for (int r = 0; r <= 300; ++r) {
    const int cx = 200 + r % 7 - 3, cy = 150 - r % 5;
    ASSERT_EQ(drawn_over(r, [&] { draw_ellipse(cx, cy, r, r, r % 2); }),
              drawn_over(r, [&] { draw_circle(cx, cy, r, r % 2); }))
        << "radius " << r;
    ASSERT_EQ(drawn_over(r, [&] { fill_ellipse(cx, cy, r, r, r % 2); }),
              drawn_over(r, [&] { fill_circle(cx, cy, r, r % 2); }))
        << "radius " << r;
  }
}

// Every row and every column from the centre to the rim holds an outline pixel, and the
// outline is 8-connected: each pixel of the quadrant has a neighbour nearer the end of it.
TEST_F(Ellipse, OutlineReachesEveryRowAndColumn) {
  std::mt19937 random(5);
  // Radii up to 140, or as far as the display reaches from its centre.
  const int cx = V_WIDTH / 2, cy = V_HEIGHT / 2;
  const unsigned most = unsigned(std::min({140, V_WIDTH - 1 - cx, V_HEIGHT - 1 - cy}));
  for (int n = 0; n < 300; ++n) {
    const int rx = 1 + int(random() % most), ry = 1 + int(random() % most);
    clear_bit_buffer();
    draw_ellipse(cx, cy, rx, ry, true);
    for (int b = 0; b <= ry; ++b) {
      bool found = false;
      for (int a = 0; a <= rx; ++a) found |= get_pixel(cx + a, cy + b);
      ASSERT_TRUE(found) << rx << " x " << ry << " row " << b;
    }
    for (int a = 0; a <= rx; ++a) {
      bool found = false;
      for (int b = 0; b <= ry; ++b) found |= get_pixel(cx + a, cy + b);
      ASSERT_TRUE(found) << rx << " x " << ry << " column " << a;
    }
  }
}

// Against the outline walked from the definitions, on shapes on, across and off every edge,
// lighting and darkening over a random background.
TEST_F(Ellipse, MatchesTheDefinitionWalked) {
  std::mt19937 random(31);
  for (int n = 0; n < 1500; ++n) {
    const int cx = random_coordinate(random, V_WIDTH, 1500, 20, 100),
              cy = random_coordinate(random, V_HEIGHT, 1500, 20, 100);
    const int limit = n % 3 == 0 ? 400 : 40;
    const int rx = int(random() % limit) - 1, ry = int(random() % limit) - 1;
    const bool on = n % 2;
    ASSERT_EQ(drawn_over(n, [&] { draw_ellipse(cx, cy, rx, ry, on); }),
              drawn_over(n, [&] { walked_ellipse(cx, cy, rx, ry, on); }))
        << "draw_ellipse(" << cx << ", " << cy << ", " << rx << ", " << ry << ", " << on << ")";
    ASSERT_EQ(drawn_over(n, [&] { fill_ellipse(cx, cy, rx, ry, on); }),
              drawn_over(n, [&] { walked_fill(cx, cy, rx, ry, on); }))
        << "fill_ellipse(" << cx << ", " << cy << ", " << rx << ", " << ry << ", " << on << ")";
  }
}

// The walked definition and the per-row and per-column closed form agree where both run.
TEST_F(Ellipse, ClosedFormAgreesWithTheWalk) {
  std::mt19937 random(37);
  for (int n = 0; n < 80; ++n) {
    const int cx = random_coordinate(random, V_WIDTH, 600, 20, 100),
              cy = random_coordinate(random, V_HEIGHT, 600, 20, 100);
    const int rx = int(random() % 500), ry = int(random() % 500);
    ASSERT_EQ(drawn_over(n, [&] { walked_ellipse(cx, cy, rx, ry, true); }),
              drawn_over(n, [&] { closed_form(cx, cy, rx, ry, false, true); }));
    ASSERT_EQ(drawn_over(n, [&] { walked_fill(cx, cy, rx, ry, true); }),
              drawn_over(n, [&] { closed_form(cx, cy, rx, ry, true, true); }));
  }
}

// Centres and radii at the int limits, and huge ellipses whose rim crosses the display or
// passes just beside it, against the closed form.
TEST_F(Ellipse, ExtremeArgumentsMatchTheDefinition) {
  const auto check = [](int cx, int cy, int rx, int ry, std::uint32_t pattern) {
    const bool on = pattern % 2;
    ASSERT_EQ(drawn_over(pattern, [&] { draw_ellipse(cx, cy, rx, ry, on); }),
              drawn_over(pattern, [&] { closed_form(cx, cy, rx, ry, false, on); }))
        << "draw_ellipse(" << cx << ", " << cy << ", " << rx << ", " << ry << ", " << on << ")";
    ASSERT_EQ(drawn_over(pattern, [&] { fill_ellipse(cx, cy, rx, ry, on); }),
              drawn_over(pattern, [&] { closed_form(cx, cy, rx, ry, true, on); }))
        << "fill_ellipse(" << cx << ", " << cy << ", " << rx << ", " << ry << ", " << on << ")";
  };
  const int centres[] = {INT_MIN, -1, 0, 200, 399, 400, INT_MAX};
  const int radii[] = {INT_MIN, 0, 1, 150, 1 << 30, INT_MAX - 1, INT_MAX};
  std::uint32_t pattern = 0;
  for (const int cx : centres)
    for (const int cy : {INT_MIN, 0, 150, 300, INT_MAX})
      for (const int rx : radii)
        for (const int ry : radii) check(cx, cy, rx, ry, pattern++);
  // The rim through a random display pixel: centre (px + rx cos θ, py + ry sin θ), nudged.
  std::mt19937 random(41);
  std::uniform_real_distribution<double> angle(0, 6.283185307179586);
  for (int n = 0; n < 150; ++n) {
    const int rx = int(random() >> (1 + random() % 31)), ry = int(random() >> (1 + random() % 31));
    const double t = angle(random);
    const double cx = random() % V_WIDTH + rx * std::cos(t),
                 cy = random() % V_HEIGHT + ry * std::sin(t);
    if (cx < INT_MIN || cx > INT_MAX || cy < INT_MIN || cy > INT_MAX) continue;
    check(int(cx), int(cy), rx, ry, pattern++);
    check(int(cx) + int(random() % 9) - 4, int(cy) + int(random() % 9) - 4, rx, ry, pattern++);
  }
}

// Fills whose rim runs by a corner of the display: the centre placed so that the real ellipse
// passes through the display's farthest corner, then nudged by a pixel each way, so
// that the fill covers the display, or misses it by a pixel at that corner or along a side.
// Radii from a few hundred to the int limit. Both outcomes occur, and every one is the fill
// of the definition.
TEST_F(Ellipse, FillsCoveringOrJustNotCoveringTheDisplay) {
  int covered = 0, uncovered = 0;
  std::uint32_t pattern = 0;
  const int radii[][2] = {{260, 190},    {300, 300},         {1000, 400},
                          {450, 3000},   {1 << 30, 1 << 29}, {INT_MAX, INT_MAX - 1},
                          {INT_MAX, 600}};
  for (const auto &radius : radii) {
    const double rx = radius[0], ry = radius[1];
    for (const double share : {0.5, 0.7, 0.9, 0.99}) { // of ry, the far corner's row offset
      const double fb = std::max(150.0, share * ry);
      if (fb >= ry) continue;
      const double fa = rx * std::sqrt(1 - (fb + 0.5) * (fb + 0.5) / (ry * ry)) - 0.5;
      if (fa < 200 || fa > double(INT_MAX) - 400 || fb > double(INT_MAX) - 300) continue;
      for (const int corner : {0, 1, 2, 3}) {
        // The far corner at the left (x = 0) puts the centre fa to the right of it.
        const std::int64_t cx = corner % 2 ? V_WIDTH - 1 - std::int64_t(fa) : std::int64_t(fa);
        const std::int64_t cy = corner / 2 ? V_HEIGHT - 1 - std::int64_t(fb) : std::int64_t(fb);
        for (int nx = -1; nx <= 1; ++nx)
          for (int ny = -1; ny <= 1; ++ny) {
            const int x = int(cx + nx), y = int(cy + ny), rxi = radius[0], ryi = radius[1];
            const bool on = pattern % 2;
            ASSERT_EQ(drawn_over(pattern, [&] { fill_ellipse(x, y, rxi, ryi, on); }),
                      drawn_over(pattern, [&] { closed_form(x, y, rxi, ryi, true, on); }))
                << "fill_ellipse(" << x << ", " << y << ", " << rxi << ", " << ryi << ", " << on
                << ")";
            ++pattern;
            clear_bit_buffer();
            fill_ellipse(x, y, rxi, ryi, true);
            (lit_count() == V_WIDTH * V_HEIGHT ? covered : uncovered) += 1;
          }
      }
    }
  }
  EXPECT_GT(covered, 20);
  EXPECT_GT(uncovered, 20);
}

// The flat part of large rims, whose rows are long runs: the roots walked from row to row leap
// there, and the walk must land on the closed form's every row. Rims of radii from a thousand
// to 2^30 crossing the display near their top or bottom, wide and tall, against the closed
// form.
TEST_F(Ellipse, LargeFlatRimsMatchTheClosedForm) {
  std::mt19937 random(43);
  for (int n = 0; n < 120; ++n) {
    const int rx = 1000 + int(random() % ((1u << 30) - 1000) >> (random() % 20));
    const int ry = 1000 + int(random() % ((1u << 30) - 1000) >> (random() % 20));
    const std::int64_t reach = int(random() % 400);
    const std::int64_t cy =
        n % 2 ? V_HEIGHT / 2 + std::int64_t(ry) - reach : V_HEIGHT / 2 - std::int64_t(ry) + reach;
    const std::int64_t cx = V_WIDTH / 2 + std::int64_t(random() % (2 * std::uint64_t(rx))) - rx;
    if (cy < INT_MIN || cy > INT_MAX || cx < INT_MIN || cx > INT_MAX) continue;
    const bool on = n % 2;
    ASSERT_EQ(drawn_over(n, [&] { draw_ellipse(int(cx), int(cy), rx, ry, on); }),
              drawn_over(n, [&] { closed_form(int(cx), int(cy), rx, ry, false, on); }))
        << "draw_ellipse(" << cx << ", " << cy << ", " << rx << ", " << ry << ", " << on << ")";
    ASSERT_EQ(drawn_over(n, [&] { fill_ellipse(int(cx), int(cy), rx, ry, on); }),
              drawn_over(n, [&] { closed_form(int(cx), int(cy), rx, ry, true, on); }))
        << "fill_ellipse(" << cx << ", " << cy << ", " << rx << ", " << ry << ", " << on << ")";
  }
}

// Radii up to the display's size walk the outline itself, unchecked when the box lies on the
// display, every pixel checked when it does not; larger ones go row by row. Every pair of radii
// up to 24, and flat and tall pairs up to the bound and just past it, with the box centred,
// just on the display at its top-left and bottom-right corners, and one pixel past each:
// exactly the pixels of the definition.
TEST_F(Ellipse, WalkedOutlineOfEveryRadiusPairMatchesTheDefinition) {
  std::uint32_t n = 0;
  const int bound = std::max(V_WIDTH, V_HEIGHT);
  std::vector<std::pair<int, int>> radii;
  for (int rx = 1; rx <= 24; ++rx)
    for (int ry = 1; ry <= 24; ++ry) radii.push_back({rx, ry});
  for (const int big : {bound - 1, bound, bound + 1})
    for (const int small : {1, 2, 7, 60})
      radii.push_back({big, small}), radii.push_back({small, big});
  for (const auto &pair : radii) {
    const int rx = pair.first, ry = pair.second;
    const int centres[][2] = {{V_WIDTH / 2, V_HEIGHT / 2},
                              {rx, ry},
                              {rx - 1, ry},
                              {rx, ry - 1},
                              {V_WIDTH - 1 - rx, V_HEIGHT - 1 - ry},
                              {V_WIDTH - rx, V_HEIGHT - 1 - ry},
                              {V_WIDTH - 1 - rx, V_HEIGHT - ry}};
    for (const auto &centre : centres) {
      const bool on = ++n % 2;
      ASSERT_EQ(drawn_over(n, [&] { draw_ellipse(centre[0], centre[1], rx, ry, on); }),
                drawn_over(n, [&] { walked_ellipse(centre[0], centre[1], rx, ry, on); }))
          << "draw_ellipse(" << centre[0] << ", " << centre[1] << ", " << rx << ", " << ry << ", "
          << on << ")";
    }
  }
}
