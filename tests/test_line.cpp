#include "draw/line.h"
#include "draw/line_rows.h"
#include "plane_picture.h"
#include "reference_walk.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>

using Line = DarkPlane;

namespace {

__extension__ typedef __int128 wide;

// The walk's pixels on the display from its closed form, one major coordinate at a time: after
// k steps along the major axis the walk has made floor((2 minor k + major) / (2 major)) minor
// steps. Checked against reference_walk below; used where the walk is too long to run.
void closed_form_line(int x0, int y0, int x1, int y1, bool on) {
  const std::int64_t dx = std::abs(std::int64_t(x1) - x0), dy = std::abs(std::int64_t(y1) - y0);
  const bool x_major = dx >= dy;
  const std::int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
  const std::int64_t major_start = x_major ? x0 : y0, minor_start = x_major ? y0 : x0;
  const int major_step = (x_major ? x0 < x1 : y0 < y1) ? 1 : -1;
  const int minor_step = (x_major ? y0 < y1 : x0 < x1) ? 1 : -1;
  if (major == 0) return set_pixel(x0, y0, on);
  for (int m = 0; m < (x_major ? V_WIDTH : V_HEIGHT); ++m) {
    const std::int64_t k = (m - major_start) * major_step;
    if (k < 0 || k > major) continue;
    const wide n = minor_start + minor_step * ((2 * wide(minor) * k + major) / (2 * wide(major)));
    if (n < 0 || n >= (x_major ? V_HEIGHT : V_WIDTH)) continue;
    x_major ? set_pixel(m, int(n), on) : set_pixel(int(n), m, on);
  }
}

} // namespace

TEST_F(Line, WalkPixelsAndTiesDependOnDirection) {
  struct Case {
    int x0, y0, x1, y1;
    const char *picture;
  };
  const Case cases[] = {
      {0, 0, 0, 0, "\n#.....\n......\n......\n......\n"},
      {0, 0, 3, 1, "\n##....\n..##..\n......\n......\n"},
      {0, 0, 2, 1, "\n#.....\n.##...\n......\n......\n"},
      {2, 1, 0, 0, "\n##....\n..#...\n......\n......\n"},
      {0, 0, 1, 3, "\n#.....\n#.....\n.#....\n.#....\n"},
      {1, 3, 0, 0, "\n#.....\n#.....\n.#....\n.#....\n"},
      {0, 0, 1, 2, "\n#.....\n.#....\n.#....\n......\n"},
      {1, 2, 0, 0, "\n#.....\n#.....\n.#....\n......\n"},
      {0, 0, 5, 2, "\n##....\n..##..\n....##\n......\n"},
      {0, 0, 3, 3, "\n#.....\n.#....\n..#...\n...#..\n"},
      {5, 0, 0, 3, "\n.....#\n...##.\n.##...\n#.....\n"},
      {2, 2, -1, 2, "\n......\n......\n###...\n......\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "(" << c.x0 << ", " << c.y0 << ") to (" << c.x1 << ", " << c.y1 << ")");
    clear_bit_buffer();
    draw_line(c.x0, c.y0, c.x1, c.y1, true);
    EXPECT_EQ(plane_picture(0, 0, 6, 4), c.picture);
  }
}

TEST_F(Line, DarkeningClearsExactlyTheLitPixelsOfTheSameLine) {
  fill_plane(0xFF);
  draw_line(0, 0, 5, 2, false);
  EXPECT_EQ(plane_picture(0, 0, 7, 4), R"(
..#####
##..###
####..#
#######
)");
  EXPECT_EQ(lit_count(), V_WIDTH * V_HEIGHT - 6);
}

TEST_F(Line, ClosedFormOracleMatchesTheWalk) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> coordinate(-50, 450);
  for (int n = 0; n < 3000; ++n) {
    const int x0 = coordinate(random), y0 = coordinate(random);
    const int x1 = coordinate(random), y1 = coordinate(random);
    EXPECT_EQ(drawn_over(n, [&] { reference_walk(x0, y0, x1, y1, n % 2); }),
              drawn_over(n, [&] { closed_form_line(x0, y0, x1, y1, n % 2); }))
        << x0 << "," << y0 << " to " << x1 << "," << y1;
  }
}

// The clipped walk against the full walk, over random lines of every kind: short and long, in
// all octants and both directions, end points on, near and far off every edge and corner.
TEST_F(Line, ClippedWalkSetsExactlyThePixelsOfTheFullWalk) {
  std::mt19937 random(11);
  auto pick = [&](int size) { return random_coordinate(random, size, 10000); };
  for (int n = 0; n < 20000; ++n) {
    const int x0 = pick(V_WIDTH), y0 = pick(V_HEIGHT), x1 = pick(V_WIDTH), y1 = pick(V_HEIGHT);
    const bool on = n % 3 != 0;
    const auto expected = drawn_over(n, [&] { reference_walk(x0, y0, x1, y1, on); });
    ASSERT_EQ(drawn_over(n, [&] { draw_line(x0, y0, x1, y1, on); }), expected)
        << x0 << "," << y0 << " to " << x1 << "," << y1 << " on=" << on;
  }
  // Lines up to ~10^6 long through a random point of the display.
  for (int n = 0; n < 40; ++n) {
    const int px = int(random() % V_WIDTH), py = int(random() % V_HEIGHT);
    const int ax = int(random() % 1000001) - 500000, ay = int(random() % 1000001) - 500000;
    const int jitter = int(random() % 7) - 3;
    const int x0 = px + ax, y0 = py + ay, x1 = px - ax + jitter, y1 = py - ay;
    const auto expected = drawn_over(n, [&] { reference_walk(x0, y0, x1, y1, true); });
    ASSERT_EQ(drawn_over(n, [&] { draw_line(x0, y0, x1, y1, true); }), expected)
        << x0 << "," << y0 << " to " << x1 << "," << y1;
  }
}

TEST_F(Line, EndPointsAtTheIntLimitsLightOnlyWhatTheWalkLights) {
  const int values[] = {INT_MIN, INT_MIN + 1, -1, 0, 150, 399, 400, INT_MAX - 1, INT_MAX};
  for (const int x0 : values)
    for (const int y0 : values)
      for (const int x1 : values)
        for (const int y1 : values) {
          const auto expected = drawn_over(5, [&] { closed_form_line(x0, y0, x1, y1, true); });
          ASSERT_EQ(drawn_over(5, [&] { draw_line(x0, y0, x1, y1, true); }), expected)
              << x0 << "," << y0 << " to " << x1 << "," << y1;
        }
  std::mt19937 random(5);
  for (int n = 0; n < 2000; ++n) {
    const int x0 = int(random()), y0 = int(random()), x1 = int(random());
    const int y1 = n % 2 ? int(random() % V_HEIGHT) : int(random()); // some cross the display
    const auto expected = drawn_over(n, [&] { closed_form_line(x0, y0, x1, y1, false); });
    ASSERT_EQ(drawn_over(n, [&] { draw_line(x0, y0, x1, y1, false); }), expected)
        << x0 << "," << y0 << " to " << x1 << "," << y1;
  }
  // Two that are easy to check by eye: the main diagonal and a full-width row.
  clear_bit_buffer();
  draw_line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, true);
  const int diagonal = std::min(V_WIDTH, V_HEIGHT);
  EXPECT_EQ(lit_count(), diagonal);
  EXPECT_TRUE(get_pixel(diagonal - 1, diagonal - 1));
  clear_bit_buffer();
  draw_line(INT_MAX, 7, INT_MIN, 7, true);
  EXPECT_EQ(lit_count(), V_WIDTH);
  EXPECT_EQ(lit_bounds().top, 7);
  EXPECT_EQ(lit_bounds().bottom, 7);
}

// The line's pixels row by row in closed form, as the filled triangle takes them: on every row
// of the display that the line crosses, the walked run (cut to the line's columns) is exactly
// the run of pixels draw_line lights there, for lines of every slope, direction and length,
// horizontal and vertical ones, and end points anywhere in the int range.
TEST_F(Line, RowRunsInClosedFormAreTheWalksPixelsOnEveryRow) {
  std::mt19937 random(73);
  const int extremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, 399, INT_MAX - 1, INT_MAX};
  for (int n = 0; n < 4000; ++n) {
    int x0, y0, x1, y1;
    switch (n % 4) {
    case 0: // short, about the display
      x0 = random_coordinate(random, V_WIDTH, 40), y0 = random_coordinate(random, V_HEIGHT, 40);
      x1 = x0 + int(random() % 41) - 20, y1 = y0 + int(random() % 41) - 20;
      break;
    case 1: // long, often far off
      x0 = random_coordinate(random, V_WIDTH, 5000), y0 = random_coordinate(random, V_HEIGHT, 5000);
      x1 = random_coordinate(random, V_WIDTH, 5000), y1 = random_coordinate(random, V_HEIGHT, 5000);
      break;
    case 2: // an end at the int limits
      x0 = random_coordinate(random, V_WIDTH, 300), y0 = random_coordinate(random, V_HEIGHT, 300);
      x1 = extremes[random() % 8], y1 = extremes[random() % 8];
      break;
    default: // anywhere
      x0 = int(random()), y0 = int(random()), x1 = int(random()), y1 = int(random());
      if (random() % 2) y1 = y0 + int(random() % 5) - 2; // nearly level
      break;
    }
    clear_bit_buffer();
    draw_line(x0, y0, x1, y1, true);
    const int top = std::max(std::min(y0, y1), 0),
              bottom = std::min(std::max(y0, y1), V_HEIGHT - 1);
    if (top > bottom) continue;
    line_rows rows = start_line_rows(x0, y0, x1, y1, top);
    for (int y = top; y <= bottom; ++y) {
      std::int64_t lo = INT64_MAX, hi = INT64_MIN;
      widen_by_row(rows, lo, hi);
      lo = std::max<std::int64_t>(lo, 0), hi = std::min<std::int64_t>(hi, V_WIDTH - 1);
      int lit = 0, first = -1, last = -1;
      for (int x = 0; x < V_WIDTH; ++x)
        if (get_pixel(x, y)) ++lit, last = x, first = first < 0 ? x : first;
      const auto where = [&] {
        return testing::Message() << "(" << x0 << ", " << y0 << ") → (" << x1 << ", " << y1
                                  << "), row " << y;
      };
      if (lit == 0) {
        ASSERT_GT(lo, hi) << where();
      } else {
        ASSERT_EQ(lit, last - first + 1) << where(); // one run
        ASSERT_EQ(lo, first) << where();
        ASSERT_EQ(hi, last) << where();
      }
    }
  }
}

// The walk carries a byte pointer and a mask: x-major lines eight pixels to a byte (from any
// first bit), y-major ones turning the mask left or right across bytes, lines drawn towards
// smaller coordinates walked from their far end. Every line from points at the display's
// corners, edges and middle, at several bits of a byte, just on and just off the display, to
// every end within 20 pixels, and its reverse, lighting and darkening over a random background:
// exactly the pixels of the reference walk.
TEST_F(Line, ShortLinesInEveryDirectionMatchTheWalk) {
  const int w = V_WIDTH, h = V_HEIGHT;
  const int starts[][2] = {
      {0, 0},         {3, 0},     {7, 1},     {8, 0},     {-1, -2},          {w - 1, h - 1},
      {w - 8, h - 1}, {w + 1, h}, {w - 1, 0}, {0, h - 1}, {w / 2 + 5, h / 2}};
  int n = 0;
  for (const auto &start : starts)
    for (int dy = -20; dy <= 20; ++dy)
      for (int dx = -20; dx <= 20; ++dx) {
        const int x0 = start[0], y0 = start[1], x1 = x0 + dx, y1 = y0 + dy;
        const bool on = ++n % 2;
        const auto expected = drawn_over(n, [&] { reference_walk(x0, y0, x1, y1, on); });
        ASSERT_EQ(drawn_over(n, [&] { draw_line(x0, y0, x1, y1, on); }), expected)
            << x0 << "," << y0 << " to " << x1 << "," << y1 << " on=" << on;
      }
}

// Lines across the whole display in many directions, both ways, with ends a few thousand pixels
// off it: the clip finds the first visible step and its error once, and the walk from there
// (forwards, or from the far end backwards) sets exactly the reference walk's pixels.
TEST_F(Line, LongLinesAcrossTheDisplayMatchTheWalk) {
  int n = 0;
  for (int angle = 0; angle < 360; angle += 7)
    for (const int reach : {3000, 4099}) {
      const double t = angle * 3.14159265358979 / 180;
      const int cx = V_WIDTH / 2 + angle % 5, cy = V_HEIGHT / 2 - angle % 3;
      const int x0 = cx + int(reach * std::cos(t)), y0 = cy + int(reach * std::sin(t));
      const int x1 = 2 * cx - x0 + angle % 4, y1 = 2 * cy - y0;
      for (const int a : {0, 1}) {
        const int b = 1 - a, xs[2] = {x0, x1}, ys[2] = {y0, y1};
        const bool on = ++n % 3 != 0;
        const auto expected =
            drawn_over(n, [&] { reference_walk(xs[a], ys[a], xs[b], ys[b], on); });
        ASSERT_EQ(drawn_over(n, [&] { draw_line(xs[a], ys[a], xs[b], ys[b], on); }), expected)
            << xs[a] << "," << ys[a] << " to " << xs[b] << "," << ys[b] << " on=" << on;
      }
    }
}

// Lines of slope 1/2 and more along x are walked by a scaled count of their rows, eight
// pixels to a byte, with a first partial byte and a last one: from every bit of a byte, at
// lengths of every remainder by 8, at slopes just below, at and above 1/2 and up to 1, in the
// four directions, with both ends on the display (no clip) and with the same line reaching off
// it at one end: exactly the pixels of the reference walk.
TEST_F(Line, ScaledWalkFromEveryBitAtEveryLengthMatchesTheWalk) {
  const int lengths[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  13,  14,  15,  16,  17,
                         23, 24, 25, 31, 32, 33, 40, 63, 64, 65, 66, 127, 130, 255, 257, 399, 800};
  int n = 0;
  for (const int major : lengths) {
    const int minors[] = {major / 2 - 1, major / 2,       (major + 1) / 2, major / 2 + 1,
                          3 * major / 4, (5 * major) / 6, major - 1,       major};
    for (const int minor : minors) {
      if (minor < 1 || minor > major) continue;
      for (int bit = 0; bit < 8; ++bit)
        for (int direction = 0; direction < 4; ++direction) {
          const int sx = direction & 1 ? -1 : 1, sy = direction & 2 ? -1 : 1;
          // The start's column at the given bit, placed so that as much of the line as fits
          // lies on the display; the far end past it when the line is longer than the display.
          const int x0 = sx > 0 ? bit : (V_WIDTH - 1) / 8 * 8 + bit;
          const int y0 = sy > 0 ? (n % 3) : V_HEIGHT - 1 - (n % 3);
          const int x1 = x0 + sx * major, y1 = y0 + sy * minor;
          for (const int reversed : {0, 1}) {
            const int a[2] = {x0, y0}, b[2] = {x1, y1};
            const int *from = reversed ? b : a, *to = reversed ? a : b;
            const bool on = ++n % 3 != 0;
            const auto expected =
                drawn_over(n, [&] { reference_walk(from[0], from[1], to[0], to[1], on); });
            ASSERT_EQ(drawn_over(n, [&] { draw_line(from[0], from[1], to[0], to[1], on); }),
                      expected)
                << from[0] << "," << from[1] << " to " << to[0] << "," << to[1] << " on=" << on;
          }
        }
    }
  }
}

// The scaled count with a major length of 2^16 and more (its scale found by two divisions, not
// one), at slopes about 1/2, 3/4 and 1, crossing the display both ways, against the closed form.
TEST_F(Line, ScaledWalkOfLongLinesMatchesTheClosedForm) {
  std::mt19937 random(17);
  int n = 0;
  for (const int reach : {1 << 15, (1 << 16) - 1, 1 << 16, 100003, 1 << 20, 1 << 28, 1 << 30})
    for (const int tenths : {5, 6, 7, 8, 9, 10})
      for (int k = 0; k < 6; ++k) {
        const int jitter = int(random() % 5) - 2;
        const int px = int(random() % V_WIDTH), py = int(random() % V_HEIGHT);
        const int ax = reach, ay = int(std::int64_t(reach) * tenths / 10) + jitter;
        const int sx = k & 1 ? -1 : 1, sy = k & 2 ? -1 : 1;
        const int x0 = px - sx * ax / 2, y0 = py - sy * ay / 2;
        const int x1 = px + sx * (ax - ax / 2), y1 = py + sy * (ay - ay / 2);
        const bool on = ++n % 2;
        const auto expected = drawn_over(n, [&] { closed_form_line(x0, y0, x1, y1, on); });
        ASSERT_EQ(drawn_over(n, [&] { draw_line(x0, y0, x1, y1, on); }), expected)
            << x0 << "," << y0 << " to " << x1 << "," << y1 << " on=" << on;
      }
}
