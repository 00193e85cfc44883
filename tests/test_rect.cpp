#include "draw/rect.h"
#include "integer_root.h"
#include "plane_picture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using Rect = DarkPlane;

namespace {

// The rounded rectangle's geometry as defined: edges, clamped radius and corner centres.
struct Shape {
  std::int64_t left, top, right, bottom, r, centre_left, centre_top, centre_right, centre_bottom;
};

Shape shape_of(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t r) {
  Shape s;
  s.left = x, s.top = y, s.right = x + w - 1, s.bottom = y + h - 1;
  s.r = std::max<std::int64_t>(0, std::min<std::int64_t>(r, (std::min(w, h) - 1) / 2));
  s.centre_left = x + s.r, s.centre_right = s.right - s.r;
  s.centre_top = y + s.r, s.centre_bottom = s.bottom - s.r;
  return s;
}

// Every point of the outline, walked plainly: the straight edges between the corner centres,
// then the midpoint circle of radius r (for a = 0, 1, … while a <= b = round(sqrt(r² - a²)),
// the offsets (±a, ±b) and (±b, ±a)), each offset going to the corner whose quarter it is in.
template <typename Visit>
void reference_outline(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                       std::int64_t r, Visit visit) {
  if (w <= 0 || h <= 0) return;
  const Shape s = shape_of(x, y, w, h, r);
  for (std::int64_t px = s.centre_left; px <= s.centre_right; ++px)
    visit(px, s.top), visit(px, s.bottom);
  for (std::int64_t py = s.centre_top; py <= s.centre_bottom; ++py)
    visit(s.left, py), visit(s.right, py);
  const auto corner = [&](std::int64_t dx, std::int64_t dy) {
    if (dx <= 0 && dy <= 0) visit(s.centre_left + dx, s.centre_top + dy);
    if (dx >= 0 && dy <= 0) visit(s.centre_right + dx, s.centre_top + dy);
    if (dx <= 0 && dy >= 0) visit(s.centre_left + dx, s.centre_bottom + dy);
    if (dx >= 0 && dy >= 0) visit(s.centre_right + dx, s.centre_bottom + dy);
  };
  for (std::int64_t a = 0; a <= s.r; ++a) { // a <= b <= r
    const std::int64_t b = root_nearest(s.r * s.r - a * a);
    if (a > b) break;
    for (const std::int64_t sa : {-a, a})
      for (const std::int64_t sb : {-b, b}) corner(sa, sb), corner(sb, sa);
  }
}

void reference_round_rect(int x, int y, int w, int h, int r, bool on) {
  reference_outline(x, y, w, h, r, [&](std::int64_t px, std::int64_t py) { plot(px, py, on); });
}

// Every pixel between the outline's leftmost and rightmost pixels of each row.
void reference_fill_round_rect(int x, int y, int w, int h, int r, bool on) {
  if (w <= 0 || h <= 0) return;
  std::vector<std::int64_t> lowest(std::size_t(h), INT64_MAX), highest(std::size_t(h), INT64_MIN);
  reference_outline(x, y, w, h, r, [&](std::int64_t px, std::int64_t py) {
    lowest[std::size_t(py - y)] = std::min(lowest[std::size_t(py - y)], px);
    highest[std::size_t(py - y)] = std::max(highest[std::size_t(py - y)], px);
  });
  for (int row = 0; row < h; ++row)
    for (std::int64_t px = lowest[std::size_t(row)]; px <= highest[std::size_t(row)]; ++px)
      plot(px, std::int64_t(y) + row, on);
}

// The border, walked: columns x and x + w - 1, rows y and y + h - 1, within the rectangle.
void reference_rect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, bool on) {
  if (w <= 0 || h <= 0) return;
  for (std::int64_t px = x; px < x + w; ++px) plot(px, y, on), plot(px, y + h - 1, on);
  for (std::int64_t py = y; py < y + h; ++py) plot(x, py, on), plot(x + w - 1, py, on);
}

// Every point of the rectangle, walked.
void reference_fill_rect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, bool on) {
  for (std::int64_t py = y; py < y + h; ++py)
    for (std::int64_t px = x; px < x + w; ++px) plot(px, py, on);
}

// For any size: each display pixel tested against the definition of the border or the fill.
void closed_form_rect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, bool fill,
                      bool on) {
  if (w <= 0 || h <= 0) return;
  for (std::int64_t py = 0; py < V_HEIGHT; ++py)
    for (std::int64_t px = 0; px < V_WIDTH; ++px) {
      const bool inside = x <= px && px < x + w && y <= py && py < y + h;
      const bool border = px == x || px == x + w - 1 || py == y || py == y + h - 1;
      if (inside && (fill || border)) plot(px, py, on);
    }
}

// For any size: the rounded outline on the display, with each corner's arc from the definition
// evaluated per display column (offsets (±a, ±b), a the column's) and per display row (offsets
// (±b, ±a), a the row's), kept to the corner's quarter; and the fill as each display row's
// span between its outermost outline pixels. A corner row at offset t > b(t) is widest at the
// largest a <= t with b(a) = t, found by bisection since b falls as a grows.
void closed_form_round_rect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                            std::int64_t r, bool fill, bool on) {
  if (w <= 0 || h <= 0) return;
  const Shape s = shape_of(x, y, w, h, r);
  const auto b = [&](std::int64_t a) { return root_nearest(s.r * s.r - a * a); };
  if (fill) {
    for (std::int64_t py = 0; py < V_HEIGHT; ++py) {
      std::int64_t widest = -1;
      if (py >= s.centre_top && py <= s.centre_bottom) {
        widest = s.r;
      } else if (py >= s.top && py <= s.bottom) {
        const std::int64_t t = py < s.centre_top ? s.centre_top - py : py - s.centre_bottom;
        if (t <= b(t)) {
          widest = b(t);
        } else {
          std::int64_t low = 0, high = t; // b(low) >= t > b(high)
          while (high - low > 1) {
            const std::int64_t middle = low + (high - low) / 2;
            (b(middle) >= t ? low : high) = middle;
          }
          if (b(low) == t) widest = low;
        }
      }
      if (widest < 0) continue;
      const std::int64_t first = std::max<std::int64_t>(s.centre_left - widest, 0);
      const std::int64_t last = std::min<std::int64_t>(s.centre_right + widest, V_WIDTH - 1);
      for (std::int64_t px = first; px <= last; ++px) plot(px, py, on);
    }
    return;
  }
  for (std::int64_t px = 0; px < V_WIDTH; ++px)
    if (px >= s.centre_left && px <= s.centre_right) plot(px, s.top, on), plot(px, s.bottom, on);
  for (std::int64_t py = 0; py < V_HEIGHT; ++py)
    if (py >= s.centre_top && py <= s.centre_bottom) plot(s.left, py, on), plot(s.right, py, on);
  for (const int sx : {-1, 1}) // the corner's outward directions
    for (const int sy : {-1, 1}) {
      const std::int64_t cx = sx < 0 ? s.centre_left : s.centre_right;
      const std::int64_t cy = sy < 0 ? s.centre_top : s.centre_bottom;
      for (std::int64_t px = 0; px < V_WIDTH; ++px) {
        const std::int64_t a = (px - cx) * sx; // the offset, counted outwards
        if (a >= 0 && a <= s.r && a <= b(a)) plot(px, cy + sy * b(a), on);
      }
      for (std::int64_t py = 0; py < V_HEIGHT; ++py) {
        const std::int64_t a = (py - cy) * sy;
        if (a >= 0 && a <= s.r && a <= b(a)) plot(cx + sx * b(a), py, on);
      }
    }
}

} // namespace

TEST_F(Rect, OutlineAndFillPictures) {
  draw_rect(1, 1, 5, 3, true);
  EXPECT_EQ(plane_picture(0, 0, 7, 5), R"(
.......
.#####.
.#...#.
.#####.
.......
)");
  clear_bit_buffer();
  fill_rect(1, 1, 5, 3, true);
  EXPECT_EQ(plane_picture(0, 0, 7, 5), R"(
.......
.#####.
.#####.
.#####.
.......
)");
  fill_plane(0xFF);
  fill_rect(1, 1, 5, 3, false);
  EXPECT_EQ(plane_picture(0, 0, 7, 5), R"(
#######
#.....#
#.....#
#.....#
#######
)");
  EXPECT_EQ(lit_count(), V_WIDTH * V_HEIGHT - 15);
}

// Sizes and radii at and past their limits: r = 0, negative or larger than the box (clamped to
// (min(w, h) - 1) / 2), w or h at most 0, and boxes one pixel wide or tall.
TEST_F(Rect, RoundedOutlineAndFillPictures) {
  struct Case {
    int w, h, r;
    const char *outline, *fill;
  };
  const char *nothing = "\n.........\n.........\n.........\n.........\n.........\n.........\n";
  const Case cases[] = {
      {7, 5, 2, "\n.........\n..#####..\n.#.....#.\n.#.....#.\n.#.....#.\n..#####..\n",
       "\n.........\n..#####..\n.#######.\n.#######.\n.#######.\n..#####..\n"},
      {7, 5, 100, "\n.........\n..#####..\n.#.....#.\n.#.....#.\n.#.....#.\n..#####..\n",
       "\n.........\n..#####..\n.#######.\n.#######.\n.#######.\n..#####..\n"},
      {7, 5, 1, "\n.........\n..#####..\n.#.....#.\n.#.....#.\n.#.....#.\n..#####..\n",
       "\n.........\n..#####..\n.#######.\n.#######.\n.#######.\n..#####..\n"},
      {7, 5, 0, "\n.........\n.#######.\n.#.....#.\n.#.....#.\n.#.....#.\n.#######.\n",
       "\n.........\n.#######.\n.#######.\n.#######.\n.#######.\n.#######.\n"},
      {7, 5, INT_MIN, "\n.........\n.#######.\n.#.....#.\n.#.....#.\n.#.....#.\n.#######.\n",
       "\n.........\n.#######.\n.#######.\n.#######.\n.#######.\n.#######.\n"},
      {7, 4, 2, "\n.........\n..#####..\n.#.....#.\n.#.....#.\n..#####..\n.........\n",
       "\n.........\n..#####..\n.#######.\n.#######.\n..#####..\n.........\n"},
      {5, 5, INT_MAX, "\n.........\n..###....\n.#...#...\n.#...#...\n.#...#...\n..###....\n",
       "\n.........\n..###....\n.#####...\n.#####...\n.#####...\n..###....\n"},
      {1, 5, 2, "\n.........\n.#.......\n.#.......\n.#.......\n.#.......\n.#.......\n",
       "\n.........\n.#.......\n.#.......\n.#.......\n.#.......\n.#.......\n"},
      {7, 1, 2, "\n.........\n.#######.\n.........\n.........\n.........\n.........\n",
       "\n.........\n.#######.\n.........\n.........\n.........\n.........\n"},
      {1, 1, 0, "\n.........\n.#.......\n.........\n.........\n.........\n.........\n",
       "\n.........\n.#.......\n.........\n.........\n.........\n.........\n"},
      {0, 5, 2, nothing, nothing},
      {7, 0, 2, nothing, nothing},
      {-7, 5, 0, nothing, nothing},
      {INT_MIN, INT_MIN, 0, nothing, nothing},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " r " << c.r);
    clear_bit_buffer();
    draw_round_rect(1, 1, c.w, c.h, c.r, true);
    EXPECT_EQ(plane_picture(0, 0, 9, 6), c.outline);
    clear_bit_buffer();
    fill_round_rect(1, 1, c.w, c.h, c.r, true);
    EXPECT_EQ(plane_picture(0, 0, 9, 6), c.fill);
    if (c.r <= 0) { // the plain rectangle
      clear_bit_buffer();
      draw_rect(1, 1, c.w, c.h, true);
      EXPECT_EQ(plane_picture(0, 0, 9, 6), c.outline);
      clear_bit_buffer();
      fill_rect(1, 1, c.w, c.h, true);
      EXPECT_EQ(plane_picture(0, 0, 9, 6), c.fill);
    }
  }
}

TEST_F(Rect, ReferenceAndClosedFormAgree) {
  std::mt19937 random(4);
  for (int n = 0; n < 150; ++n) {
    const int x = int(random() % 700) - 150, y = int(random() % 600) - 150;
    const int w = int(random() % 500) - 5, h = int(random() % 400) - 5, r = int(random() % 260);
    const bool on = n % 2;
    ASSERT_EQ(drawn_over(n, [&] { reference_round_rect(x, y, w, h, r, on); }),
              drawn_over(n, [&] { closed_form_round_rect(x, y, w, h, r, false, on); }))
        << x << "," << y << " " << w << "x" << h << " r " << r;
    ASSERT_EQ(drawn_over(n, [&] { reference_fill_round_rect(x, y, w, h, r, on); }),
              drawn_over(n, [&] { closed_form_round_rect(x, y, w, h, r, true, on); }))
        << x << "," << y << " " << w << "x" << h << " r " << r;
    ASSERT_EQ(drawn_over(n, [&] { reference_rect(x, y, w, h, on); }),
              drawn_over(n, [&] { closed_form_rect(x, y, w, h, false, on); }));
    ASSERT_EQ(drawn_over(n, [&] { reference_fill_rect(x, y, w, h, on); }),
              drawn_over(n, [&] { closed_form_rect(x, y, w, h, true, on); }));
  }
}

// The clipped shapes against the definitions walked point by point: small and medium boxes on,
// across and off every edge and corner, with every kind of radius, lighting and darkening.
TEST_F(Rect, ClippedShapesMatchTheWalk) {
  std::mt19937 random(29);
  const auto position = [&](int size) { return random_coordinate(random, size, 1000, 20, 100); };
  const auto extent = [&]() -> int {
    return random() % 2 ? int(random() % 16) - 2 : int(random() % 450) - 2;
  };
  for (int n = 0; n < 1500; ++n) {
    const int x = position(V_WIDTH), y = position(V_HEIGHT), w = extent(), h = extent();
    const int half = std::max(std::min(w, h) / 2, 0);
    const int r = random() % 5 == 0 ? int(random()) : int(random() % (half + 4)) - 2;
    const bool on = n % 3 != 0;
    const auto trace = [&] {
      return testing::Message() << "(" << x << ", " << y << ", " << w << ", " << h << ", " << r
                                << ", " << on << ")";
    };
    ASSERT_EQ(drawn_over(n, [&] { draw_rect(x, y, w, h, on); }),
              drawn_over(n, [&] { reference_rect(x, y, w, h, on); }))
        << "draw_rect" << trace();
    ASSERT_EQ(drawn_over(n, [&] { fill_rect(x, y, w, h, on); }),
              drawn_over(n, [&] { reference_fill_rect(x, y, w, h, on); }))
        << "fill_rect" << trace();
    ASSERT_EQ(drawn_over(n, [&] { draw_round_rect(x, y, w, h, r, on); }),
              drawn_over(n, [&] { reference_round_rect(x, y, w, h, r, on); }))
        << "draw_round_rect" << trace();
    ASSERT_EQ(drawn_over(n, [&] { fill_round_rect(x, y, w, h, r, on); }),
              drawn_over(n, [&] { reference_fill_round_rect(x, y, w, h, r, on); }))
        << "fill_round_rect" << trace();
  }
}

// Boxes around the display whose every edge lies on its outermost row or column, or just
// past it: the outline is then only what touches the display's edges.
TEST_F(Rect, EdgesOnAndJustOffTheDisplayEdges) {
  std::uint32_t pattern = 0;
  for (const int left : {-1, 0})
    for (const int right : {V_WIDTH - 1, V_WIDTH})
      for (const int top : {-1, 0})
        for (const int bottom : {V_HEIGHT - 1, V_HEIGHT})
          for (const int r : {0, 1, 3}) {
            const int w = right - left + 1, h = bottom - top + 1;
            const bool on = ++pattern % 2;
            SCOPED_TRACE(testing::Message() << left << ", " << top << ", " << w << ", " << h
                                            << ", r " << r << ", " << on);
            ASSERT_EQ(drawn_over(pattern, [&] { draw_round_rect(left, top, w, h, r, on); }),
                      drawn_over(pattern, [&] { reference_round_rect(left, top, w, h, r, on); }));
            ASSERT_EQ(
                drawn_over(pattern, [&] { fill_round_rect(left, top, w, h, r, on); }),
                drawn_over(pattern, [&] { reference_fill_round_rect(left, top, w, h, r, on); }));
            ASSERT_EQ(drawn_over(pattern, [&] { draw_rect(left, top, w, h, on); }),
                      drawn_over(pattern, [&] { reference_rect(left, top, w, h, on); }));
          }
}

// Positions, sizes and radii at the int limits, where x + w - 1 and the corner centres pass
// the int range, against the definitions evaluated on the display pixels.
TEST_F(Rect, ExtremeArgumentsMatchTheDefinition) {
  const auto check = [](int x, int y, int w, int h, int r, std::uint32_t pattern) {
    const bool on = pattern % 2;
    const auto trace = [&] {
      return testing::Message() << "(" << x << ", " << y << ", " << w << ", " << h << ", " << r
                                << ", " << on << ")";
    };
    ASSERT_EQ(drawn_over(pattern, [&] { draw_round_rect(x, y, w, h, r, on); }),
              drawn_over(pattern, [&] { closed_form_round_rect(x, y, w, h, r, false, on); }))
        << "draw_round_rect" << trace();
    ASSERT_EQ(drawn_over(pattern, [&] { fill_round_rect(x, y, w, h, r, on); }),
              drawn_over(pattern, [&] { closed_form_round_rect(x, y, w, h, r, true, on); }))
        << "fill_round_rect" << trace();
    if (pattern % 4 < 2) return; // the plain rectangles on half of the cases
    ASSERT_EQ(drawn_over(pattern, [&] { draw_rect(x, y, w, h, on); }),
              drawn_over(pattern, [&] { closed_form_rect(x, y, w, h, false, on); }))
        << "draw_rect" << trace();
    ASSERT_EQ(drawn_over(pattern, [&] { fill_rect(x, y, w, h, on); }),
              drawn_over(pattern, [&] { closed_form_rect(x, y, w, h, true, on); }))
        << "fill_rect" << trace();
  };
  const int positions[] = {INT_MIN, INT_MIN + 1, -1, 0, 399, 400, INT_MAX - 1, INT_MAX};
  const int sizes[] = {INT_MIN, 0, 1, 2, 401, INT_MAX - 1, INT_MAX};
  const int radii[] = {INT_MIN, 0, 1, 1 << 29, INT_MAX};
  std::mt19937 random(31);
  std::uint32_t pattern = 0;
  for (const int x : positions)
    for (const int w : sizes) {
      // Every x and w; y, h and r drawn from their lists at random.
      for (int k = 0; k < 6; ++k) {
        const int y = positions[random() % 8], h = sizes[random() % 7], r = radii[random() % 5];
        check(x, y, w, h, r, pattern++);
      }
    }
  // Huge corners whose arc crosses the display: the corner centre placed at distance r' from a
  // random display pixel, in the corner's outward quarter, the box as large as fits.
  for (int n = 0; n < 80; ++n) {
    const std::int64_t radius = random() % (1u << 30); // r' <= (INT_MAX - 1) / 2
    const double angle = (random() % 10000) / 10000.0 * 1.5707963267948966;
    const std::int64_t px = random() % V_WIDTH, py = random() % V_HEIGHT;
    const std::int64_t dx = std::llround(radius * std::cos(angle));
    const std::int64_t dy = std::llround(radius * std::sin(angle));
    const bool right = n % 2, bottom = n / 2 % 2; // which corner
    const std::int64_t size = 2 * radius + 1 + random() % (INT_MAX - 2 * radius);
    const std::int64_t cx = right ? px - dx : px + dx, cy = bottom ? py - dy : py + dy;
    const std::int64_t x = right ? cx + radius - size + 1 : cx - radius;
    const std::int64_t y = bottom ? cy + radius - size + 1 : cy - radius;
    if (x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX) continue;
    check(int(x), int(y), int(size), int(size), int(radius + random() % 3), pattern++);
  }
  // Huge corners whose arc passes just beside the display's corner nearest to it, with the
  // display in the corner's outward quarter.
  for (int n = 0; n < 160; ++n) {
    const std::int64_t dx = random() % 700000000 + 1, dy = random() % 700000000 + 1;
    const bool right = n % 2, bottom = n / 2 % 2; // which corner
    const std::int64_t cx = right ? -dx : V_WIDTH - 1 + dx;
    const std::int64_t cy = bottom ? -dy : V_HEIGHT - 1 + dy;
    const std::int64_t radius = root_floor(dx * dx + dy * dy) + int(random() % 3) - 1;
    const std::int64_t size = INT_MAX - random() % 100;
    const std::int64_t x = right ? cx + radius - size + 1 : cx - radius;
    const std::int64_t y = bottom ? cy + radius - size + 1 : cy - radius;
    if (2 * radius + 1 > size || x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX) continue;
    check(int(x), int(y), int(size), int(size), int(radius), pattern++);
  }
  // Three to check by eye: the display inside a huge box, first near its small corner and then
  // in the part that a huge corner cuts off; and a box whose right and bottom edges pass INT_MAX.
  clear_bit_buffer();
  draw_round_rect(-5, -5, INT_MAX, INT_MAX, 3, true);
  EXPECT_EQ(lit_count(), 0);
  fill_round_rect(-5, -5, INT_MAX, INT_MAX, 3, true);
  EXPECT_EQ(lit_count(), V_WIDTH * V_HEIGHT);
  clear_bit_buffer();
  draw_round_rect(-5, -5, INT_MAX, INT_MAX, INT_MAX, true);
  fill_round_rect(-5, -5, INT_MAX, INT_MAX, INT_MAX, true);
  EXPECT_EQ(lit_count(), 0);
  clear_bit_buffer();
  draw_rect(V_WIDTH - 1, V_HEIGHT - 1, INT_MAX, INT_MAX, true);
  EXPECT_EQ(lit_count(), 1);
  EXPECT_TRUE(get_pixel(V_WIDTH - 1, V_HEIGHT - 1));
}
