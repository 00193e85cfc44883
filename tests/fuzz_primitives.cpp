// libFuzzer target: decodes its input into calls to every drawing primitive with arbitrary
// arguments, and after each call checks that the plane changed only where, and only in the
// direction, that call may write. Short lines are compared with the reference walk exactly, and
// images with the plain walk over their bits.
#include "display/bit_buffer.h"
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
#include "fonts/fixed_6x13.h"
#include "fonts/spleen_32x64.h"
#include "fonts/spleen_8x16.h"
#include "reference_text.h"
#include "reference_walk.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

__extension__ typedef __int128 wide;

const std::uint8_t *input;
std::size_t input_left;

std::uint8_t take_byte() {
  if (input_left == 0) return 0;
  --input_left;
  return *input++;
}

// Two bytes, the first the high one: read in two statements, since the order in which an
// expression's operands are evaluated is unspecified.
unsigned take_word() {
  const unsigned high = take_byte();
  return high << 8 | take_byte();
}

// An int argument: mostly full 32-bit values, but often small ones and the limits too, so that
// the fuzzer reaches the display's edges as well as overflow.
int take_int() {
  static const int special[] = {
      0, 1, -1, 5, 6, 7, 8, V_HEIGHT - 1, V_HEIGHT, V_WIDTH - 1, V_WIDTH, INT32_MIN, INT32_MAX};
  const std::uint8_t mode = take_byte();
  if (mode % 4 == 0) return special[take_byte() % (sizeof special / sizeof *special)];
  if (mode % 4 == 1) return std::int8_t(take_byte()) * 4;
  if (mode % 4 == 2) return std::int16_t(take_word());
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | take_byte();
  return int(v);
}

std::string take_string() {
  std::string s(take_byte() % 32, '\0');
  for (char &c : s) c = char(take_byte());
  return s;
}

// What a call may have done: change pixels only inside [left, right) × [top, bottom), and only
// light them (lights_only) or only set them to one state.
wide left, right, top, bottom;
bool lights_only, darkens_only;

void allow(wide l, wide t, wide r, wide b) {
  left = l, top = t, right = r, bottom = b;
}

void check_changes(const std::uint8_t *before) {
  for (int i = 0; i < BIT_BUFFER_SIZE; ++i) {
    const std::uint8_t changed = before[i] ^ bit_buffer[i];
    if (!changed) continue;
    for (int bit = 0; bit < 8; ++bit) {
      if (!((changed >> (7 - bit)) & 1)) continue;
      const int x = i % ROW_BYTES * 8 + bit, y = i / ROW_BYTES;
      if (x >= V_WIDTH) {
        std::fprintf(stderr, "padding bit %d of row %d changed\n", x - V_WIDTH, y);
        std::abort();
      }
      const bool lit = get_pixel(x, y);
      if (x < left || x >= right || y < top || y >= bottom || (lights_only && !lit) ||
          (darkens_only && lit)) {
        std::fprintf(stderr, "pixel (%d, %d) changed where the call may not write\n", x, y);
        std::abort();
      }
    }
  }
}

// --- text in fonts ---
// A text of up to 63 bytes: either raw bytes (any UTF-8, well-formed or not) or code points of
// the font's own, missing ones, control codes, spaces and newlines, encoded as UTF-8.
std::string take_text(const font &f) {
  std::string text;
  const int length = take_byte() % 64;
  if (take_byte() & 1) {
    for (int i = 0; i < length; ++i)
      if (const char c = char(take_byte())) text += c;
    return text;
  }
  std::vector<std::uint32_t> code_points;
  while (int(reference_encode(code_points).size()) < length) {
    const std::uint8_t pick = take_byte();
    std::uint32_t c = pick % 8 == 0 ? ' ' : pick % 8 == 1 ? '\n' : pick % 8 == 2 ? pick / 8 : 0;
    if (pick % 8 == 3) c = 0x4E00 + pick; // in no bundled font
    if (pick % 8 >= 4) c = f.glyphs[take_word() % f.glyph_count].code_point;
    code_points.push_back(c == 0 ? 1 : c);
  }
  text = reference_encode(code_points);
  return text;
}

void fail(const char *what, int x, int y, const std::string &text) {
  std::fprintf(stderr, "%s at (%d, %d) differs from the reference for the %zu bytes:", what, x, y,
               text.size());
  for (const char c : text) std::fprintf(stderr, " %02x", unsigned(std::uint8_t(c)));
  std::fprintf(stderr, "\n");
  std::abort();
}

// draw_text, draw_text_aligned (op 1) or draw_text_wrapped (op 2) of a random text in one of
// three bundled fonts; the first two against the reference exactly, the wrapped text at a width
// of INT_MAX against draw_text (short texts never need a break) and otherwise only for where
// it writes.
void fuzz_text(int op, int x, int y, const std::uint8_t *before, std::uint8_t *drawn) {
  const font *fonts[] = {&spleen_8x16, &fixed_6x13, &spleen_32x64};
  const font &f = *fonts[take_byte() % 3];
  const std::string text = take_text(f);
  const bool on = take_byte() & 1;
  const std::vector<std::uint32_t> code_points = reference_decode(text);
  std::vector<std::size_t> line_starts = {0};
  for (std::size_t n = 0; n < code_points.size(); ++n)
    if (code_points[n] == '\n') line_starts.push_back(n + 1);
  const std::size_t lines = line_starts.size();
  auto line_end = [&](std::size_t line) {
    return line + 1 < lines ? line_starts[line + 1] - 1 : code_points.size();
  };
  wide widest = 0;
  for (std::size_t line = 0; line < lines; ++line) {
    const wide w =
        reference_line(f, code_points, line_starts[line], line_end(line), 0, 0, false, on);
    if (line == 0 || w > widest) widest = w;
  }
  if (text_width(f, text.c_str()) != widest ||
      text_height(f, text.c_str()) != wide(lines - 1) * f.line_height + f.ascent + f.descent)
    fail("text_width or text_height", x, y, text);

  if (op == 0) {
    const std::int64_t pen = draw_text(x, y, f, text.c_str(), on);
    std::memcpy(drawn, bit_buffer, BIT_BUFFER_SIZE);
    std::memcpy(bit_buffer, before, BIT_BUFFER_SIZE);
    wide reference_pen = x;
    for (std::size_t line = 0; line < lines; ++line)
      reference_pen = reference_line(f, code_points, line_starts[line], line_end(line), x,
                                     wide(y) + wide(line) * f.line_height, true, on);
    if (pen != reference_pen || std::memcmp(drawn, bit_buffer, BIT_BUFFER_SIZE) != 0)
      fail("draw_text", x, y, text);
  } else if (op == 1) {
    const text_align align = text_align(take_byte() % 3);
    const text_anchor anchor = text_anchor(take_byte() % 4);
    draw_text_aligned(x, y, f, text.c_str(), align, anchor, on);
    std::memcpy(drawn, bit_buffer, BIT_BUFFER_SIZE);
    std::memcpy(bit_buffer, before, BIT_BUFFER_SIZE);
    const wide height = wide(lines - 1) * f.line_height + f.ascent + f.descent;
    wide top = y;
    if (anchor == anchor_middle)
      top = y - (height - 1 >= 0 ? (height - 1) / 2 : -(-(height - 1) + 1) / 2);
    if (anchor == anchor_bottom) top = y - height + 1;
    const wide baseline = anchor == anchor_baseline ? wide(y) : top + f.ascent - 1;
    for (std::size_t line = 0; line < lines; ++line) {
      const wide w =
          reference_line(f, code_points, line_starts[line], line_end(line), 0, 0, false, on);
      const wide half = w >= 0 ? w / 2 : -((-w + 1) / 2);
      const wide pen = align == align_left ? wide(x) : align == align_centre ? x - half : x - w + 1;
      reference_line(f, code_points, line_starts[line], line_end(line), pen,
                     baseline + wide(line) * f.line_height, true, on);
    }
    if (std::memcmp(drawn, bit_buffer, BIT_BUFFER_SIZE) != 0) fail("draw_text_aligned", x, y, text);
  } else {
    const int width = take_byte() & 1 ? take_byte() % 128 : take_int();
    const std::int64_t count = draw_text_wrapped(x, y, width, f, text.c_str(), on);
    std::memcpy(drawn, bit_buffer, BIT_BUFFER_SIZE);
    std::memcpy(bit_buffer, before, BIT_BUFFER_SIZE);
    const auto wrapped = reference_wrap(f, code_points, width);
    for (std::size_t n = 0; n < wrapped.size(); ++n)
      reference_line(f, code_points, wrapped[n].first, wrapped[n].second, x,
                     wide(y) + wide(n) * f.line_height, true, on);
    if (count != std::int64_t(wrapped.size()) ||
        std::memcmp(drawn, bit_buffer, BIT_BUFFER_SIZE) != 0)
      fail("draw_text_wrapped", x, y, text);
  }
  // Glyphs reach at most a bitmap's size (64 rows of spleen_32x64) beyond their pen and
  // baseline; pens move at most 64 a code point; the block of lines reaches above y by its
  // height (aligned), below it by a line height a line (wrapped).
  const wide reach = 128, count = wide(code_points.size());
  allow(wide(x) - reach - 64 * count, wide(y) - wide(lines + 1) * 64 - reach,
        wide(x) + reach + 64 * count, wide(y) + (wide(lines) + count) * 64 + reach);
  lights_only = on, darkens_only = !on;
}
// --- end text in fonts ---

// Requires that the plane equals what the same call's alternative form draws over the plane
// as it was before: the two must be the same pixels.
template <typename Draw>
void require_same(const std::uint8_t *before, Draw alternative, const char *what) {
  static std::uint8_t drawn[BIT_BUFFER_SIZE];
  std::memcpy(drawn, bit_buffer, BIT_BUFFER_SIZE);
  std::memcpy(bit_buffer, before, BIT_BUFFER_SIZE);
  alternative();
  if (std::memcmp(drawn, bit_buffer, BIT_BUFFER_SIZE) != 0) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
  }
}

// The box of n points grown by reach on every side.
void allow_points(const point *p, int n, wide reach) {
  wide l = p[0].x, t = p[0].y, r = p[0].x, b = p[0].y;
  for (int i = 1; i < n; ++i)
    l = std::min<wide>(l, p[i].x), t = std::min<wide>(t, p[i].y), r = std::max<wide>(r, p[i].x),
    b = std::max<wide>(b, p[i].y);
  allow(l - reach, t - reach, r + reach + 1, b + reach + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  input = data, input_left = size;
  clear_bit_buffer();
  static std::uint8_t before[BIT_BUFFER_SIZE], walked[BIT_BUFFER_SIZE];
  while (input_left > 0) {
    std::memcpy(before, bit_buffer, BIT_BUFFER_SIZE);
    lights_only = true, darkens_only = false;
    const std::uint8_t op = take_byte() % 30;
    const int x = take_int(), y = take_int();
    switch (op) {
    case 0: { // set_pixel
      const bool on = take_byte() & 1;
      set_pixel(x, y, on);
      allow(x, y, wide(x) + 1, wide(y) + 1);
      lights_only = on, darkens_only = !on;
      break;
    }
    case 1: // draw_char_vcol
      draw_char_vcol(x, y, char(take_byte()));
      allow(x, y, wide(x) + 6, wide(y) + 8);
      break;
    case 2:   // draw_string
    case 4: { // draw_string_scaled
      const std::string s = take_string();
      const int scale = op == 4 ? take_int() : 1, spacing = take_int();
      if (op == 4)
        draw_string_scaled(x, y, s, scale, spacing);
      else
        draw_string(x, y, s, spacing);
      const wide block = std::max(scale, 1), advance = (6 + wide(spacing)) * block;
      const wide last = x + wide(std::max<std::size_t>(s.size(), 1) - 1) * advance;
      allow(std::min<wide>(x, last), y, std::max<wide>(x, last) + 6 * block, y + 8 * block);
      break;
    }
    case 3: { // draw_char_scaled
      const char c = char(take_byte());
      const int scale = take_int();
      draw_char_scaled(x, y, c, scale);
      const wide block = std::max(scale, 1);
      allow(x, y, x + 6 * block, y + 8 * block);
      break;
    }
    case 5: { // draw_line
      const int x1 = take_int(), y1 = take_int();
      const bool on = take_byte() & 1;
      draw_line(x, y, x1, y1, on);
      allow(std::min(x, x1), std::min(y, y1), wide(std::max(x, x1)) + 1, wide(std::max(y, y1)) + 1);
      lights_only = on, darkens_only = !on;
      if (wide(x1) - x >= -5000 && wide(x1) - x <= 5000 && wide(y1) - y >= -5000 &&
          wide(y1) - y <= 5000) {
        std::memcpy(walked, bit_buffer, BIT_BUFFER_SIZE);
        std::memcpy(bit_buffer, before, BIT_BUFFER_SIZE);
        reference_walk(x, y, x1, y1, on);
        if (std::memcmp(walked, bit_buffer, BIT_BUFFER_SIZE) != 0) {
          std::fprintf(stderr, "line (%d, %d) to (%d, %d) differs from the walk\n", x, y, x1, y1);
          std::abort();
        }
      }
      break;
    }
    case 6: // draw_char
      draw_char(x, y, char(take_byte()));
      allow(x, y, wide(x) + 8, wide(y) + 8);
      break;
    case 8:    // draw_rect
    case 9:    // fill_rect
    case 10:   // draw_round_rect
    case 11: { // fill_round_rect
      const int w = take_int(), h = take_int(), r = op >= 10 ? take_int() : 0;
      const bool on = take_byte() & 1;
      if (op == 8) draw_rect(x, y, w, h, on);
      if (op == 9) fill_rect(x, y, w, h, on);
      if (op == 10) draw_round_rect(x, y, w, h, r, on);
      if (op == 11) fill_round_rect(x, y, w, h, r, on);
      allow(x, y, wide(x) + w, wide(y) + h);
      lights_only = on, darkens_only = !on;
      break;
    }
    case 12:   // draw_circle
    case 13: { // fill_circle
      const int r = take_int();
      const bool on = take_byte() & 1;
      if (op == 12)
        draw_circle(x, y, r, on);
      else
        fill_circle(x, y, r, on);
      allow(wide(x) - r, wide(y) - r, wide(x) + r + 1, wide(y) + r + 1);
      lights_only = on, darkens_only = !on;
      break;
    }
    case 14:   // draw_triangle
    case 15: { // fill_triangle
      const int x1 = take_int(), y1 = take_int(), x2 = take_int(), y2 = take_int();
      const bool on = take_byte() & 1;
      if (op == 14)
        draw_triangle(x, y, x1, y1, x2, y2, on);
      else
        fill_triangle(x, y, x1, y1, x2, y2, on);
      allow(std::min({x, x1, x2}), std::min({y, y1, y2}), wide(std::max({x, x1, x2})) + 1,
            wide(std::max({y, y1, y2})) + 1);
      lights_only = on, darkens_only = !on;
      break;
    }
    case 16:   // draw_bitmap
    case 17: { // draw_xbm
      // Images up to 127 × 127 of pseudo-random bits seeded from the input; each must match
      // the plain walk over its bits.
      static std::uint8_t bits[16 * 127];
      const int w = std::int8_t(take_byte()), h = std::int8_t(take_byte());
      std::uint32_t state = take_word() | 1;
      for (std::uint8_t &b : bits) state = state * 1664525u + 1013904223u, b = state >> 24;
      const bool on = take_byte() & 1;
      (op == 16 ? draw_bitmap : draw_xbm)(x, y, bits, w, h, on);
      allow(x, y, wide(x) + w, wide(y) + h);
      lights_only = on, darkens_only = !on;
      std::memcpy(walked, bit_buffer, BIT_BUFFER_SIZE);
      std::memcpy(bit_buffer, before, BIT_BUFFER_SIZE);
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
          const std::uint8_t byte = bits[j * ((w + 7) / 8) + i / 8];
          const wide px = wide(x) + i, py = wide(y) + j;
          if (((op == 16 ? byte >> (7 - i % 8) : byte >> (i % 8)) & 1) && px >= 0 && px < V_WIDTH &&
              py >= 0 && py < V_HEIGHT)
            set_pixel(int(px), int(py), on);
        }
      if (std::memcmp(walked, bit_buffer, BIT_BUFFER_SIZE) != 0) {
        std::fprintf(stderr, "image at (%d, %d), %d × %d differs from the bit walk\n", x, y, w, h);
        std::abort();
      }
      break;
    }
    case 18:   // draw_ellipse
    case 19: { // fill_ellipse
      const int rx = take_int(), ry = take_int();
      const bool on = take_byte() & 1;
      (op == 18 ? draw_ellipse : fill_ellipse)(x, y, rx, ry, on);
      allow(wide(x) - rx, wide(y) - ry, wide(x) + rx + 1, wide(y) + ry + 1);
      lights_only = on, darkens_only = !on;
      if (rx == ry) // equal radii: the circle
        require_same(
            before, [&] { (op == 18 ? draw_circle : fill_circle)(x, y, rx, on); },
            "an ellipse with equal radii differs from the circle");
      break;
    }
    case 20:   // draw_arc
    case 21:   // fill_sector
    case 22: { // fill_ring
      const int r = take_int(), inner = op == 22 ? take_int() : 0;
      const int start = take_int(), sweep = take_int();
      const bool on = take_byte() & 1;
      if (op == 20) draw_arc(x, y, r, start, sweep, on);
      if (op == 21) fill_sector(x, y, r, start, sweep, on);
      if (op == 22) fill_ring(x, y, inner, r, start, sweep, on);
      allow(wide(x) - r, wide(y) - r, wide(x) + r + 1, wide(y) + r + 1);
      lights_only = on, darkens_only = !on;
      if ((sweep >= 360 || sweep <= -360) && (op != 22 || inner <= 0)) // the whole circle
        require_same(
            before, [&] { (op == 20 ? draw_circle : fill_circle)(x, y, r, on); },
            "a whole arc, sector or ring differs from the circle");
      break;
    }
    case 23:   // draw_polyline, draw_polygon
    case 24:   // fill_polygon
    case 26: { // draw_thick_polyline
      static point p[80];
      const bool many = take_byte() % 8 == 0; // often past the 64 crossings of the buffer
      const int n = 1 + take_byte() % (many ? 80 : 8);
      p[0] = {x, y};
      for (int i = 1; i < n; ++i) p[i].x = take_int(), p[i].y = take_int();
      const int width = op == 26 ? take_int() : 0;
      const std::uint8_t mode = take_byte();
      const bool on = mode & 1;
      if (op == 23) (mode & 2 ? draw_polygon : draw_polyline)(p, n, on);
      if (op == 24) fill_polygon(p, n, on);
      if (op == 26) draw_thick_polyline(p, n, width, on);
      allow_points(p, n, width > 1 ? wide(width) / 2 : 0);
      lights_only = on, darkens_only = !on;
      if (op == 24 && n == 3) // three corners: the triangle's interior and outline
        require_same(
            before, [&] { fill_triangle(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, on); },
            "fill_polygon of three points differs from fill_triangle");
      break;
    }
    case 25: { // draw_thick_line
      const int x1 = take_int(), y1 = take_int(), width = take_int();
      const bool on = take_byte() & 1;
      draw_thick_line(x, y, x1, y1, width, on);
      const wide reach = width > 1 ? wide(width) / 2 : 0;
      allow(std::min(x, x1) - reach, std::min(y, y1) - reach, wide(std::max(x, x1)) + reach + 1,
            wide(std::max(y, y1)) + reach + 1);
      lights_only = on, darkens_only = !on;
      break;
    }
    case 27: // draw_text
    case 28: // draw_text_aligned
    case 29: // draw_text_wrapped
      fuzz_text(op - 27, x, y, before, walked);
      break;
    default: // a background to draw over
      std::memset(bit_buffer, take_byte(), BIT_BUFFER_SIZE);
      for (int row = 1; row <= V_HEIGHT; ++row)
        bit_buffer[row * ROW_BYTES - 1] &= ROW_LAST_BYTE_MASK;
      continue;
    }
    check_changes(before);
  }
  return 0;
}
