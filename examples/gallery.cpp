// The gallery: a specimen sheet of every primitive the toolkit has, each labelled with its
// name. quorvane-gallery renders it into docs/gallery.png (scripts/gallery);
// quorvane-gallery-window shows it in the emulator's window.
#include "display/bit_buffer.h"
#include "draw/bitmap.h"
#include "draw/block_glyphs.h"
#include "draw/circle.h"
#include "draw/line.h"
#include "draw/rect.h"
#include "draw/text.h"
#include "draw/triangle.h"
#include "scene.h"

#include <cstdint>

namespace {

// The sheet: a title band, a grid of CELL_W × CELL_H cells with one shape family each (the
// specimen above, its function's name below), and a band for the font and its scales.
constexpr int GRID_TOP = 24, CELL_W = 100, CELL_H = 62, GRID_ROWS = 3;
constexpr int TEXT_TOP = GRID_TOP + GRID_ROWS * CELL_H;

// Rows of '#' (1) and '.' (0), 16 pixels wide, packed 2 bytes a row: most significant bit first
// for draw_bitmap, least significant first for draw_xbm (the X bitmap order).
struct Icon {
  std::uint8_t bytes[32];
};
constexpr Icon pack(const char *const (&rows)[16], bool lsb_first) {
  Icon icon{};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (rows[y][x] == '#')
        icon.bytes[2 * y + x / 8] |= std::uint8_t(lsb_first ? 1 << (x % 8) : 0x80 >> (x % 8));
  return icon;
}

constexpr const char *HOUSE[16] = {
    ".......##.......", "......####......", ".....##..##.....", "....##....##....",
    "...##......##...", "..##........##..", ".##..........##.", "################",
    ".#............#.", ".#.###...####.#.", ".#.#.#...#..#.#.", ".#.###...#..#.#.",
    ".#.......#..#.#.", ".#.......#..#.#.", ".#.......#..#.#.", "################",
};
constexpr const char *BELL[16] = {
    ".......##.......", "......####......", "....########....", "...##########...",
    "...###....####..", "..###......###..", "..###......###..", "..###......###..",
    "..###......###..", ".####......####.", ".####......####.", "################",
    "################", "................", "......####......", ".......##.......",
};
constexpr Icon HOUSE_MSB = pack(HOUSE, false);
constexpr Icon BELL_XBM = pack(BELL, true);

void label(int x, int y, const char *name) {
  draw_string(x, y, name, 0);
}

// A dotted rule: every other pixel, through set_pixel.
void dotted_hline(int x0, int x1, int y) {
  for (int x = x0; x <= x1; x += 2) set_pixel(x, y, true);
}
void dotted_vline(int x, int y0, int y1) {
  for (int y = y0; y <= y1; y += 2) set_pixel(x, y, true);
}

// Cell (column, row): its top-left corner, and its label under the specimen.
int cell_x(int column) {
  return column * CELL_W;
}
int cell_y(int row) {
  return GRID_TOP + row * CELL_H;
}

void lines(int x, int y) {
  for (int k = 0; k <= 6; ++k) draw_line(x + 12, y + 46, x + 12 + 12 * k, y + 4, true);
  for (int k = 1; k <= 3; ++k) draw_line(x + 12, y + 46, x + 86, y + 46 - 10 * k, true);
}

void rects(int x, int y) {
  draw_rect(x + 12, y + 4, 76, 42, true);
  draw_rect(x + 22, y + 12, 56, 26, true);
  draw_rect(x + 32, y + 20, 36, 10, true);
}

void filled_rects(int x, int y) {
  fill_rect(x + 12, y + 4, 76, 42, true);
  fill_rect(x + 24, y + 14, 52, 22, false);
  fill_rect(x + 36, y + 21, 28, 8, true);
}

void round_rects(int x, int y) {
  draw_round_rect(x + 10, y + 4, 80, 42, 12, true);
  draw_round_rect(x + 20, y + 12, 60, 26, 6, true);
  draw_round_rect(x + 30, y + 20, 40, 10, 2, true);
}

void filled_round_rects(int x, int y) {
  fill_round_rect(x + 10, y + 4, 80, 42, 14, true);
  fill_round_rect(x + 24, y + 14, 52, 22, 8, false);
}

void circles(int x, int y) {
  for (int r = 3; r <= 21; r += 6) draw_circle(x + 50, y + 25, r, true);
}

void filled_circles(int x, int y) {
  fill_circle(x + 40, y + 25, 21, true);
  fill_circle(x + 40, y + 25, 9, false);
  fill_circle(x + 74, y + 34, 10, true);
}

void triangles(int x, int y) {
  draw_triangle(x + 14, y + 46, x + 50, y + 3, x + 86, y + 46, true);
  draw_triangle(x + 30, y + 40, x + 50, y + 16, x + 70, y + 40, true);
}

void filled_triangles(int x, int y) {
  fill_triangle(x + 10, y + 46, x + 40, y + 4, x + 64, y + 46, true);
  fill_triangle(x + 56, y + 8, x + 90, y + 14, x + 70, y + 46, true);
}

void bitmaps(int x, int y) {
  for (int k = 0; k < 4; ++k) draw_bitmap(x + 10 + 21 * k, y + 16, HOUSE_MSB.bytes, 16, 16, true);
}

void xbms(int x, int y) {
  for (int k = 0; k < 4; ++k) draw_xbm(x + 10 + 21 * k, y + 16, BELL_XBM.bytes, 16, 16, true);
}

void block_glyphs(int x, int y) {
  const char text[] = "ABBA";
  for (int k = 0; k < 4; ++k) draw_char(x + 14 + 20 * k, y + 20, text[k]);
}

// A 4 × 4 ordered dither from dark (left) to lit (right), one set_pixel per pixel.
void pixels(int x, int y) {
  static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int j = 0; j < 36; ++j)
    for (int i = 0; i < 80; ++i) set_pixel(x + 10 + i, y + j, bayer[j % 4][i % 4] < i / 5);
}

void grid() {
  struct Cell {
    void (*draw)(int x, int y);
    const char *name;
  };
  static constexpr Cell cells[GRID_ROWS][4] = {
      {{lines, "draw_line"},
       {rects, "draw_rect"},
       {filled_rects, "fill_rect"},
       {round_rects, "draw_round_rect"}},
      {{filled_round_rects, "fill_round_rect"},
       {circles, "draw_circle"},
       {filled_circles, "fill_circle"},
       {triangles, "draw_triangle"}},
      {{filled_triangles, "fill_triangle"},
       {bitmaps, "draw_bitmap"},
       {xbms, "draw_xbm"},
       {block_glyphs, "draw_char"}},
  };
  for (int row = 0; row < GRID_ROWS; ++row)
    for (int column = 0; column < 4; ++column) {
      const Cell &cell = cells[row][column];
      cell.draw(cell_x(column), cell_y(row));
      label(cell_x(column) + 5, cell_y(row) + 51, cell.name);
    }
  for (int column = 1; column < 4; ++column)
    dotted_vline(cell_x(column), GRID_TOP + 2, TEXT_TOP - 2);
  for (int row = 1; row < GRID_ROWS; ++row) dotted_hline(0, V_WIDTH - 1, cell_y(row));
}

void font_and_scales() {
  // The whole font, 0x20 to 0x7F, in two rows.
  char row[49] = {};
  for (int half = 0; half < 2; ++half) {
    for (int k = 0; k < 48; ++k) row[k] = char(0x20 + 48 * half + k);
    draw_string(8, TEXT_TOP + 6 + 10 * half, row, 0);
  }
  label(306, TEXT_TOP + 11, "draw_string");
  const int scales_top = TEXT_TOP + 30;
  draw_string_scaled(8, scales_top + 24, "X1", 1, 1);
  draw_string_scaled(30, scales_top + 16, "X2", 2, 1);
  draw_string_scaled(66, scales_top + 8, "X3", 3, 1);
  draw_string_scaled(118, scales_top, "X4", 4, 1);
  label(8, scales_top + 38, "draw_string_scaled");
  dotted_vline(cell_x(3), TEXT_TOP + 28, V_HEIGHT - 1);
  pixels(cell_x(3), TEXT_TOP + 26);
  label(cell_x(3) + 5, TEXT_TOP + 68, "set_pixel");
}

} // namespace

void draw_scene() {
  draw_string_scaled(8, 4, "QUORVANE", 2, 1);
  label(136, 9, "TOOLKIT SPECIMEN - 400 X 300, 1 BIT");
  draw_line(0, 21, V_WIDTH - 1, 21, true);
  grid();
  dotted_hline(0, V_WIDTH - 1, TEXT_TOP);
  font_and_scales();
}
