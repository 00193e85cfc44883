#include "draw/line.h"
#include "draw/polygon.h"
#include "draw/triangle.h"
#include "plane_picture.h"
#include "reference_walk.h"

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

using Polygon = DarkPlane;

namespace {

__extension__ typedef __int128 int128;

void reference_line(const point &a, const point &b, bool on) {
  if (std::abs(std::int64_t(b.x) - a.x) <= 20000 && std::abs(std::int64_t(b.y) - a.y) <= 20000)
    reference_walk(a.x, a.y, b.x, b.y, on);
  else
    draw_line(a.x, a.y, b.x, b.y, on); // the walk of a long line is too slow to take here
}

// The winding number of the pixel p, off the edges, by the sign of each crossing edge: an
// edge going down past p's row with p on its left counts +1, going up with p on its right -1.
int winding(const std::vector<point> &v, int128 px, int128 py) {
  int w = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const point &a = v[i], &b = v[(i + 1) % v.size()];
    const int128 side =
        int128(b.x - int128(a.x)) * (py - a.y) - (px - a.x) * int128(b.y - int128(a.y));
    if (a.y <= py && py < b.y && side > 0) ++w;
    if (b.y <= py && py < a.y && side < 0) --w;
  }
  return w;
}

// Every display pixel with a nonzero winding number, then the outline's lines.
void reference_fill(const std::vector<point> &v, bool on) {
  if (v.empty()) return;
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < V_WIDTH; ++x)
      if (winding(v, x, y) != 0) set_pixel(x, y, on);
  for (std::size_t i = 0; i < v.size(); ++i) reference_line(v[i], v[(i + 1) % v.size()], on);
}

void check_fill(const std::vector<point> &v, std::uint32_t pattern) {
  const bool on = pattern % 2;
  ASSERT_EQ(drawn_over(pattern, [&] { fill_polygon(v.data(), int(v.size()), on); }),
            drawn_over(pattern, [&] { reference_fill(v, on); }))
      << [&] {
           testing::Message m;
           m << "fill_polygon of " << v.size() << ", " << on << ":";
           for (const point &q : v) m << " (" << q.x << ", " << q.y << ")";
           return m;
         }();
}

} // namespace

TEST_F(Polygon, StarIsFilledInTheMiddle) {
  // A five-pointed star drawn in one stroke: its middle pentagon winds twice, so the nonzero
  // rule fills it (even-odd would leave it dark).
  const point star[] = {{8, 0}, {13, 15}, {0, 5}, {16, 5}, {3, 15}};
  fill_polygon(star, 5, true);
  EXPECT_EQ(plane_picture(0, 0, 17, 16), R"(
........#........
........#........
.......###.......
.......###.......
.......###.......
#################
.###############.
..#############..
....#########....
.....#######.....
.....#######.....
....#########....
....####.####....
....###...###....
...##.......##...
...#.........#...
)");
  clear_bit_buffer();
  draw_polygon(star, 5, true);
  EXPECT_FALSE(get_pixel(8, 8)); // the middle, off the outline
}

TEST_F(Polygon, PolylinesAreTheirLines) {
  const point v[] = {{-20, 5}, {100, 290}, {399, 0}, {399, 0}, {INT_MAX, INT_MIN}, {5, 7}};
  EXPECT_EQ(drawn_over(1, [&] { draw_polyline(v, 6, true); }), drawn_over(1, [&] {
              for (int i = 0; i < 5; ++i) draw_line(v[i].x, v[i].y, v[i + 1].x, v[i + 1].y, true);
            }));
  EXPECT_EQ(drawn_over(2, [&] { draw_polygon(v, 6, false); }), drawn_over(2, [&] {
              for (int i = 0; i < 6; ++i)
                draw_line(v[i].x, v[i].y, v[(i + 1) % 6].x, v[(i + 1) % 6].y, false);
            }));
  EXPECT_EQ(drawn_over(3, [&] { draw_thick_polyline(v, 6, 9, true); }), drawn_over(3, [&] {
              for (int i = 0; i < 5; ++i)
                draw_thick_line(v[i].x, v[i].y, v[i + 1].x, v[i + 1].y, 9, true);
            }));
  // One point is its pixel (a disc when thick); none, or a negative count, draws nothing.
  const auto same = [](auto draw, auto expected) {
    return drawn_over(4, draw) == drawn_over(4, expected);
  };
  EXPECT_TRUE(same([&] { draw_polyline(v + 1, 1, true); }, [] { set_pixel(100, 290, true); }));
  EXPECT_TRUE(same([&] { draw_polygon(v + 1, 1, true); }, [] { set_pixel(100, 290, true); }));
  EXPECT_TRUE(same([&] { fill_polygon(v + 1, 1, true); }, [] { set_pixel(100, 290, true); }));
  EXPECT_TRUE(same([&] { draw_thick_polyline(v + 1, 1, 7, true); },
                   [] { draw_thick_line(100, 290, 100, 290, 7, true); }));
  for (const int n : {0, -1, INT_MIN}) {
    EXPECT_TRUE(same([&] { draw_polyline(v, n, true); }, [] {}));
    EXPECT_TRUE(same([&] { draw_polygon(v, n, true); }, [] {}));
    EXPECT_TRUE(same([&] { fill_polygon(v, n, true); }, [] {}));
    EXPECT_TRUE(same([&] { draw_thick_polyline(v, n, 5, true); }, [] {}));
  }
}

TEST_F(Polygon, FillMatchesTheWindingNumber) {
  std::mt19937 random(61);
  for (int n = 0; n < 400; ++n) {
    std::vector<point> v(1 + random() % (n % 4 == 0 ? 20 : 7));
    for (point &q : v)
      q = {random_coordinate(random, V_WIDTH, 2000, 10, 100),
           random_coordinate(random, V_HEIGHT, 2000, 10, 100)};
    check_fill(v, n);
  }
}

// More than 64 crossings on a row: a comb of 100 teeth, and the same teeth winding twice.
TEST_F(Polygon, ManyCrossingsPerRow) {
  std::vector<point> comb;
  for (int k = 0; k < 100; ++k)
    comb.push_back({-10 + 4 * k, 280}), comb.push_back({-8 + 4 * k, 20});
  comb.push_back({390, 295});
  comb.push_back({-10, 295});
  check_fill(comb, 1);
  std::vector<point> twice = comb;
  twice.insert(twice.end(), comb.begin(), comb.end());
  check_fill(twice, 2);
  std::mt19937 random(67);
  for (int n = 0; n < 10; ++n) {
    std::vector<point> v(70 + random() % 60);
    for (point &q : v) q = {int(random() % 600) - 100, int(random() % 400) - 50};
    check_fill(v, n);
  }
}

TEST_F(Polygon, ExtremeVerticesMatchTheWindingNumber) {
  const int values[] = {INT_MIN, INT_MIN + 1, -1, 0, 150, 399, INT_MAX - 1, INT_MAX};
  std::mt19937 random(71);
  for (int n = 0; n < 300; ++n) {
    std::vector<point> v(3 + random() % 4);
    for (point &q : v)
      q = random() % 2 ? point{values[random() % 8], values[random() % 8]}
                       : point{int(random()), int(random())};
    check_fill(v, n);
  }
}

// Three corners: the nonzero fill is the triangle's interior, and the pixels exactly on its
// edges are on the edges' walks, so fill_polygon draws what fill_triangle does.
TEST_F(Polygon, ThreeCornersAreTheTriangle) {
  std::mt19937 random(73);
  const int values[] = {INT_MIN, -1, 0, 299, 399, INT_MAX};
  for (int n = 0; n < 3000; ++n) {
    point v[3];
    for (point &q : v)
      q = n % 5 == 0 ? point{values[random() % 6], values[random() % 6]}
                     : point{random_coordinate(random, V_WIDTH, 100000, 10, 50),
                             random_coordinate(random, V_HEIGHT, 100000, 10, 50)};
    const bool on = n % 2;
    ASSERT_EQ(
        drawn_over(n, [&] { fill_polygon(v, 3, on); }),
        drawn_over(n, [&] { fill_triangle(v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y, on); }))
        << "(" << v[0].x << ", " << v[0].y << ") (" << v[1].x << ", " << v[1].y << ") (" << v[2].x
        << ", " << v[2].y << ")";
  }
}

// Polygons whose edges run by the display, or far around it: diamonds whose four edges pass by
// the display's corners, long edges at the int range's scale through a corner and nudged by a
// pixel or a few, or turned a little, and a frame at ±2^30 around a hole whose sides run along the
// display's sides, the hole wound the other way (winding 0 there) or the same way (winding 2). Both
// outcomes occur, and every one is the winding number's fill.
TEST_F(Polygon, CoveringOrJustNotCoveringTheDisplay) {
  int covered = 0, uncovered = 0;
  std::uint32_t pattern = 0;
  const auto check = [&](const std::vector<point> &v) {
    check_fill(v, pattern++);
    clear_bit_buffer();
    fill_polygon(v.data(), int(v.size()), true);
    (lit_count() == V_WIDTH * V_HEIGHT ? covered : uncovered) += 1;
  };
  for (const int cx : {199, 200})
    for (const int cy : {149, 150})
      for (int k = -2; k <= 2; ++k)
        for (int j = -2; j <= 2; ++j)
          check({{cx - 400 - k, cy}, {cx, cy - 300 - j}, {cx + 400 + k, cy}, {cx, cy + 300 + j}});
  // A long edge through a corner, the rest of the triangle far on the display's side.
  const auto mirrored = [](int corner, std::int64_t x, std::int64_t y) {
    return point{int(corner % 2 ? V_WIDTH - 1 - x : x), int(corner / 2 ? V_HEIGHT - 1 - y : y)};
  };
  const std::int64_t t = 1 << 28;
  for (int corner = 0; corner < 4; ++corner)
    for (const auto &d : {std::make_pair(1, -1), std::make_pair(1, -3), std::make_pair(3, -1)})
      for (const int k : {-40, -2, -1, 0, 1, 2, 40})
        for (const int e : {0, 1, 2}) // turns the edge by a little, so it passes between pixels
          check({mirrored(corner, -t * d.first, -t * d.second + k),
                 mirrored(corner, t * d.first + e, t * d.second + k),
                 mirrored(corner, t * 4, t * 4)});
  // The frame with a hole, joined by a diagonal bridge far from the display.
  const int b = 1 << 30;
  for (const int k : {-1, 0, 1})
    for (const bool same_way : {false, true}) {
      const int left = -1 + k, top = -1 + k, right = V_WIDTH + k, bottom = V_HEIGHT - k;
      std::vector<point> v = {{-b, -b}, {b, -b}, {b, b}, {-b, b}, {-b, -b}, {-b / 2, -b / 2}};
      const std::vector<point> hole = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
      v.push_back({left - b / 4, top - b / 4});
      for (int i = 0; i < 4; ++i) v.push_back(hole[same_way ? i : (4 - i) % 4]);
      v.push_back(hole[0]);
      v.push_back({left - b / 4, top - b / 4});
      v.push_back({-b / 2, -b / 2});
      check(v);
      std::vector<point> far = v; // the hole's corners a thousand pixels farther out
      for (std::size_t i = 7; i < 12; ++i)
        far[i].x += far[i].x < 200 ? -1000 : 1000, far[i].y += far[i].y < 150 ? -1000 : 1000;
      check(far);
    }
  EXPECT_GT(covered, 30);
  EXPECT_GT(uncovered, 30);
}
