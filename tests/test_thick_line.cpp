#include "draw/line.h"
#include "plane_picture.h"
#include "reference_walk.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>

using ThickLine = DarkPlane;

namespace {

__extension__ typedef __int128 int128;
__extension__ typedef unsigned __int128 uint128;

// floor(sqrt(n)) by bisection on the root, for any n below 2^128.
uint128 root(uint128 n) {
  uint128 low = 0, high = uint128(1) << 64; // low² <= n < high²
  while (high - low > 1) {
    const uint128 middle = (low + high) / 2;
    (middle * middle <= n ? low : high) = middle;
  }
  return low;
}

// Whether the pixel p lies in the capsule, by the three cases as they read; band is
// floor(w |d|), the same for every pixel.
bool in_capsule(int128 x0, int128 y0, int128 x1, int128 y1, int128 w, uint128 band, int128 px,
                int128 py) {
  const int128 dx = x1 - x0, dy = y1 - y0, qx = px - x0, qy = py - y0;
  const int128 dot = dx * qx + dy * qy, length2 = dx * dx + dy * dy;
  if (length2 == 0 || dot < 0) return 4 * (qx * qx + qy * qy) <= w * w;
  if (dot > length2) return 4 * ((px - x1) * (px - x1) + (py - y1) * (py - y1)) <= w * w;
  const int128 cross = dx * qy - dy * qx;
  const uint128 magnitude = uint128(cross < 0 ? -cross : cross);
  return 2 * magnitude <= band;
}

// draw_line's pixels plus every display pixel in the capsule's box that lies in the capsule.
void reference_thick(int x0, int y0, int x1, int y1, int width, bool on) {
  const auto line = [&] {
    if (std::abs(std::int64_t(x1) - x0) <= 20000 && std::abs(std::int64_t(y1) - y0) <= 20000)
      reference_walk(x0, y0, x1, y1, on);
    else
      draw_line(x0, y0, x1, y1, on);
  };
  if (width <= 1) return line();
  const int128 reach = width / 2, dx = int128(x1) - x0, dy = int128(y1) - y0;
  const uint128 band = root(uint128(int128(width) * width) * uint128(dx * dx + dy * dy));
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < V_WIDTH; ++x)
      if (x >= std::min(x0, x1) - reach && x <= std::max(x0, x1) + reach &&
          y >= std::min(y0, y1) - reach && y <= std::max(y0, y1) + reach &&
          in_capsule(x0, y0, x1, y1, width, band, x, y))
        set_pixel(x, y, on);
  line();
}

void check(int x0, int y0, int x1, int y1, int width, std::uint32_t pattern) {
  const bool on = pattern % 2;
  ASSERT_EQ(drawn_over(pattern, [&] { draw_thick_line(x0, y0, x1, y1, width, on); }),
            drawn_over(pattern, [&] { reference_thick(x0, y0, x1, y1, width, on); }))
      << "draw_thick_line(" << x0 << ", " << y0 << ", " << x1 << ", " << y1 << ", " << width << ", "
      << on << ")";
}

} // namespace

TEST_F(ThickLine, WidthFiveWithRoundCaps) {
  draw_thick_line(3, 3, 13, 7, 5, true);
  EXPECT_EQ(plane_picture(0, 0, 17, 11), R"(
.................
..###............
.#######.........
.#########.......
.############....
..#############..
....############.
.......#########.
.........#######.
............###..
.................
)");
}

TEST_F(ThickLine, WidthOneOrLessIsTheLine) {
  for (const int width : {INT_MIN, -1, 0, 1}) {
    EXPECT_EQ(drawn_over(3, [&] { draw_thick_line(-5, 7, 390, 200, width, true); }),
              drawn_over(3, [&] { draw_line(-5, 7, 390, 200, true); }));
  }
  // A point is the disc 4 |q|² <= width²: of width 2 the plus sign, of width 3 the 3 × 3
  // square (4 · 2 <= 9), of width 4 the diamond of radius 2.
  const struct {
    int width;
    const char *picture;
  } points[] = {
      {2, "\n.....\n..#..\n.###.\n..#..\n.....\n"},
      {3, "\n.....\n.###.\n.###.\n.###.\n.....\n"},
      {4, "\n..#..\n.###.\n#####\n.###.\n..#..\n"},
  };
  for (const auto &p : points) {
    clear_bit_buffer();
    draw_thick_line(5, 5, 5, 5, p.width, true);
    EXPECT_EQ(plane_picture(3, 3, 5, 5), p.picture) << "width " << p.width;
  }
}

TEST_F(ThickLine, MatchesTheDefinition) {
  std::mt19937 random(53);
  for (int n = 0; n < 1500; ++n) {
    const int x0 = random_coordinate(random, V_WIDTH, 3000),
              y0 = random_coordinate(random, V_HEIGHT, 3000);
    const int x1 = n % 3 ? x0 + int(random() % 81) - 40 : random_coordinate(random, V_WIDTH, 3000);
    const int y1 = n % 3 ? y0 + int(random() % 81) - 40 : random_coordinate(random, V_HEIGHT, 3000);
    const int width = n % 2 ? int(random() % 12) - 1 : int(random() % 300);
    check(x0, y0, x1, y1, width, n);
  }
}

TEST_F(ThickLine, ExtremeArgumentsMatchTheDefinition) {
  const int ends[] = {INT_MIN, INT_MIN + 1, -1, 0, 150, 399, INT_MAX - 1, INT_MAX};
  const int widths[] = {2, 3, 1 << 20, INT_MAX - 1, INT_MAX};
  std::mt19937 random(59);
  std::uint32_t pattern = 0;
  for (int n = 0; n < 600; ++n) {
    const int x0 = ends[random() % 8], y0 = ends[random() % 8], x1 = ends[random() % 8],
              y1 = ends[random() % 8];
    check(x0, y0, x1, y1, widths[random() % 5], pattern++);
  }
  // Long lines that pass near the display with a width that reaches just to it or over it.
  for (int n = 0; n < 200; ++n) {
    const int x0 = int(random()), y0 = int(random()), x1 = int(random()), y1 = int(random());
    const int width = int(random() >> (random() % 32));
    check(x0, y0, x1, y1, width, pattern++);
    check(x0, -int(random() % 1000), x1, 299 + int(random() % 1000), int(random() % 600),
          pattern++);
  }
}

// Lines whose capsule covers the display, or misses it by a pixel at a corner: for each
// segment, the width that reaches the display corner farthest from it (the band's edge or a
// cap's rim by that corner, found in doubles), and widths a pixel or two either side of it.
// Level, upright, slanted and diagonal segments, ends on, near and far off the display, and
// ends at the int limits. Both outcomes occur, and every one is the definition.
TEST_F(ThickLine, CoveringOrJustNotCoveringTheDisplay) {
  int covered = 0, uncovered = 0;
  std::uint32_t pattern = 0;
  const auto distance = [](double x0, double y0, double x1, double y1, double px, double py) {
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    const double t =
        length2 == 0 ? 0 : std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0, 1.0);
    return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
  };
  const auto cover = [&](int x0, int y0, int x1, int y1) {
    double reach = 0;
    for (const double px : {0.0, double(V_WIDTH - 1)})
      for (const double py : {0.0, double(V_HEIGHT - 1)})
        reach = std::max(reach, distance(x0, y0, x1, y1, px, py));
    for (int k = -2; k <= 2; ++k) {
      const double width = std::floor(2 * reach) + k;
      if (width < 2 || width > INT_MAX) continue;
      check(x0, y0, x1, y1, int(width), pattern++);
      clear_bit_buffer();
      draw_thick_line(x0, y0, x1, y1, int(width), true);
      (lit_count() == V_WIDTH * V_HEIGHT ? covered : uncovered) += 1;
    }
  };
  for (const int y : {148, 149, 150, 151}) {
    cover(INT_MIN, y, INT_MAX, y); // level, across the int range
    cover(-500, y, 900, y + 1);
  }
  for (const int x : {198, 199, 200, 201}) cover(x, INT_MIN, x, INT_MAX); // upright
  for (const int k : {0, 2, 3}) {
    cover(INT_MIN, INT_MIN + k, INT_MAX, INT_MAX); // diagonal through the display
    cover(INT_MIN, INT_MAX, INT_MAX - k, INT_MIN);
    cover(-1000 + k, 2000, 1400, -1700);    // slanted, ends off the display
    cover(INT_MIN, 150 + k, INT_MAX, 3000); // nearly level, passing below it
  }
  // Caps: a single point, ends on the display, and a cap far off whose rim reaches it.
  for (const int x : {199, 200})
    for (const int y : {149, 150}) {
      cover(x, y, x, y);
      cover(x, y, x + 30, y - 20);
      cover(x, y, x, INT_MAX);
      cover(x, y, INT_MIN, y);
    }
  cover(INT_MIN, INT_MIN, -700000000, -700000000);
  cover(INT_MAX, INT_MIN, 700000000, -700000000);
  cover(V_WIDTH - 1 + 1000, V_HEIGHT - 1 + 1000, INT_MAX, INT_MAX);
  EXPECT_GT(covered, 30);
  EXPECT_GT(uncovered, 30);
}
