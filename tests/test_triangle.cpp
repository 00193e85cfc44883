#include "draw/edge_walk.h"
#include "draw/line.h"
#include "draw/triangle.h"
#include "plane_picture.h"
#include "reference_walk.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>

using Triangle = DarkPlane;

namespace {

__extension__ typedef __int128 wide128;

struct Corners {
  int x0, y0, x1, y1, x2, y2;
};

std::ostream &operator<<(std::ostream &out, const Corners &c) {
  return out << "(" << c.x0 << ", " << c.y0 << ") (" << c.x1 << ", " << c.y1 << ") (" << c.x2
             << ", " << c.y2 << ")";
}

// The same corners in the other orientation (clockwise for counter-clockwise and back).
Corners reversed(const Corners &c) {
  return {c.x0, c.y0, c.x2, c.y2, c.x1, c.y1};
}

// (b - a) × (p - a): positive, zero or negative as p lies to one side of the line a → b, on it,
// or to the other side. 128 bits hold it for every int corner.
wide128 edge(wide128 ax, wide128 ay, wide128 bx, wide128 by, wide128 px, wide128 py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

wide128 doubled_area(const Corners &c) {
  return edge(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2);
}

// Inside or on a triangle of nonzero area: no edge has the point strictly on its outer side.
bool inside_or_on(const Corners &c, int px, int py) {
  const wide128 e0 = edge(c.x0, c.y0, c.x1, c.y1, px, py);
  const wide128 e1 = edge(c.x1, c.y1, c.x2, c.y2, px, py);
  const wide128 e2 = edge(c.x2, c.y2, c.x0, c.y0, px, py);
  return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
}

// The outline as three full walks.
void reference_outline(const Corners &c, bool on) {
  reference_walk(c.x0, c.y0, c.x1, c.y1, on);
  reference_walk(c.x1, c.y1, c.x2, c.y2, on);
  reference_walk(c.x2, c.y2, c.x0, c.y0, on);
}

// The fill by its definition: the three lines (draw_line, held to the full walk by its own
// tests, at the int limits too), then the inside test for every display pixel of the bounding
// box.
void reference_fill(const Corners &c, bool on) {
  draw_line(c.x0, c.y0, c.x1, c.y1, on);
  draw_line(c.x1, c.y1, c.x2, c.y2, on);
  draw_line(c.x2, c.y2, c.x0, c.y0, on);
  if (doubled_area(c) == 0) return;
  const int left = std::max({std::min({c.x0, c.x1, c.x2}), 0});
  const int right = std::min({std::max({c.x0, c.x1, c.x2}), V_WIDTH - 1});
  const int top = std::max({std::min({c.y0, c.y1, c.y2}), 0});
  const int bottom = std::min({std::max({c.y0, c.y1, c.y2}), V_HEIGHT - 1});
  for (int py = top; py <= bottom; ++py)
    for (int px = left; px <= right; ++px)
      if (inside_or_on(c, px, py)) set_pixel(px, py, on);
}

void draw(const Corners &c, bool on) {
  draw_triangle(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, on);
}
void fill(const Corners &c, bool on) {
  fill_triangle(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, on);
}

// Random triangles of every kind: small, medium and large, around a point on, near or far off
// every edge and corner of the display, with a share of degenerate ones (collinear corners, two
// or three equal corners).
Corners random_corners(std::mt19937 &random) {
  auto pick = [&](int size) { return random_coordinate(random, size, 2000); };
  const int reaches[] = {3, 12, 60, 500}; // how far the corners spread from the anchor
  const int reach = reaches[random() % 4];
  auto offset = [&] { return int(random() % (2 * reach + 1)) - reach; };
  const int ax = pick(V_WIDTH), ay = pick(V_HEIGHT);
  Corners c = {ax + offset(), ay + offset(), ax + offset(),
               ay + offset(), ax + offset(), ay + offset()};
  switch (random() % 8) {
  case 0: { // collinear: the corners at multiples of one step
    const int sx = int(random() % 7) - 3, sy = int(random() % 7) - 3;
    const int k1 = int(random() % 21) - 10, k2 = int(random() % 21) - 10;
    c.x1 = c.x0 + k1 * sx, c.y1 = c.y0 + k1 * sy, c.x2 = c.x0 + k2 * sx, c.y2 = c.y0 + k2 * sy;
    break;
  }
  case 1: // two equal corners
    c.x2 = c.x0, c.y2 = c.y0;
    break;
  case 2: // a horizontal or vertical edge
    if (random() % 2)
      c.y1 = c.y0;
    else
      c.x1 = c.x0;
    break;
  default:
    break;
  }
  if (random() % 40 == 0) c.x1 = c.x2 = c.x0, c.y1 = c.y2 = c.y0; // a single point
  return c;
}

} // namespace

TEST_F(Triangle, OutlinesAndFillsOfAThinAndAFatTriangle) {
  draw_triangle(0, 0, 13, 2, 3, 4, true);
  EXPECT_EQ(plane_picture(0, 0, 14, 5), R"(
####..........
.#..######....
.#........####
..#...#####...
...###........
)");
  clear_bit_buffer();
  fill_triangle(0, 0, 13, 2, 3, 4, true);
  EXPECT_EQ(plane_picture(0, 0, 14, 5), R"(
####..........
.#########....
.#############
..#########...
...###........
)");
  clear_bit_buffer();
  draw_triangle(1, 0, 9, 4, 0, 8, true);
  EXPECT_EQ(plane_picture(0, 0, 10, 9), R"(
.#........
.###......
.#..##....
.#....##..
.#......##
#.....##..
#...##....
#.##......
##........
)");
  clear_bit_buffer();
  fill_triangle(1, 0, 9, 4, 0, 8, true);
  EXPECT_EQ(plane_picture(0, 0, 10, 9), R"(
.#........
.###......
.#####....
.#######..
.#########
########..
######....
####......
##........
)");
}

// The outline's pixels are part of the fill even where they stray outside the exact triangle,
// and a triangle of zero area is its outline alone.
TEST_F(Triangle, FillIsTheOutlineAndTheExactInside) {
  const Corners cases[] = {{0, 0, 13, 2, 3, 4}, {3, 4, 13, 2, 0, 0}, {0, 0, 9, 1, 1, 3},
                           {2, 2, 2, 2, 2, 2},  {0, 0, 6, 3, 12, 6}, {0, 0, 12, 6, 6, 3},
                           {5, 0, 5, 7, 5, 3},  {0, 0, 0, 0, 9, 2},  {0, 6, 12, 6, 6, 0},
                           {0, 0, 12, 0, 6, 6}, {11, 0, 0, 3, 11, 6}};
  for (const Corners &c : cases) {
    SCOPED_TRACE(testing::Message() << c);
    for (const bool on : {true, false}) {
      const auto expected = drawn_over(7, [&] { reference_fill(c, on); });
      EXPECT_EQ(drawn_over(7, [&] { fill(c, on); }), expected);
    }
  }
  // Zero area draws exactly the three lines: the walk out to (12, 6) and the two walks back, whose
  // ties fall the other way. Nothing else is filled.
  clear_bit_buffer();
  fill_triangle(0, 0, 12, 6, 6, 3, true);
  EXPECT_EQ(plane_picture(0, 0, 13, 7), R"(
##...........
.###.........
...###.......
.....###.....
.......###...
.........###.
...........##
)");
}

TEST_F(Triangle, OutlineIsTheThreeWalksAndDarkeningClearsTheSamePixels) {
  std::mt19937 random(21);
  for (int n = 0; n < 2500; ++n) {
    const Corners c = random_corners(random);
    const bool on = n % 2;
    const auto expected = drawn_over(n, [&] { reference_outline(c, on); });
    ASSERT_EQ(drawn_over(n, [&] { draw(c, on); }), expected) << c << " on=" << on;
  }
}

// The clipped per-row spans against the pixel-by-pixel definition, in both orientations and
// with both pixel states, over a random background.
TEST_F(Triangle, FillMatchesTheDefinitionOnAndOffEveryEdge) {
  std::mt19937 random(17);
  for (int n = 0; n < 2000; ++n) {
    const Corners c = random_corners(random);
    for (const Corners &t : {c, reversed(c)}) {
      const bool on = random() % 2;
      const auto expected = drawn_over(n, [&] { reference_fill(t, on); });
      ASSERT_EQ(drawn_over(n, [&] { fill(t, on); }), expected) << t << " on=" << on;
    }
  }
}

// Corners anywhere in the int range: every display pixel against the inside test in 128 bits,
// the outline from draw_line (checked at the limits by its own tests).
TEST_F(Triangle, CornersAtTheIntLimits) {
  const int xs[] = {INT_MIN, INT_MIN + 1, -1, 0, 200, 399, 400, INT_MAX - 1, INT_MAX};
  const int ys[] = {INT_MIN, INT_MIN + 1, -1, 0, 150, 299, 300, INT_MAX - 1, INT_MAX};
  std::mt19937 random(29);
  std::vector<Corners> cases = {
      {INT_MIN, INT_MIN, INT_MAX, INT_MIN, 0, INT_MAX},           // covers the display
      {INT_MIN, 100, INT_MAX, 100, INT_MAX, 101},                 // a sliver across it
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX - 1}, // along the diagonal
      {INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MAX},     // zero area
      {200, 150, INT_MAX, INT_MIN, INT_MAX, INT_MAX},             // a corner on the display
      {INT_MIN, 0, 399, 299, INT_MIN, 299}};
  for (int n = 0; n < 60; ++n)
    cases.push_back({xs[random() % 9], ys[random() % 9], xs[random() % 9], ys[random() % 9],
                     xs[random() % 9], ys[random() % 9]});
  for (int n = 0; n < 40; ++n) { // one corner near the display, two far
    const auto far = [&] { return int(random()); };
    cases.push_back(
        {int(random() % 500) - 50, int(random() % 400) - 50, far(), far(), far(), far()});
  }
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const Corners &c = cases[n];
    const bool on = n % 2;
    const auto expected = drawn_over(n, [&] { reference_fill(c, on); });
    ASSERT_EQ(drawn_over(n, [&] { fill(c, on); }), expected) << c << " on=" << on;
  }
  clear_bit_buffer();
  fill_triangle(INT_MIN, INT_MIN, INT_MAX, INT_MIN, 0, INT_MAX, true);
  EXPECT_EQ(lit_count(), V_WIDTH * V_HEIGHT);
  // The exact sliver is row y alone (row y + 1 only at x = INT_MAX), but the closing line from
  // (INT_MAX, y + 1) back to (INT_MIN, y) makes its one minor step halfway, at x = -1: its
  // pixels light row y + 1 across the whole display.
  clear_bit_buffer();
  const int y = V_HEIGHT / 3;
  fill_triangle(INT_MIN, y, INT_MAX, y, INT_MAX, y + 1, true);
  EXPECT_EQ(lit_count(), 2 * V_WIDTH);
  EXPECT_EQ(lit_bounds().top, y);
  EXPECT_EQ(lit_bounds().bottom, y + 1);
}

// The incremental walk of an edge's bound against the exact bound, row by row, over as many rows
// as the display has: long thin edges (a rise of 1 or 2 under a run of 2^32, a run of 1 under a
// rise of 2^32, slopes just off 1), huge ones from the int limits, and random ones, from first
// rows anywhere in the int range. Where the exact bound is beyond ±2^61 the walk need only be on
// the same side, as beyond the display by far.
TEST_F(Triangle, EdgeWalkMatchesTheExactBoundOnEveryRow) {
  __extension__ typedef __int128 exact_int;
  struct Edge {
    int xa, ya, xb, yb, first_row;
  };
  std::vector<Edge> edges = {
      {INT_MIN, 0, INT_MAX, 1, 0},                 // rise 1, run 2^32 - 1
      {INT_MIN, 0, INT_MAX, 2, -5},                // rise 2
      {0, INT_MIN, 1, INT_MAX, 0},                 // run 1, rise 2^32 - 1
      {0, INT_MIN, 1, INT_MAX, INT_MIN},           // … from its first row
      {0, INT_MIN, 1, INT_MAX, INT_MAX - 299},     // … to its last
      {-7, 3, 392, 301, 3},                        // slope 399/298
      {0, 0, 299, 300, -10},                       // just under 1
      {0, 0, 301, 300, 150},                       // just over 1
      {INT_MAX, INT_MIN, INT_MIN, INT_MAX, 0},     // the long diagonal, falling
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0},     // and rising
      {INT_MIN, INT_MAX, INT_MAX, INT_MAX - 1, 0}, // rise -1 under the widest run
      {5, 5, 5 + 1000003, 5 + 999999, 100000},     // rows far below the first corner
  };
  std::mt19937 random(61);
  for (int n = 0; n < 300; ++n) {
    const auto any = [&] { return n % 3 ? int(random()) : int(random() % 2001) - 1000; };
    edges.push_back({any(), any(), any(), any(), n % 2 ? any() : int(random() % 400) - 50});
  }
  const exact_int far = exact_int(1) << 61;
  for (const Edge &edge : edges)
    for (const int sign : {1, -1}) {
      const exact_int run = sign * (exact_int(edge.xb) - edge.xa),
                      rise = sign * (exact_int(edge.yb) - edge.ya);
      if (rise == 0) continue;
      const exact_int divisor = rise > 0 ? rise : -rise;
      edge_walk walk = start_edge(edge.xa, edge.ya, edge.xb, edge.yb, sign, edge.first_row);
      ASSERT_TRUE(walk.sloped);
      ASSERT_EQ(walk.upper, rise > 0);
      for (std::int64_t py = edge.first_row; py < std::int64_t(edge.first_row) + V_HEIGHT; ++py) {
        const exact_int numerator = run * (py - edge.ya);
        exact_int f = numerator / divisor;
        if (numerator % divisor != 0 && numerator < 0) f -= 1; // floor
        const exact_int exact = rise > 0 ? edge.xa + f : edge.xa - f;
        const exact_int walked = edge_bound(walk);
        const bool beyond = exact > far || exact < -far;
        if (beyond)
          ASSERT_TRUE(exact > 0 ? walked > far : walked < -far)
              << "(" << edge.xa << ", " << edge.ya << ") → (" << edge.xb << ", " << edge.yb
              << ") sign " << sign << ", row " << py;
        else
          ASSERT_EQ(std::int64_t(walked), std::int64_t(exact))
              << "(" << edge.xa << ", " << edge.ya << ") → (" << edge.xb << ", " << edge.yb
              << ") sign " << sign << ", row " << py;
        advance_edge(walk);
      }
    }
}

// Long thin and huge triangles on the display, row by row against the definition, so that a
// row the walk gets wrong is named.
TEST_F(Triangle, ThinAndHugeFillsMatchTheDefinitionRowByRow) {
  const Corners cases[] = {
      {0, 0, 399, 299, 398, 299},                           // a needle down the diagonal
      {0, 0, 399, 298, 399, 299},                           // a needle ending on the last pixel
      {-1000000, 150, 1000000, 151, 1000000, 149},          // a sliver along a row
      {200, INT_MIN, 201, INT_MAX, 199, INT_MAX},           // a sliver down a column
      {INT_MIN, -7, INT_MAX, 307, INT_MIN + 3, 308},        // shallow, crossing every row
      {-3, INT_MIN, 403, INT_MAX, 404, INT_MAX - 1000},     // steep, crossing every row
      {INT_MIN, INT_MIN, INT_MAX, INT_MIN + 1, 5, INT_MAX}, // huge, one edge through the display
      {-5, -5, 1 << 30, 3, 7, 1 << 30},                     // huge, the corner on the display
  };
  int n = 0;
  for (const Corners &c : cases)
    for (const Corners &t : {c, reversed(c)}) {
      const bool on = ++n % 2;
      const auto expected = drawn_over(n, [&] { reference_fill(t, on); });
      const auto actual = drawn_over(n, [&] { fill(t, on); });
      for (int y = 0; y < V_HEIGHT; ++y) {
        const auto row = [&](const std::vector<std::uint8_t> &plane) {
          return std::vector<std::uint8_t>(plane.begin() + y * ROW_BYTES,
                                           plane.begin() + (y + 1) * ROW_BYTES);
        };
        ASSERT_EQ(row(actual), row(expected)) << t << " on=" << on << ", row " << y;
      }
    }
}

// A triangle holding the display's four corners is the whole display at once: triangles with an
// edge through a display corner, and the same edge moved a pixel in or out, in both orientations.
TEST_F(Triangle, FillsJustHoldingTheDisplayOrNot) {
  std::vector<Corners> cases;
  for (int d = -2; d <= 2; ++d) {
    cases.push_back({-10000 + d, -1, 10000, -1, 0, 10000});              // along the top row
    cases.push_back({-1 + d, -1, 1000 + d, 999, -1 + d, 5000});          // through (0, 0)
    cases.push_back({-600, 300 + d, 399 + d, -700, 5000, 5000});         // through (399, 0)
    cases.push_back({INT_MIN, INT_MIN, INT_MAX, INT_MIN, 399 + d, 299}); // a corner on (399, 299)
    cases.push_back({-5000, 299 + d, 5000, 299 + d, 200, -5000});        // along the bottom row
  }
  int n = 0;
  for (const Corners &c : cases)
    for (const Corners &t : {c, reversed(c)}) {
      const bool on = ++n % 2;
      const auto expected = drawn_over(n, [&] { reference_fill(t, on); });
      ASSERT_EQ(drawn_over(n, [&] { fill(t, on); }), expected) << t << " on=" << on;
    }
  clear_bit_buffer();
  fill_triangle(-1, -1, 2000, -1, -1, 2000, true);
  EXPECT_EQ(lit_count(), V_WIDTH * V_HEIGHT);
}

// Row by row the same as the three lines drawn apart plus the inside, on random triangles, thin
// ones (one or two pixels across, along every slope) and ones much larger than the display.
TEST_F(Triangle, RowsMatchTheLinesDrawnApartAndTheInside) {
  std::mt19937 random(67);
  const auto check = [&](const Corners &t, int n) {
    const bool on = n % 2;
    const auto expected = drawn_over(n, [&] { reference_fill(t, on); });
    const auto actual = drawn_over(n, [&] { fill(t, on); });
    for (int y = 0; y < V_HEIGHT; ++y)
      ASSERT_TRUE(std::equal(actual.begin() + y * ROW_BYTES, actual.begin() + (y + 1) * ROW_BYTES,
                             expected.begin() + y * ROW_BYTES))
          << t << " on=" << on << ", row " << y;
  };
  int n = 0;
  for (int i = 0; i < 1500; ++i) check(random_corners(random), ++n);
  for (int i = 0; i < 600; ++i) { // thin: the third corner a pixel or two off the first edge
    const auto pick = [&](int size) { return random_coordinate(random, size, 300); };
    const int x0 = pick(V_WIDTH), y0 = pick(V_HEIGHT), x1 = pick(V_WIDTH), y1 = pick(V_HEIGHT);
    const int mid_x = x0 + (x1 - x0) / 2, mid_y = y0 + (y1 - y0) / 2;
    check({x0, y0, x1, y1, mid_x + int(random() % 5) - 2, mid_y + int(random() % 5) - 2}, ++n);
  }
  const int huge[] = {1 << 28, 1 << 29, (1 << 30) - 1};
  for (int i = 0; i < 200; ++i) { // huge: corners far off the display
    const int far = huge[i % 3];
    const auto pick = [&](int size) { return random_coordinate(random, size, far); };
    check({pick(V_WIDTH), pick(V_HEIGHT), pick(V_WIDTH), pick(V_HEIGHT), pick(V_WIDTH),
           pick(V_HEIGHT)},
          ++n);
  }
}

// Each row of the fill is one span, from the lines' leftmost pixel there to their rightmost:
// slivers and needles whose inside holds no pixel on many rows, and corners mixing the int
// limits with points on and near the display, in both orientations, against the definition.
TEST_F(Triangle, EveryRowIsOneSpanOfTheLinesAndTheInside) {
  std::mt19937 random(83);
  const int far[] = {INT_MIN, INT_MIN + 1, -(1 << 30), -1, 0, 1 << 30, INT_MAX - 1, INT_MAX};
  int n = 0;
  for (int i = 0; i < 400; ++i) {
    const auto near = [&](int size) { return random_coordinate(random, size, 600); };
    const auto any = [&](int size) { return random() % 3 ? near(size) : far[random() % 8]; };
    Corners c = {any(V_WIDTH),  any(V_HEIGHT), any(V_WIDTH),
                 any(V_HEIGHT), near(V_WIDTH), near(V_HEIGHT)};
    if (i % 2) { // a sliver: the third corner within a pixel of the line through the others
      const std::int64_t mx = (std::int64_t(c.x0) + c.x1) / 2, my = (std::int64_t(c.y0) + c.y1) / 2;
      c.x2 = int(std::clamp<std::int64_t>(mx + int(random() % 3) - 1, INT_MIN, INT_MAX));
      c.y2 = int(std::clamp<std::int64_t>(my + int(random() % 3) - 1, INT_MIN, INT_MAX));
    }
    for (const Corners &t : {c, reversed(c)}) {
      const bool on = ++n % 2;
      const auto expected = drawn_over(n, [&] { reference_fill(t, on); });
      ASSERT_EQ(drawn_over(n, [&] { fill(t, on); }), expected) << t << " on=" << on;
    }
  }
}
