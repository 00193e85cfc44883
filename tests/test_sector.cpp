#include "draw/circle.h"
#include "plane_picture.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using Sector = DarkPlane;

namespace {

struct vec {
  std::int64_t x, y;
};

// D(d) computed in double precision, as the angle's definition reads.
vec direction(std::int64_t angle) {
  const double d = double((angle % 360 + 360) % 360) * 3.14159265358979323846 / 180;
  return {std::llround(65536 * std::cos(d)), std::llround(65536 * std::sin(d))};
}

// The sector's two directions and size, as the definition reads them.
struct sector_definition {
  vec d0, d1;
  std::int64_t size;
};

sector_definition sector_of(int start, int sweep) {
  const std::int64_t first = sweep >= 0 ? start : std::int64_t(start) + sweep;
  const std::int64_t last = sweep >= 0 ? std::int64_t(start) + sweep : start;
  return {direction(first), direction(last), std::abs(std::int64_t(sweep))};
}

bool in_sector(std::int64_t u, std::int64_t v, const sector_definition &s) {
  if (s.size >= 360) return true;
  const vec d0 = s.d0, d1 = s.d1;
  const std::int64_t c0 = d0.x * v - d0.y * u, c1 = u * d1.y - v * d1.x;
  if (s.size == 0) return c0 == 0 && d0.x * u + d0.y * v >= 0;
  if (s.size < 180) return c0 >= 0 && c1 >= 0;
  if (s.size == 180) return c0 >= 0;
  return c0 >= 0 || c1 >= 0;
}

// The display pixels that a draw lights on a dark plane.
template <typename Draw> std::vector<bool> pixels_of(Draw draw) {
  clear_bit_buffer();
  draw();
  std::vector<bool> lit(V_WIDTH * V_HEIGHT);
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < V_WIDTH; ++x) lit[y * V_WIDTH + x] = get_pixel(x, y);
  return lit;
}

// The pixels of a shape (a mask) whose offset from (cx, cy) lies in the sector, set to on.
void apply_in_sector(const std::vector<bool> &shape, int cx, int cy, int start, int sweep,
                     bool on) {
  const sector_definition s = sector_of(start, sweep);
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < V_WIDTH; ++x)
      if (shape[y * V_WIDTH + x] && in_sector(std::int64_t(x) - cx, std::int64_t(y) - cy, s))
        set_pixel(x, y, on);
}

// The three functions against their definitions: draw_circle's or fill_circle's pixels (the
// ring: the outer fill less the inner one) cut to the sector.
void check_all(int cx, int cy, int r_inner, int r, int start, int sweep, std::uint32_t pattern) {
  const bool on = pattern % 2;
  const std::vector<bool> outline = pixels_of([&] { draw_circle(cx, cy, r, true); });
  const std::vector<bool> disc = pixels_of([&] { fill_circle(cx, cy, r, true); });
  std::vector<bool> band = disc;
  if (r_inner > 0) {
    const std::vector<bool> hole = pixels_of([&] { fill_circle(cx, cy, r_inner - 1, true); });
    for (std::size_t i = 0; i < band.size(); ++i) band[i] = band[i] && !hole[i];
  }
  const auto trace = [&](const char *name) {
    return testing::Message() << name << "(" << cx << ", " << cy << ", " << r_inner << "/" << r
                              << ", " << start << ", " << sweep << ", " << on << ")";
  };
  ASSERT_EQ(drawn_over(pattern, [&] { draw_arc(cx, cy, r, start, sweep, on); }),
            drawn_over(pattern, [&] { apply_in_sector(outline, cx, cy, start, sweep, on); }))
      << trace("draw_arc");
  ASSERT_EQ(drawn_over(pattern, [&] { fill_sector(cx, cy, r, start, sweep, on); }),
            drawn_over(pattern, [&] { apply_in_sector(disc, cx, cy, start, sweep, on); }))
      << trace("fill_sector");
  ASSERT_EQ(drawn_over(pattern, [&] { fill_ring(cx, cy, r_inner, r, start, sweep, on); }),
            drawn_over(pattern, [&] { apply_in_sector(band, cx, cy, start, sweep, on); }))
      << trace("fill_ring");
}

int random_angle(std::mt19937 &random) {
  static const int special[] = {0,   1,    45,   89,   90,      179,     180,
                                181, 270,  359,  360,  361,     720,     -1,
                                -90, -180, -359, -360, INT_MAX, INT_MIN, INT_MAX - 1};
  if (random() % 3 == 0) return special[random() % (sizeof special / sizeof *special)];
  return random() % 2 ? int(random() % 1441) - 720 : int(random());
}

} // namespace

TEST_F(Sector, QuarterArcFromThreeToSixOClock) {
  draw_arc(1, 1, 8, 0, 90, true);
  EXPECT_EQ(plane_picture(0, 0, 11, 11), R"(
...........
.........#.
.........#.
.........#.
........#..
........#..
.......#...
......#....
....##.....
.###.......
...........
)");
}

TEST_F(Sector, ThreeQuarterSlice) {
  fill_sector(8, 8, 8, 0, 270, true); // all but the upper right quarter
  EXPECT_EQ(plane_picture(0, 0, 17, 17), R"(
......###........
....#####........
...######........
..#######........
.########........
.########........
#########........
#########........
#################
#################
#################
.###############.
.###############.
..#############..
...###########...
....#########....
......#####......
)");
}

TEST_F(Sector, RingBand) {
  fill_ring(8, 8, 5, 8, 180, 180, true); // the upper half of a band four pixels wide
  EXPECT_EQ(plane_picture(0, 0, 17, 10), R"(
......#####......
....#########....
...###########...
..#############..
.######...######.
.####.......####.
#####.......#####
####.........####
####.........####
.................
)");
}

// Whole circles, rays, negative sweeps and the angle's wrap-around.
TEST_F(Sector, SweepsOfEveryKind) {
  const struct {
    int start, sweep, lit; // the lit count of fill_sector(cx, cy, 20, …) at the display's centre
  } cases[] = {
      {0, 360, 0}, {123, -400, 0}, {0, 0, 21},     {90, 0, 21},
      {45, 0, 15}, {0, 180, 0},    {180, -180, 0},
  };
  const int cx = V_WIDTH / 2, cy = V_HEIGHT / 2;
  fill_circle(cx, cy, 20, true);
  const int whole = lit_count();
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " sweeping " << c.sweep);
    clear_bit_buffer();
    fill_sector(cx, cy, 20, c.start, c.sweep, true);
    if (c.sweep == 0)
      EXPECT_EQ(lit_count(), c.lit);
    else if (c.sweep >= 360 || c.sweep <= -360)
      EXPECT_EQ(lit_count(), whole);
    else // a half, with its diameter
      EXPECT_EQ(lit_count(), (whole + 41) / 2);
  }
  // Angles are taken modulo 360, and a negative sweep is the same sector run backwards.
  const auto slice = [&](int start, int sweep) {
    return drawn_over(1, [&] { fill_sector(cx, cy, 40, start, sweep, true); });
  };
  EXPECT_EQ(slice(30, 100), slice(390, 100));
  EXPECT_EQ(slice(30, 100), slice(130, -100));
  EXPECT_EQ(slice(30, 100), slice(-330, 100));
  EXPECT_EQ(slice(INT_MAX, 10), slice(INT_MAX % 360, 10));
  EXPECT_NE(slice(30, 100), slice(30, 101));
}

TEST_F(Sector, MatchesTheDefinition) {
  std::mt19937 random(43);
  for (int n = 0; n < 500; ++n) {
    const int cx = random_coordinate(random, V_WIDTH, 1000, 20, 60),
              cy = random_coordinate(random, V_HEIGHT, 1000, 20, 60);
    const int r = n % 2 ? int(random() % 30) - 1 : int(random() % 300);
    const int r_inner = int(random() % (r + 3)) - 1;
    check_all(cx, cy, r_inner, r, random_angle(random), random_angle(random), n);
  }
}

TEST_F(Sector, ExtremeArgumentsMatchTheDefinition) {
  std::mt19937 random(47);
  const int centres[] = {INT_MIN, 0, 200, 399, INT_MAX};
  const int radii[] = {INT_MIN, 0, 1 << 30, INT_MAX};
  std::uint32_t pattern = 0;
  for (const int cx : centres)
    for (const int cy : {INT_MIN, 150, INT_MAX})
      for (const int r : radii)
        for (const int r_inner : {INT_MIN, 1, r / 2, r, INT_MAX})
          check_all(cx, cy, r_inner, r, random_angle(random), random_angle(random), pattern++);
  // Huge rings whose band crosses the display.
  for (int n = 0; n < 40; ++n) {
    const int r = int(random() % (1u << 31));
    const int cx = 200 + (n % 2 ? r : -r) - int(random() % 200), cy = int(random() % 300);
    const int r_inner = r - int(random() % 400);
    check_all(cx, cy, r_inner, r, random_angle(random), random_angle(random), pattern++);
  }
}

// Sectors and rings that cover the display, or miss it by a pixel at a side or a corner: the
// outer rim by the display's farthest corner, the hole's rim by its nearest pixel, the
// sector's edges (level, upright and slanted, of half-planes, wedges and reflex sectors) by a
// corner, each nudged by a pixel either way. Both outcomes occur, and every one is the
// definition.
TEST_F(Sector, CoveringOrJustNotCoveringTheDisplay) {
  int covered = 0, uncovered = 0;
  std::uint32_t pattern = 0;
  const auto check = [&](std::int64_t cx, std::int64_t cy, int r_inner, int r, int start,
                         int sweep) {
    for (int nx = -1; nx <= 1; ++nx)
      for (int ny = -1; ny <= 1; ++ny) {
        const std::int64_t x = cx + nx, y = cy + ny;
        if (x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX) continue;
        check_all(int(x), int(y), r_inner, r, start, sweep, pattern++);
        clear_bit_buffer();
        fill_ring(int(x), int(y), r_inner, r, start, sweep, true);
        (lit_count() == V_WIDTH * V_HEIGHT ? covered : uncovered) += 1;
      }
  };
  const std::int64_t corners[4][2] = {
      {0, 0}, {V_WIDTH - 1, 0}, {0, V_HEIGHT - 1}, {V_WIDTH - 1, V_HEIGHT - 1}};
  // The outer rim through the farthest corner, whole circles and the half towards the display.
  for (const int r : {260, 330, 1000, 1 << 20, INT_MAX})
    for (const auto &corner : corners) {
      const double fb = std::max(150.0, 0.6 * r), fa = std::sqrt(double(r) * r - fb * fb);
      const std::int64_t cx = corner[0] == 0 ? std::int64_t(fa) : V_WIDTH - 1 - std::int64_t(fa);
      const std::int64_t cy = corner[1] == 0 ? std::int64_t(fb) : V_HEIGHT - 1 - std::int64_t(fb);
      check(cx, cy, 0, r, 0, 360);
      check(cx, cy, -5, r, corner[1] == 0 ? 180 : 0, 180); // y <= cy, or y >= cy
    }
  // The hole's rim by the nearest side or corner of the display, far off to the left.
  for (const std::int64_t d : {1000, 1 << 20, 1 << 30}) {
    for (const int k : {-1, 0, 1, 2}) {
      check(-d, 150, int(d) + k, INT_MAX, 0, 360);
      check(-d, 150, int(d) + k, INT_MAX, 270, 180); // u >= 0
      const double diagonal = std::sqrt(2.0) * double(d);
      check(-d, -d, int(diagonal) + k, INT_MAX, 0, 360);
    }
  }
  // Level and upright edges at a corner: quarter wedges pointing into the display from each
  // corner, and the half-planes of each side.
  const int into[4] = {0, 90, 270, 180}; // the quarter from each corner into the display
  for (int c = 0; c < 4; ++c) {
    check(corners[c][0], corners[c][1], 0, INT_MAX, into[c], 90);
    check(corners[c][0], corners[c][1], 0, INT_MAX, into[c] + 90, -90);
    check(corners[c][0], corners[c][1], -1, INT_MAX, into[c] - 90, 270); // reflex
  }
  check(0, 0, 0, INT_MAX, 270, 180);            // x >= cx
  check(V_WIDTH - 1, 0, 0, INT_MAX, 90, 180);   // x <= cx
  check(0, 0, 0, INT_MAX, 0, 180);              // y >= cy
  check(0, V_HEIGHT - 1, 0, INT_MAX, 180, 180); // y <= cy
  // Slanted edges through a corner from far along them, and narrow wedges from far off whose
  // edges pass by the display's corners.
  for (const int a : {30, 45, 120, 200, 333})
    for (const auto &corner : corners)
      for (const double t : {500.0, 1e8}) {
        const double angle = a * 3.14159265358979323846 / 180;
        const std::int64_t cx = corner[0] - std::llround(t * std::cos(angle));
        const std::int64_t cy = corner[1] - std::llround(t * std::sin(angle));
        check(cx, cy, 0, INT_MAX, a, 180);
        check(cx, cy, 0, INT_MAX, a, -180);
      }
  for (const int a : {0, 37, 90, 225})
    for (const double t : {1300.0, 1450.0, 1600.0, 1800.0, 1e6}) {
      const double angle = a * 3.14159265358979323846 / 180;
      const std::int64_t cx = 200 - std::llround(t * std::cos(angle));
      const std::int64_t cy = 150 - std::llround(t * std::sin(angle));
      check(cx, cy, 0, INT_MAX, a - 10, 20);
      check(cx, cy, 0, INT_MAX, a + 10, -20);
    }
  EXPECT_GT(covered, 50);
  EXPECT_GT(uncovered, 50);
}
