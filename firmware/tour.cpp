#include "tour.h"

#include "app/bus.h"
#include "display/bit_buffer.h"
#include "display/transfer.h"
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
#include "drivers/sh1106.h"
#include "drivers/ssd1306.h"
#include "drivers/ssd16xx.h"
#include "drivers/uc81xx.h"
#include "fonts/fixed_6x13.h"
#include "fonts/spleen_8x16.h"
#include "scene.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// What the plane holds before a step draws: dark, all lit (for on = false), or a pattern of
// lit and dark bytes that shows both what a step lights and what it darkens.
enum background { DARK, LIT, STRIPES };

struct step {
  const char *name;
  background under;
  void (*draw)();
};

// A 12 × 6 image, two bytes a row: a frame with a diagonal, lopsided so that a flipped bit
// order or a wrong row stride draws something else.
constexpr std::uint8_t image[] = {0xFF, 0xF0, 0xC0, 0x30, 0xA0, 0x10,
                                  0x90, 0x10, 0x88, 0x70, 0xFF, 0xF0};

// One row for images of int-limit width, a pattern of 16 bytes over and over: only the bytes
// under the display's columns are read, ROW_BYTES of them (from byte 10 at x = -80).
struct image_row {
  std::uint8_t bytes[ROW_BYTES + 16];
};
constexpr image_row make_wide_row() {
  constexpr std::uint8_t pattern[16] = {0x01, 0x80, 0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x00,
                                        0x3C, 0xC3, 0x81, 0x7E, 0x18, 0xE7, 0x24, 0xDB};
  image_row row{};
  for (int i = 0; i < ROW_BYTES + 16; ++i) row.bytes[i] = pattern[i % 16];
  return row;
}
constexpr image_row wide_row_bytes = make_wide_row();
constexpr const std::uint8_t *wide_row = wide_row_bytes.bytes;

// A 64-bit pen or line count shown in the plane: bit i of v lights pixel (i, row), so that the
// hash holds the values the text functions return.
void show_value(int row, std::int64_t v) {
  for (int i = 0; i < 64; ++i)
    if ((std::uint64_t(v) >> i) & 1) set_pixel(i, row, true);
}

// The panel's memory comes out in bands of at most this many bytes (the whole of it in one when
// it fits), as a controller with a small transfer buffer would take it: the tour fits the board
// at every size.
std::uint8_t panel[4096];

std::uint32_t fnv1a(std::uint32_t hash, const std::uint8_t *bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

// The plane becomes the digest of what the transfer wrote: the hash of its bytes (and of the
// eight after them, which it must leave alone) in row 0, their count in row 1.
void show_digest(std::uint32_t hash, std::size_t count) {
  clear_bit_buffer();
  show_value(0, hash);
  show_value(1, std::int64_t(count));
}

// A region of the scene into capacity bytes.
void show_region(panel_format f, int x, int y, int w, int h,
                 std::size_t capacity = sizeof panel - 8) {
  draw_scene();
  std::memset(panel, 0xA5, sizeof panel);
  const std::size_t n = transfer_region(panel, capacity, f, x, y, w, h);
  show_digest(fnv1a(2166136261u, panel, n + 8), n);
}

// The whole scene: transfer_plane where the panel fits the buffer, else bands of whole panel
// rows (or pages) one after another.
void show_transfer(panel_format f) {
  draw_scene();
  std::memset(panel, 0xA5, sizeof panel);
  const std::size_t room = sizeof panel - 8;
  std::uint32_t hash = 2166136261u;
  std::size_t total = 0;
  if (panel_bytes(f) <= room) {
    total = transfer_plane(panel, room, f);
    hash = fnv1a(hash, panel, total + 8);
  } else {
    const bool pages = f.order == pages_lsb_top || f.order == pages_msb_top;
    const int width = panel_width(f), height = panel_height(f);
    const int band = pages ? 8 * int(room / std::size_t(width)) : int(room) / ((width + 7) / 8);
    for (int v = 0; v < height; v += band) {
      const std::size_t n = transfer_region(panel, room, f, 0, v, width, band);
      hash = fnv1a(hash, panel, n);
      total += n;
    }
  }
  show_digest(hash, total);
}

// The bus our drivers talk over, here a digest of what they send: each command, data run and
// reset (and I2C transfer, every address acknowledged) hashed with a byte that tells them apart.
// BUSY reads idle at once (low for the SSD16xx, high for the UC81xx's BUSY_N); the board's time
// moves only by board_delay.
std::uint32_t bus_hash;
std::size_t bus_bytes;
bool bus_idle_level;
std::uint32_t bus_ms;

void bus_hash_byte(std::uint8_t byte) {
  bus_hash = (bus_hash ^ byte) * 16777619u;
}

// A driver's whole use: begun, the scene in full, a region in part, fast, asleep; the plane then
// shows the digest of the bytes sent.
void show_driver(bool uc, int turns) {
  draw_scene();
  bus_hash = 2166136261u, bus_bytes = 0, bus_idle_level = uc, bus_ms = 0;
  if (uc) {
    uc81xx_panel p;
    uc81xx_begin(&p, turns);
    uc81xx_refresh(&p, refresh_full);
    uc81xx_refresh_region(&p, refresh_partial, 10, 20, 100, 40);
    uc81xx_refresh(&p, refresh_fast);
    uc81xx_sleep(&p);
  } else {
    ssd16xx_panel p;
    ssd16xx_begin(&p, turns);
    ssd16xx_refresh(&p, refresh_full);
    ssd16xx_refresh_region(&p, refresh_partial, 10, 20, 100, 40);
    ssd16xx_refresh(&p, refresh_fast);
    ssd16xx_sleep(&p);
  }
  show_digest(bus_hash, bus_bytes);
}

// One of our OLED drivers' functions, each over the hashing bus.
struct oled_driver {
  bool (*begin)(const oled_setup &);
  bool (*write_plane)();
  bool (*write_region)(int, int, int, int);
  bool (*contrast)(std::uint8_t);
  bool (*invert)(bool);
  bool (*flip)(bool);
  bool (*sleep)();
  bool (*wake)();
};
constexpr oled_driver SSD1306_DRIVER = {ssd1306_begin,    ssd1306_write_plane, ssd1306_write_region,
                                        ssd1306_contrast, ssd1306_invert,      ssd1306_flip,
                                        ssd1306_sleep,    ssd1306_wake};
constexpr oled_driver SH1106_DRIVER = {sh1106_begin,    sh1106_write_plane, sh1106_write_region,
                                       sh1106_contrast, sh1106_invert,      sh1106_flip,
                                       sh1106_sleep,    sh1106_wake};

// The scene through an OLED driver: begin, the whole plane, regions (one at the corner, one
// across the display, one empty), contrast, invert, flip, sleep and wake; the plane then shows
// the digest of every byte sent. The glass is the display upright or on its side (a turn more
// for half_turn); on a display that is no OLED's glass begin refuses and sends nothing.
void show_oled(const oled_driver &d, oled_wires wires, bool half_turn) {
  draw_scene();
  oled_setup setup;
  setup.wires = wires;
  setup.rows = V_WIDTH == 128 ? V_HEIGHT : V_WIDTH;
  setup.quarter_turns = (V_WIDTH == 128 ? 0 : 1) + (half_turn ? 2 : 0);
  bus_hash = 2166136261u, bus_bytes = 0, bus_idle_level = false, bus_ms = 0;
  if (d.begin(setup)) {
    d.write_plane();
    d.write_region(V_WIDTH - 5, V_HEIGHT - 9, 20, 20);
    d.write_region(-7, 13, INT_MAX, 17);
    d.write_region(3, 3, 0, 5);
    d.contrast(0x42);
    d.invert(true);
    d.flip(true);
    d.sleep();
    d.wake();
  }
  show_digest(bus_hash, bus_bytes);
}

// A five-pointed star in one stroke (its middle winds twice), a chart line, a polygon with
// corners at the int limits, and a comb of 40 teeth: 80 crossings on a row, more than the
// stack buffer holds.
constexpr point star[] = {{200, 20}, {290, 280}, {60, 110}, {340, 110}, {110, 280}};
constexpr point chart[] = {{-10, 250}, {40, 200}, {90, 220}, {140, 120}, {190, 160},
                           {240, 60},  {290, 90}, {340, 30}, {410, 45}};
constexpr point limits[] = {{INT_MIN, 0}, {INT_MAX, 299}, {0, INT_MAX}, {200, INT_MIN}};
// A frame at ±2^30 around a hole wound the other way (winding 0: the display, in the hole,
// is left as it was) and the same frame around a hole wound the same way (winding 2: all of it).
constexpr int FRAME = 1 << 30;
constexpr point frame_hole[] = {{-FRAME, -FRAME}, {FRAME, -FRAME}, {FRAME, FRAME}, {-FRAME, FRAME},
                                {-FRAME, -FRAME}, {-1000, -1000},  {-1000, 1300},  {1400, 1300},
                                {1400, -1000},    {-1000, -1000}};
constexpr point frame_twice[] = {{-FRAME, -FRAME}, {FRAME, -FRAME}, {FRAME, FRAME}, {-FRAME, FRAME},
                                 {-FRAME, -FRAME}, {-1000, -1000},  {1400, -1000},  {1400, 1300},
                                 {-1000, 1300},    {-1000, -1000}};
struct comb_points {
  point p[82];
};
constexpr comb_points make_comb() {
  comb_points c{};
  for (int k = 0; k < 40; ++k) c.p[2 * k] = {5 + 10 * k, 290}, c.p[2 * k + 1] = {9 + 10 * k, 10};
  c.p[80] = {400, 295}, c.p[81] = {0, 295};
  return c;
}
constexpr comb_points comb = make_comb();

// String literals take the const char * forms of draw_string and draw_string_scaled, so that
// no step builds a std::string (nor allocates) on the board.
const step steps[] = {
    {"scene", DARK, [] { draw_scene(); }},
    // Text in the column font.
    {"char_vcol", DARK, [] { draw_char_vcol(0, 0, 'Q'); }},
    {"char_vcol_clip_right", DARK, [] { draw_char_vcol(397, 5, 'W'); }},
    {"char_vcol_off_left", DARK, [] { draw_char_vcol(-3, 20, 'M'); }},
    {"char_vcol_int_min", DARK, [] { draw_char_vcol(INT_MIN, INT_MIN, 'A'); }},
    {"char_vcol_int_max", DARK, [] { draw_char_vcol(INT_MAX, INT_MAX, 'A'); }},
    {"string", DARK, [] { draw_string(0, 0, "Hi there", 1); }},
    {"string_overlap", STRIPES, [] { draw_string(5, 40, "overlap", -2); }},
    {"string_gated", DARK, [] { draw_string(0, 60, "a\x01\n\x7f\x80\xffz", 0); }},
    {"string_int_max_spacing", DARK, [] { draw_string(-10, 100, "far", INT_MAX); }},
    {"string_int_min_spacing", DARK, [] { draw_string(390, 100, "back", INT_MIN); }},
    {"string_from_int_max", DARK, [] { draw_string(INT_MAX - 6, 0, "xyz", -INT_MAX); }},
    {"char_scaled_zero", DARK, [] { draw_char_scaled(10, 10, '&', 0); }},
    {"char_scaled_int_min", DARK, [] { draw_char_scaled(10, 10, '&', INT_MIN); }},
    {"char_scaled_40", DARK, [] { draw_char_scaled(0, 0, '#', 40); }},
    {"char_scaled_int_max", DARK, [] { draw_char_scaled(-100, -100, 'M', INT_MAX); }},
    {"char_scaled_corner", DARK, [] { draw_char_scaled(INT_MIN, INT_MIN, '#', INT_MAX); }},
    {"string_scaled", STRIPES, [] { draw_string_scaled(300, 200, "xyz", 4, -3); }},
    {"string_scaled_limits", DARK, [] { draw_string_scaled(INT_MAX, 0, "abc", INT_MAX, INT_MIN); }},
    {"string_scaled_back", DARK, [] { draw_string_scaled(INT_MAX, 5, "ab", 2, -1073741824); }},
    // Lines.
    {"line_shallow", DARK, [] { draw_line(3, 7, 380, 120, true); }},
    {"line_reversed", DARK, [] { draw_line(380, 120, 3, 7, true); }},
    {"line_steep", DARK, [] { draw_line(200, 0, 210, 299, true); }},
    {"line_point", DARK, [] { draw_line(5, 5, 5, 5, true); }},
    {"line_horizontal", DARK, [] { draw_line(-1000, 150, 1000, 150, true); }},
    {"line_vertical", DARK, [] { draw_line(399, -5, 399, 400, true); }},
    {"line_through", DARK, [] { draw_line(-50, -20, 450, 330, true); }},
    {"line_off_display", DARK, [] { draw_line(-10, -10, -100, 500, true); }},
    {"line_int_diagonal", DARK, [] { draw_line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, true); }},
    {"line_int_antidiagonal", DARK,
     [] { draw_line(INT_MIN + 300, INT_MAX, INT_MAX, INT_MIN + 300, true); }},
    {"line_int_wide", DARK, [] { draw_line(INT_MIN, 0, INT_MAX, 299, true); }},
    {"line_int_tall", DARK, [] { draw_line(0, INT_MIN, 399, INT_MAX, true); }},
    {"line_int_near", DARK, [] { draw_line(INT_MIN, 100, 200, 150, true); }},
    {"line_erase", LIT, [] { draw_line(0, 0, 399, 299, false); }},
    {"line_erase_int", STRIPES, [] { draw_line(INT_MAX, -7, INT_MIN, 250, false); }},
    // Block glyphs.
    {"block_a", DARK, [] { draw_char(0, 0, 'A'); }},
    {"block_b_clipped", DARK, [] { draw_char(396, 296, 'B'); }},
    {"block_other", STRIPES, [] { draw_char(-3, -3, 'z'); }},
    {"block_int", DARK, [] { draw_char(INT_MAX, INT_MIN, 'A'); }},
    // Rectangles.
    {"rect", DARK, [] { draw_rect(10, 10, 100, 50, true); }},
    {"rect_pixel", DARK, [] { draw_rect(5, 5, 1, 1, true); }},
    {"rect_empty", DARK, [] { draw_rect(5, 5, 0, 10, true); }},
    {"rect_negative", DARK, [] { draw_rect(5, 5, 10, -5, true); }},
    {"rect_int_max", DARK, [] { draw_rect(0, 0, INT_MAX, INT_MAX, true); }},
    {"rect_int_min", DARK, [] { draw_rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, true); }},
    {"rect_erase", LIT, [] { draw_rect(100, 100, 200, 100, false); }},
    {"fill_rect", DARK, [] { fill_rect(50, 60, 30, 20, true); }},
    {"fill_rect_int", DARK, [] { fill_rect(-5, -5, INT_MAX, INT_MAX, true); }},
    {"fill_rect_erase", STRIPES, [] { fill_rect(-100000, 10, INT_MAX, 50, false); }},
    {"round_rect", DARK, [] { draw_round_rect(20, 20, 200, 120, 15, true); }},
    {"round_rect_r_int_max", DARK, [] { draw_round_rect(20, 20, 200, 121, INT_MAX, true); }},
    {"round_rect_r_negative", DARK, [] { draw_round_rect(20, 20, 200, 120, -4, true); }},
    {"round_rect_int", DARK, [] { draw_round_rect(-2000000000, -5, INT_MAX, 200, INT_MAX, true); }},
    {"round_rect_erase", LIT, [] { draw_round_rect(0, 0, 400, 300, 60, false); }},
    {"fill_round_rect", DARK, [] { fill_round_rect(30, 30, 150, 90, 30, true); }},
    {"fill_round_rect_int", DARK,
     [] { fill_round_rect(-1000000000, -1000000000, INT_MAX, INT_MAX, INT_MAX, true); }},
    {"fill_round_rect_erase", STRIPES, [] { fill_round_rect(-10, 250, 500, 100, 40, false); }},
    // Circles.
    {"circle", DARK, [] { draw_circle(200, 150, 100, true); }},
    {"circle_zero", DARK, [] { draw_circle(10, 10, 0, true); }},
    {"circle_negative", DARK, [] { draw_circle(10, 10, -1, true); }},
    {"circle_clipped", DARK, [] { draw_circle(0, 0, 50, true); }},
    {"circle_r_int_max", DARK, [] { draw_circle(200, 150, INT_MAX, true); }},
    {"circle_int_left", DARK, [] { draw_circle(200 - INT_MAX, 150, INT_MAX, true); }},
    {"circle_int_below", DARK, [] { draw_circle(200, INT_MAX, INT_MAX, true); }},
    {"circle_int_corner", DARK, [] { draw_circle(INT_MIN, INT_MIN, INT_MAX, true); }},
    {"circle_erase", STRIPES, [] { draw_circle(300, 100, 70, false); }},
    {"fill_circle", DARK, [] { fill_circle(200, 150, 120, true); }},
    {"fill_circle_r_int_max", DARK, [] { fill_circle(200, 150, INT_MAX, true); }},
    {"fill_circle_int_left", DARK, [] { fill_circle(200 - INT_MAX, 150, INT_MAX, true); }},
    {"fill_circle_int_below", DARK, [] { fill_circle(200, INT_MAX, INT_MAX, true); }},
    {"fill_circle_erase", LIT, [] { fill_circle(100, 100, 80, false); }},
    // Ellipses.
    {"ellipse", DARK, [] { draw_ellipse(200, 150, 150, 100, true); }},
    {"ellipse_thin", DARK, [] { draw_ellipse(10, 100, 1, 80, true); }},
    {"ellipse_flat", DARK, [] { draw_ellipse(200, 7, 300, 0, true); }},
    {"ellipse_huge_rim", DARK, [] { draw_ellipse(200 + (1 << 30), 150, 1 << 30, 1 << 29, true); }},
    {"ellipse_int", DARK, [] { draw_ellipse(INT_MIN + 200, 150, INT_MAX, INT_MAX - 1, true); }},
    {"ellipse_int_rim", DARK, [] { draw_ellipse(200, INT_MAX, 100000, INT_MAX - 200, true); }},
    {"ellipse_erase", STRIPES, [] { draw_ellipse(300, 100, 90, 40, false); }},
    {"fill_ellipse", DARK, [] { fill_ellipse(200, 150, 190, 60, true); }},
    {"fill_ellipse_int", DARK, [] { fill_ellipse(200, 150, INT_MAX, INT_MAX - 1, true); }},
    {"fill_ellipse_int_rim", DARK, [] { fill_ellipse(-1000000000, 150, 1000000300, 70000, true); }},
    {"fill_ellipse_erase", LIT, [] { fill_ellipse(100, 200, 80, 120, false); }},
    // Arcs, sectors and rings.
    {"arc", DARK, [] { draw_arc(200, 150, 100, 30, 120, true); }},
    {"arc_reflex", DARK, [] { draw_arc(200, 150, 120, -45, 270, true); }},
    {"arc_backwards", DARK, [] { draw_arc(200, 150, 80, 200, -100, true); }},
    {"arc_int_angles", DARK, [] { draw_arc(200, 150, 140, INT_MIN, INT_MAX, true); }},
    {"arc_int", DARK, [] { draw_arc(200 - INT_MAX, 150, INT_MAX, -10, 20, true); }},
    {"sector", DARK, [] { fill_sector(200, 150, 120, 0, 270, true); }},
    {"sector_ray", DARK, [] { fill_sector(200, 150, 120, 45, 0, true); }},
    {"sector_half", DARK, [] { fill_sector(200, 150, 130, 90, -180, true); }},
    {"sector_int", DARK, [] { fill_sector(200, 150, INT_MAX, 300, 100, true); }},
    {"sector_erase", STRIPES, [] { fill_sector(100, 100, 90, 135, 45, false); }},
    {"ring", DARK, [] { fill_ring(200, 150, 80, 120, 150, 240, true); }},
    {"ring_whole", DARK, [] { fill_ring(200, 150, 100, 104, 0, 360, true); }},
    {"ring_int", DARK,
     [] { fill_ring(200, INT_MAX - 100, INT_MAX - 200, INT_MAX, 250, 40, true); }},
    {"ring_int_radii", DARK, [] { fill_ring(200, 150, INT_MIN, INT_MAX, INT_MIN, INT_MIN, true); }},
    {"ring_erase", LIT, [] { fill_ring(300, 200, 20, 90, 0, 359, false); }},
    {"ring_covering", STRIPES,
     [] { fill_ring(200, 150 + (1 << 30), 1 << 29, INT_MAX, 180, 180, false); }},
    {"sector_covering", DARK, [] { fill_sector(-1000, 150, INT_MAX, -30, 60, true); }},
    // Polylines and polygons.
    {"polyline", DARK, [] { draw_polyline(chart, 9, true); }},
    {"polygon", DARK, [] { draw_polygon(star, 5, true); }},
    {"polygon_int", DARK, [] { draw_polygon(limits, 4, true); }},
    {"fill_polygon_star", DARK, [] { fill_polygon(star, 5, true); }},
    {"fill_polygon_int", DARK, [] { fill_polygon(limits, 4, true); }},
    {"fill_polygon_comb", DARK, [] { fill_polygon(comb.p, 82, true); }},
    {"fill_polygon_erase", STRIPES, [] { fill_polygon(star, 5, false); }},
    {"fill_polygon_hole", STRIPES, [] { fill_polygon(frame_hole, 10, true); }},
    {"fill_polygon_twice", STRIPES, [] { fill_polygon(frame_twice, 10, false); }},
    {"thick_polyline", DARK, [] { draw_thick_polyline(chart, 9, 7, true); }},
    // Thick lines.
    {"thick_line", DARK, [] { draw_thick_line(20, 30, 380, 250, 9, true); }},
    {"thick_line_point", DARK, [] { draw_thick_line(200, 150, 200, 150, 40, true); }},
    {"thick_line_int", DARK,
     [] { draw_thick_line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1 << 20, true); }},
    {"thick_line_int_width", DARK,
     [] { draw_thick_line(INT_MIN, 0, INT_MAX, 299, INT_MAX, true); }},
    {"thick_line_int_edge", DARK, [] { draw_thick_line(INT_MIN, -500, INT_MAX, -200, 700, true); }},
    {"thick_line_erase", LIT, [] { draw_thick_line(0, 299, 399, 0, 30, false); }},
    {"thick_line_level_covering", STRIPES,
     [] { draw_thick_line(INT_MIN, 400, INT_MAX, 3000, 1 << 20, true); }},
    // Triangles.
    {"triangle", DARK, [] { draw_triangle(10, 10, 390, 50, 200, 290, true); }},
    {"triangle_int", DARK, [] { draw_triangle(INT_MIN, INT_MIN, INT_MAX, 0, 0, INT_MAX, true); }},
    {"triangle_int_edge", DARK, [] { draw_triangle(INT_MIN, 0, INT_MAX, 299, 0, INT_MIN, true); }},
    {"triangle_erase", LIT, [] { draw_triangle(0, 299, 399, 299, 200, 0, false); }},
    {"fill_triangle", DARK, [] { fill_triangle(10, 10, 390, 50, 200, 290, true); }},
    {"fill_triangle_flat", DARK, [] { fill_triangle(0, 0, 100, 100, 200, 200, true); }},
    {"fill_triangle_point", DARK, [] { fill_triangle(7, 7, 7, 7, 7, 7, true); }},
    {"fill_triangle_thin", DARK, [] { fill_triangle(0, 0, 399, 1, 0, 2, true); }},
    {"fill_triangle_int", DARK,
     [] { fill_triangle(INT_MIN, INT_MIN, INT_MAX, 0, 0, INT_MAX, true); }},
    {"fill_triangle_int_sliver", DARK,
     [] { fill_triangle(INT_MIN, 0, INT_MAX, 1, INT_MAX, 298, true); }},
    {"fill_triangle_erase", STRIPES, [] { fill_triangle(-300, 350, 700, 320, 200, -40, false); }},
    // 1-bit images.
    {"bitmap", DARK, [] { draw_bitmap(10, 10, image, 12, 6, true); }},
    {"bitmap_clipped", DARK, [] { draw_bitmap(-5, 297, image, 12, 6, true); }},
    {"bitmap_empty", DARK, [] { draw_bitmap(10, 10, image, 0, 6, true); }},
    {"bitmap_int", DARK, [] { draw_bitmap(INT_MAX, INT_MIN, image, 12, 6, true); }},
    {"bitmap_int_width", DARK, [] { draw_bitmap(0, 150, wide_row, INT_MAX, 1, true); }},
    {"bitmap_int_height", DARK, [] { draw_bitmap(100, 299, image, 12, INT_MAX, true); }},
    {"bitmap_erase", LIT, [] { draw_bitmap(390, 0, image, 12, 6, false); }},
    {"xbm", DARK, [] { draw_xbm(10, 10, image, 12, 6, true); }},
    {"xbm_clipped", STRIPES, [] { draw_xbm(395, -3, image, 12, 6, true); }},
    {"xbm_int", DARK, [] { draw_xbm(INT_MIN, INT_MAX, image, 12, 6, true); }},
    {"xbm_int_width", STRIPES, [] { draw_xbm(-80, 0, wide_row, INT_MAX, 1, false); }},
    {"xbm_erase", LIT, [] { draw_xbm(0, 0, image, 12, 6, false); }},
    // Text in two bundled fonts: UTF-8, lines, alignment, anchors, wrapping, the int limits.
    {"font_spleen_word", DARK,
     [] { show_value(0, draw_text(10, 30, spleen_8x16, u8"D\u00e9j\u00e0 vu: 42 \u20ac", true)); }},
    {"font_fixed_lines", DARK,
     [] {
       show_value(0, draw_text(3, 40, fixed_6x13, u8"\u0141\u00f3d\u017a\n\u2190 back", true));
     }},
    {"font_ill_formed", DARK,
     [] { draw_text(0, 50, spleen_8x16, "\xF0\x9F\x98|\xC0\xAF|\xED\xA0\x80|\x01\x7f", true); }},
    {"font_centre_middle", STRIPES,
     [] {
       draw_text_aligned(200, 150, spleen_8x16, "centre\nmiddle", align_centre, anchor_middle,
                         true);
     }},
    {"font_right_bottom", LIT,
     [] {
       draw_text_aligned(399, 299, fixed_6x13, "right\nbottom", align_right, anchor_bottom, false);
     }},
    {"font_left_top", DARK,
     [] { draw_text_aligned(-3, -2, fixed_6x13, "left\ntop", align_left, anchor_top, true); }},
    {"font_wrapped", DARK,
     [] {
       show_value(0, draw_text_wrapped(5, 20, 90, fixed_6x13,
                                       "  A paragraph of words, wrapped.\n\nAnd one more.", true));
     }},
    {"font_wrapped_zero", DARK,
     [] { show_value(0, draw_text_wrapped(100, 12, 0, spleen_8x16, "abc de", true)); }},
    {"font_int_limits", DARK,
     [] {
       show_value(0, draw_text(INT_MAX - 20, 100, spleen_8x16, "far right", true) - INT_MAX);
       show_value(1, draw_text(INT_MIN, INT_MIN, fixed_6x13, "far\nleft", true) - INT_MIN);
       draw_text_aligned(INT_MIN, INT_MAX, spleen_8x16, "a\nb", align_right, anchor_bottom, true);
       draw_text_aligned(INT_MAX, INT_MIN, fixed_6x13, "a\nb", align_centre, anchor_top, true);
       show_value(2, draw_text_wrapped(INT_MAX, INT_MAX, INT_MIN, fixed_6x13, "ab cd", true));
     }},
    {"font_edges", STRIPES,
     [] {
       draw_text(-5, 8, spleen_8x16, "edge", false);
       draw_text(390, 305, fixed_6x13, "gjpqy", true);
     }},
    // The scene in a panel's memory, in each byte order, turned and inverted, whole and in
    // regions (the plane then shows a digest of the bytes written).
    {"transfer_rows_msb_0_inverted", DARK,
     [] {
       show_transfer({rows_msb_first, 0, true});
     }},
    {"transfer_rows_msb_2", DARK,
     [] {
       show_transfer({rows_msb_first, 2, false});
     }},
    {"transfer_rows_msb_3_inverted", DARK,
     [] {
       show_transfer({rows_msb_first, 3, true});
     }},
    {"transfer_rows_lsb_0", DARK,
     [] {
       show_transfer({rows_lsb_first, 0, false});
     }},
    {"transfer_rows_lsb_1", DARK,
     [] {
       show_transfer({rows_lsb_first, 1, false});
     }},
    {"transfer_pages_lsb_0", DARK,
     [] {
       show_transfer({pages_lsb_top, 0, false});
     }},
    {"transfer_pages_lsb_3", DARK,
     [] {
       show_transfer({pages_lsb_top, 3, false});
     }},
    {"transfer_pages_msb_1", DARK,
     [] {
       show_transfer({pages_msb_top, 1, false});
     }},
    {"transfer_pages_msb_2_inverted", DARK,
     [] {
       show_transfer({pages_msb_top, 2, true});
     }},
    {"transfer_region_rows", DARK,
     [] {
       show_region({rows_lsb_first, 1, true}, 37, 21, 150, 90);
     }},
    {"transfer_region_pages", DARK,
     [] {
       show_region({pages_lsb_top, 0, false}, -5, 13, 200, 50);
     }},
    {"transfer_region_int", DARK,
     [] {
       show_region({pages_msb_top, -1, false}, -5, 150, INT_MAX, 20);
     }},
    {"transfer_too_small", DARK,
     [] {
       show_region({rows_msb_first, 0, false}, 0, 0, 8, 100, 99);
     }},
    // Our panel drivers' byte streams (the plane then shows their digest).
    {"driver_ssd16xx_0", DARK, [] { show_driver(false, 0); }},
    {"driver_ssd16xx_1", DARK, [] { show_driver(false, 1); }},
    {"driver_ssd16xx_2", DARK, [] { show_driver(false, 2); }},
    {"driver_ssd16xx_3", DARK, [] { show_driver(false, 3); }},
    {"driver_uc81xx_0", DARK, [] { show_driver(true, 0); }},
    {"driver_uc81xx_3", DARK, [] { show_driver(true, 3); }},
    // Our OLED drivers' byte streams, over I2C and SPI, upright and turned half way.
    {"oled_ssd1306_i2c", DARK, [] { show_oled(SSD1306_DRIVER, oled_i2c, false); }},
    {"oled_ssd1306_spi_turned", DARK, [] { show_oled(SSD1306_DRIVER, oled_spi, true); }},
    {"oled_sh1106_i2c_turned", DARK, [] { show_oled(SH1106_DRIVER, oled_i2c, true); }},
    {"oled_sh1106_spi", DARK, [] { show_oled(SH1106_DRIVER, oled_spi, false); }},
};

void prepare(background under) {
  if (under == DARK) {
    clear_bit_buffer();
  } else if (under == LIT) {
    std::memset(bit_buffer, 0xFF, sizeof bit_buffer);
  } else {
    // Bytes that differ from row to row and column to column: 0x00, 0xFF and mixed ones.
    for (int i = 0; i < BIT_BUFFER_SIZE; ++i)
      bit_buffer[i] = std::uint8_t(i * 37 + i / ROW_BYTES * 11);
  }
  // The padding past the last column, where the rows have it, is 0 as every function keeps it.
  if (ROW_LAST_BYTE_MASK != 0xFF)
    for (int y = 1; y <= V_HEIGHT; ++y) bit_buffer[y * ROW_BYTES - 1] &= ROW_LAST_BYTE_MASK;
}

// FNV-1a, 32 bits, over the whole plane.
std::uint32_t plane_hash() {
  std::uint32_t hash = 2166136261u;
  for (std::uint8_t byte : bit_buffer) hash = (hash ^ byte) * 16777619u;
  return hash;
}

int plane_lit_count() {
  int count = 0;
  for (std::uint8_t byte : bit_buffer)
    for (unsigned bits = byte; bits != 0; bits &= bits - 1) ++count;
  return count;
}

// The formatting is done here, by hand, so that both builds print exactly the same bytes and
// the board needs no printf.
char *append_text(char *out, const char *text) {
  while (*text) *out++ = *text++;
  return out;
}

char *append_hex(char *out, std::uint32_t value) {
  for (int shift = 28; shift >= 0; shift -= 4) *out++ = "0123456789abcdef"[(value >> shift) & 15];
  return out;
}

char *append_decimal(char *out, int value) { // value >= 0
  char digits[12];
  int n = 0;
  do digits[n++] = char('0' + value % 10), value /= 10;
  while (value != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

} // namespace

void run_tour() {
  char line[96];
  for (const step &s : steps) {
    prepare(s.under);
    s.draw();
    char *out = append_text(line, s.name);
    *out++ = ' ';
    out = append_hex(out, plane_hash());
    *out++ = ' ';
    out = append_decimal(out, plane_lit_count());
    *out = '\0';
    tour_output(line);
  }
  char *out = append_text(line, "end ");
  *append_decimal(out, int(sizeof steps / sizeof steps[0])) = '\0';
  tour_output(line);
}

// ---- The bus and the board's time, as the drivers see them
// ---------------------------------------

void bus_command(std::uint8_t code) {
  bus_hash_byte(1), bus_hash_byte(code);
  ++bus_bytes;
}
void bus_data(const std::uint8_t *bytes, std::size_t n) {
  bus_hash_byte(2);
  for (std::size_t k = 0; k < n; ++k) bus_hash_byte(bytes[k]);
  bus_bytes += n;
}
void bus_reset() {
  bus_hash_byte(3);
}
bool bus_busy() {
  return bus_idle_level;
}
bool bus_i2c_write(std::uint8_t address, const std::uint8_t *bytes, std::size_t n) {
  bus_hash_byte(4), bus_hash_byte(address);
  for (std::size_t k = 0; k < n; ++k) bus_hash_byte(bytes[k]);
  bus_bytes += n;
  return true; // every address acknowledged
}
std::uint32_t board_millis() {
  return bus_ms;
}
void board_delay(std::uint32_t ms) {
  bus_ms += ms;
}
