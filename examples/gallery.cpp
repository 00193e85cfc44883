// The gallery: a specimen sheet of every primitive the toolkit has, each labelled with its
// name. quorvane-gallery renders it into docs/gallery.png (scripts/gallery);
// quorvane-gallery-window shows it in the emulator's window.
#include "display/bit_buffer.h"
#include "draw/bitmap.h"
#include "draw/block_glyphs.h"
#include "draw/circle.h"
#include "draw/ellipse.h"
#include "draw/line.h"
#include "draw/polygon.h"
#include "draw/rect.h"
#include "draw/text.h"
#include "draw/triangle.h"
#include "scene.h"

#include <cstdint>

namespace {

// The sheet: a title band, a grid of CELL_W × CELL_H cells with one primitive each (the
// specimen above, its function's name below), and a band for the font.
constexpr int GRID_TOP = 24, CELL_W = 100, CELL_H = 40, GRID_ROWS = 6, LABEL_Y = 31;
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

// A name, its letters closer together where it would not fit in a cell.
void label(int x, int y, const char *name) {
  int length = 0;
  while (name[length]) ++length;
  draw_string(x, y, name, 6 * length > CELL_W - 6 ? -1 : 0);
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
  for (int k = 0; k <= 6; ++k) draw_line(x + 12, y + 28, x + 12 + 12 * k, y + 3, true);
  for (int k = 1; k <= 3; ++k) draw_line(x + 12, y + 28, x + 86, y + 28 - 6 * k, true);
}

void rects(int x, int y) {
  draw_rect(x + 12, y + 2, 76, 27, true);
  draw_rect(x + 22, y + 8, 56, 15, true);
  draw_rect(x + 32, y + 13, 36, 5, true);
}

void filled_rects(int x, int y) {
  fill_rect(x + 12, y + 2, 76, 27, true);
  fill_rect(x + 24, y + 8, 52, 15, false);
  fill_rect(x + 36, y + 12, 28, 7, true);
}

void round_rects(int x, int y) {
  draw_round_rect(x + 10, y + 2, 80, 27, 10, true);
  draw_round_rect(x + 20, y + 8, 60, 15, 5, true);
  draw_round_rect(x + 30, y + 13, 40, 5, 2, true);
}

void filled_round_rects(int x, int y) {
  fill_round_rect(x + 10, y + 2, 80, 27, 12, true);
  fill_round_rect(x + 24, y + 9, 52, 13, 6, false);
}

void circles(int x, int y) {
  for (int r = 3; r <= 13; r += 5) draw_circle(x + 50, y + 15, r, true);
}

void filled_circles(int x, int y) {
  fill_circle(x + 40, y + 15, 13, true);
  fill_circle(x + 40, y + 15, 5, false);
  fill_circle(x + 68, y + 21, 7, true);
}

void triangles(int x, int y) {
  draw_triangle(x + 14, y + 29, x + 50, y + 2, x + 86, y + 29, true);
  draw_triangle(x + 32, y + 25, x + 50, y + 12, x + 68, y + 25, true);
}

void filled_triangles(int x, int y) {
  fill_triangle(x + 10, y + 29, x + 40, y + 2, x + 64, y + 29, true);
  fill_triangle(x + 56, y + 4, x + 90, y + 8, x + 70, y + 29, true);
}

void bitmaps(int x, int y) {
  for (int k = 0; k < 4; ++k) draw_bitmap(x + 10 + 21 * k, y + 8, HOUSE_MSB.bytes, 16, 16, true);
}

void xbms(int x, int y) {
  for (int k = 0; k < 4; ++k) draw_xbm(x + 10 + 21 * k, y + 8, BELL_XBM.bytes, 16, 16, true);
}

void block_glyphs(int x, int y) {
  const char text[] = "ABBA";
  for (int k = 0; k < 4; ++k) draw_char(x + 14 + 20 * k, y + 11, text[k]);
}

void ellipses(int x, int y) {
  draw_ellipse(x + 50, y + 15, 40, 13, true);
  draw_ellipse(x + 50, y + 15, 24, 7, true);
  draw_ellipse(x + 50, y + 15, 5, 13, true);
}

void filled_ellipses(int x, int y) {
  fill_ellipse(x + 38, y + 15, 30, 13, true);
  fill_ellipse(x + 38, y + 15, 16, 5, false);
  fill_ellipse(x + 82, y + 15, 7, 13, true);
}

// A gauge: arcs over the upper half, and a needle.
void arcs(int x, int y) {
  draw_arc(x + 50, y + 28, 26, 180, 180, true);
  draw_arc(x + 50, y + 28, 20, 180, 125, true);
  draw_arc(x + 50, y + 28, 14, 270, -60, true);
  draw_line(x + 50, y + 28, x + 61, y + 18, true);
}

// A pie with a slice taken out, and a wedge.
void sectors(int x, int y) {
  fill_sector(x + 30, y + 16, 13, 0, 270, true);
  fill_sector(x + 33, y + 13, 13, 270, 90, true);
  fill_sector(x + 76, y + 22, 18, 240, 60, true);
}

// A progress ring three quarters full, and a thick circle round a dot.
void rings(int x, int y) {
  fill_ring(x + 30, y + 15, 9, 13, 0, 360, true);
  fill_ring(x + 30, y + 15, 10, 12, 270, 270, false);
  fill_ring(x + 75, y + 15, 10, 13, 0, 360, true);
  fill_ring(x + 75, y + 15, 0, 4, 0, 360, true);
}

constexpr point CHART[] = {{10, 26}, {22, 18}, {34, 21}, {46, 8},
                           {58, 13}, {70, 4},  {82, 9},  {92, 3}};
constexpr point STAR[] = {{50, 1}, {61, 29}, {33, 11}, {67, 11}, {39, 29}};
constexpr point HEXAGON[] = {{12, 15}, {19, 3}, {33, 3}, {40, 15}, {33, 27}, {19, 27}};
constexpr point ARROW[] = {{72, 4}, {90, 15}, {72, 26}, {72, 19}, {62, 19}, {62, 11}, {72, 11}};

// The points moved to (x, y), into out.
template <int N> void placed(const point (&p)[N], int x, int y, point (&out)[N]) {
  for (int i = 0; i < N; ++i) out[i] = {x + p[i].x, y + p[i].y};
}

void polylines(int x, int y) {
  point chart[8];
  placed(CHART, x, y, chart);
  draw_polyline(chart, 8, true);
  draw_line(x + 8, y + 29, x + 94, y + 29, true);
}

void polygons(int x, int y) {
  point hexagon[6], star[5];
  placed(HEXAGON, x, y, hexagon);
  placed(STAR, x + 22, y, star);
  draw_polygon(hexagon, 6, true);
  draw_polygon(star, 5, true);
}

// The star filled by the nonzero rule: its middle winds twice and is filled too.
void filled_polygons(int x, int y) {
  point star[5], arrow[7];
  placed(STAR, x - 14, y, star);
  placed(ARROW, x, y, arrow);
  fill_polygon(star, 5, true);
  fill_polygon(arrow, 7, true);
}

// A clock: a thick rim, two hands and a pointer.
void thick_lines(int x, int y) {
  draw_thick_line(x + 8, y + 27, x + 26, y + 3, 5, true);
  fill_ring(x + 60, y + 15, 12, 14, 0, 360, true);
  draw_thick_line(x + 60, y + 15, x + 60, y + 5, 3, true);
  draw_thick_line(x + 60, y + 15, x + 67, y + 20, 4, true);
}

void thick_polylines(int x, int y) {
  point chart[8];
  placed(CHART, x, y, chart);
  draw_thick_polyline(chart, 8, 4, true);
}

void scaled_strings(int x, int y) {
  draw_string_scaled(x + 8, y + 21, "X1", 1, 1);
  draw_string_scaled(x + 26, y + 13, "X2", 2, 1);
  draw_string_scaled(x + 56, y + 5, "X3", 3, 1);
}

// A 4 × 4 ordered dither from dark (left) to lit (right), one set_pixel per pixel.
void pixels(int x, int y) {
  static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int j = 0; j < 27; ++j)
    for (int i = 0; i < 80; ++i) set_pixel(x + 10 + i, y + 2 + j, bayer[j % 4][i % 4] < i / 5);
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
      {{ellipses, "draw_ellipse"},
       {filled_ellipses, "fill_ellipse"},
       {arcs, "draw_arc"},
       {sectors, "fill_sector"}},
      {{rings, "fill_ring"},
       {polylines, "draw_polyline"},
       {polygons, "draw_polygon"},
       {filled_polygons, "fill_polygon"}},
      {{thick_lines, "draw_thick_line"},
       {thick_polylines, "draw_thick_polyline"},
       {scaled_strings, "draw_string_scaled"},
       {pixels, "set_pixel"}},
  };
  for (int row = 0; row < GRID_ROWS; ++row)
    for (int column = 0; column < 4; ++column) {
      const Cell &cell = cells[row][column];
      cell.draw(cell_x(column), cell_y(row));
      label(cell_x(column) + 5, cell_y(row) + LABEL_Y, cell.name);
    }
  for (int column = 1; column < 4; ++column)
    dotted_vline(cell_x(column), GRID_TOP + 2, TEXT_TOP - 2);
  for (int row = 1; row < GRID_ROWS; ++row) dotted_hline(0, V_WIDTH - 1, cell_y(row));
}

// The whole font, 0x20 to 0x7F, in two rows.
void font() {
  char row[49] = {};
  for (int half = 0; half < 2; ++half) {
    for (int k = 0; k < 48; ++k) row[k] = char(0x20 + 48 * half + k);
    draw_string(8, TEXT_TOP + 6 + 10 * half, row, 0);
  }
  label(306, TEXT_TOP + 11, "draw_string");
}

} // namespace

void draw_scene() {
  draw_string_scaled(8, 4, "QUORVANE", 2, 1);
  label(136, 9, "TOOLKIT SPECIMEN - 400 X 300, 1 BIT");
  draw_line(0, 21, V_WIDTH - 1, 21, true);
  grid();
  dotted_hline(0, V_WIDTH - 1, TEXT_TOP);
  font();
}
