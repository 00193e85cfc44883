// Every primitive across the display's right edge, and every one that covers the display, at
// every size: the bits past the last column of each row stay 0, lighting and darkening, and
// the pixels are those the same call draws where the rows have no padding (the last column's
// pixel is set where the call reaches it). At a width that is a multiple of 8 there is no
// padding and the test checks the last column alone.
#include "draw/bitmap.h"
#include "draw/block_glyphs.h"
#include "draw/circle.h"
#include "draw/ellipse.h"
#include "draw/font.h"
#include "draw/line.h"
#include "draw/polygon.h"
#include "draw/rect.h"
#include "draw/text.h"
#include "draw/triangle.h"
#include "fonts/spleen_8x16.h"
#include "plane_picture.h"

#include <climits>
#include <functional>
#include <vector>

namespace {

constexpr int W = V_WIDTH, H = V_HEIGHT;

// Images as wide as the display (and one byte wider) whose every byte is 0xFF: the bits past an
// image row's width are set too, and must not reach the plane's padding.
const std::vector<std::uint8_t> &full_image() {
  static const std::vector<std::uint8_t> bytes(std::size_t(ROW_BYTES + 1) * H, 0xFF);
  return bytes;
}

struct padding_case {
  const char *name;
  std::function<void(bool)> draw;
  bool reaches_last_column; // lights the last column of row 0 or of the middle row
};

const point covering[] = {
    {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
const point across_edge[] = {{W - 20, 2}, {W + 40, H / 2}, {W - 20, H - 3}};

const padding_case cases[] = {
    {"fill_rect of the display", [](bool on) { fill_rect(0, 0, W, H, on); }, true},
    {"fill_rect from the int limits",
     [](bool on) { fill_rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, on); }, false},
    {"fill_rect huge", [](bool on) { fill_rect(-5, -5, INT_MAX, INT_MAX, on); }, true},
    {"fill_rect across the edge", [](bool on) { fill_rect(W - 13, 0, 40, H / 2 + 1, on); }, true},
    {"fill_rect of the last column", [](bool on) { fill_rect(W - 1, 0, 1, H, on); }, true},
    {"draw_rect of the display", [](bool on) { draw_rect(0, 0, W, H, on); }, true},
    {"draw_rect across the edge", [](bool on) { draw_rect(W - 9, 0, 30, H / 2 + 1, on); }, true},
    {"fill_round_rect of the display",
     [](bool on) { fill_round_rect(-50, -50, W + 100, H + 100, 20, on); }, true},
    {"draw_round_rect across the edge", [](bool on) { draw_round_rect(W - 30, 0, 60, H, 10, on); },
     true},
    {"horizontal line", [](bool on) { draw_line(INT_MIN, 0, INT_MAX, 0, on); }, true},
    {"line to the corner", [](bool on) { draw_line(W - 30, H / 2, W + 30, H / 2, on); }, true},
    {"thick line across the edge", [](bool on) { draw_thick_line(W - 10, 0, W + 10, H, 9, on); },
     true},
    {"thick line covering",
     [](bool on) { draw_thick_line(INT_MIN, 0, INT_MAX, H - 1, 1 << 20, on); }, true},
    {"fill_circle covering", [](bool on) { fill_circle(W / 2, H / 2, INT_MAX, on); }, true},
    {"fill_circle at the edge", [](bool on) { fill_circle(W - 2, H / 2, H / 3, on); }, true},
    {"draw_circle at the edge", [](bool on) { draw_circle(W - 1 - H / 3, H / 2, H / 3, on); },
     true},
    {"fill_ellipse covering", [](bool on) { fill_ellipse(W / 2, H / 2, INT_MAX, INT_MAX, on); },
     true},
    {"fill_ellipse at the edge", [](bool on) { fill_ellipse(W, H / 2, 20, H / 2 + 1, on); }, true},
    {"fill_sector covering", [](bool on) { fill_sector(W / 2, H / 2, INT_MAX, 0, 360, on); }, true},
    {"fill_sector at the edge", [](bool on) { fill_sector(W - 5, H / 2, 40, 300, 120, on); }, true},
    {"fill_ring covering",
     [](bool on) { fill_ring(W / 2, H / 2 + (1 << 30), 1 << 29, INT_MAX, 0, 360, on); }, true},
    {"fill_ring at the edge", [](bool on) { fill_ring(W - 3, H / 2, 2, 30, 0, 360, on); }, true},
    {"fill_triangle covering",
     [](bool on) { fill_triangle(INT_MIN, INT_MIN, INT_MAX, INT_MIN, 0, INT_MAX, on); }, true},
    {"fill_triangle across the edge",
     [](bool on) { fill_triangle(W - 20, 0, W + 20, H / 2, W - 20, H - 1, on); }, true},
    {"draw_triangle across the edge",
     [](bool on) { draw_triangle(W - 20, 0, W + 20, H / 2, W - 20, H - 1, on); }, false},
    {"fill_polygon covering", [](bool on) { fill_polygon(covering, 4, on); }, true},
    {"fill_polygon across the edge", [](bool on) { fill_polygon(across_edge, 3, on); }, true},
    {"draw_thick_polyline across the edge",
     [](bool on) { draw_thick_polyline(across_edge, 3, 7, on); }, false},
    {"whole-row image", [](bool on) { draw_bitmap(0, 0, full_image().data(), W, H, on); }, true},
    {"whole-row image, X bitmap", [](bool on) { draw_xbm(0, 0, full_image().data(), W, H, on); },
     true},
    {"image a byte wider than the display",
     [](bool on) { draw_bitmap(0, 0, full_image().data(), 8 * ROW_BYTES + 8, H, on); }, true},
    {"image at a shift across the edge",
     [](bool on) { draw_bitmap(W - 21, 0, full_image().data(), 8 * ROW_BYTES, H, on); }, true},
    {"X bitmap at a shift across the edge",
     [](bool on) { draw_xbm(W - 21, 0, full_image().data(), 8 * ROW_BYTES, H, on); }, true},
    {"image from the left at a shift",
     [](bool on) { draw_bitmap(-3, 0, full_image().data(), 8 * ROW_BYTES + 8, H, on); }, true},
    {"image of int-limit width",
     [](bool on) { draw_bitmap(-8, H / 2, full_image().data(), INT_MAX, 1, on); }, true},
    {"scaled character covering",
     [](bool on) {
       if (on)
         draw_char_scaled(INT_MIN, INT_MIN, '#', INT_MAX);
       else
         draw_char_scaled(0, 0, 'H', INT_MAX); // darkens nothing: 'H' is dark where it covers
     },
     true},
    {"scaled text across the edge", [](bool) { draw_string_scaled(W - 17, 0, "##", 5, 1); }, true},
    {"text across the edge", [](bool on) { draw_text(W - 11, 12, spleen_8x16, "MW", on); }, false},
    {"text in columns", [](bool) { draw_string(W - 7, H / 2, "#", 0); }, false},
    {"block glyph at the edge", [](bool) { draw_char(W - 5, 0, 'A'); }, true},
};

} // namespace

class Padding : public DarkPlane {};

TEST_F(Padding, EveryPrimitiveAcrossTheRightEdgeKeepsItZero) {
  int n = 0;
  for (const padding_case &c : cases)
    for (const bool on : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (on ? ", lighting" : ", darkening"));
      // Over a random plane, and over a plane lit (darkening) or dark (lighting) throughout.
      drawn_over(++n, [&] { c.draw(on); });
      EXPECT_EQ(padding_bits_set(), 0);
      fill_plane(on ? 0x00 : 0xFF);
      c.draw(on);
      EXPECT_EQ(padding_bits_set(), 0);
      if (on && c.reaches_last_column) {
        EXPECT_TRUE(get_pixel(W - 1, 0) || get_pixel(W - 1, H / 2) || get_pixel(W - 1, H - 1));
      }
    }
}
