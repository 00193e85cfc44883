// Text in fonts: a display full of spleen_8x16 text against draw_bitmap of the same glyph
// bitmaps at the same places (what decoding and lookup add), and lines of text wholly off the
// display, whose cost is a constant per glyph whatever the size of its bitmap or the distance;
// and texts of many lines off the display, whose cost is about a constant per line.
#include "display/bit_buffer.h"
#include "draw/bitmap.h"
#include "draw/font.h"
#include "fonts/spleen_32x64.h"
#include "fonts/spleen_8x16.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// 50 glyph cells a line: letters, digits, punctuation and some Latin-1 and Latin Extended-A.
std::string full_line(int line) {
  static const char *const words[] = {"The",
                                      "quick",
                                      u8"br\u00f8wn",
                                      "fox",
                                      "jumps",
                                      "over",
                                      "the",
                                      "lazy",
                                      "dog",
                                      u8"d\u00e9j\u00e0",
                                      u8"\u0141\u00f3d\u017a",
                                      "42",
                                      "(ok)",
                                      "x+y=z;",
                                      "Quorvane"};
  std::string text;
  for (int cells = 0, w = line;; ++w) {
    const std::string word = words[w % 15];
    int length = 0;
    for (const char c : word) length += (c & 0xC0) != 0x80;
    if (cells + length + 1 > V_WIDTH / 8) break;
    text += word + ' ', cells += length + 1;
  }
  return text;
}

constexpr int LINES = V_HEIGHT / 16;

// The first baseline: row 11 of the first 16-row line box (ascent 12).
int baseline_of(int line) {
  return spleen_8x16.ascent - 1 + 16 * line;
}

void BM_font_text_display(benchmark::State &state) {
  std::vector<std::string> lines;
  for (int line = 0; line < LINES; ++line) lines.push_back(full_line(line));
  clear_bit_buffer();
  for (auto _ : state) {
    for (int line = 0; line < LINES; ++line)
      draw_text(0, baseline_of(line), spleen_8x16, lines[line].c_str(), true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_font_text_display);

struct placed_bitmap {
  int x, y;
  const std::uint8_t *bits;
  int w, h;
};

void BM_font_bitmaps_display(benchmark::State &state) {
  // The glyphs that the text above draws, placed where it draws them, found beforehand.
  std::vector<placed_bitmap> placed;
  for (int line = 0; line < LINES; ++line) {
    const std::string text = full_line(line);
    std::int64_t pen = 0;
    for (const char *p = text.c_str(); *p != '\0';) {
      const glyph *g = find_glyph(spleen_8x16, decode_utf8(p));
      placed.push_back({int(pen + g->left), baseline_of(line) - g->top + 1,
                        spleen_8x16.bitmaps + g->offset, g->width, g->height});
      pen += g->advance;
    }
  }
  clear_bit_buffer();
  for (auto _ : state) {
    for (const placed_bitmap &b : placed) draw_bitmap(b.x, b.y, b.bits, b.w, b.h, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_font_bitmaps_display);

// 1000 glyphs on one line, wholly above the display, just off it or at the int limits.
void time_line_off(benchmark::State &state, const font &f, int x, int y) {
  std::string text;
  while (text.size() < 1000) text += "Quorvane";
  text.resize(1000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(draw_text(x, y, f, text.c_str(), true));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_font_line_above_8x16(benchmark::State &state) {
  time_line_off(state, spleen_8x16, 0, -spleen_8x16.descent - 1);
}
BENCHMARK(BM_font_line_above_8x16);

void BM_font_line_above_32x64(benchmark::State &state) {
  time_line_off(state, spleen_32x64, 0, -spleen_32x64.descent - 1);
}
BENCHMARK(BM_font_line_above_32x64);

void BM_font_line_int_limits_32x64(benchmark::State &state) {
  time_line_off(state, spleen_32x64, INT_MIN, INT_MAX);
}
BENCHMARK(BM_font_line_int_limits_32x64);

// 100 lines of length glyphs each (and an empty last line), wholly below the display or wholly
// above it: each is passed over to its '\n' without decoding, so the time per line hardly grows
// with its length (a byte search) while a line drawn or measured costs a lookup per glyph.
void time_lines_off(benchmark::State &state, int y) {
  const int lines = 100, length = int(state.range(0));
  std::string line;
  while (int(line.size()) < length) line += "Quorvane";
  line.resize(std::size_t(length));
  std::string text;
  for (int n = 0; n < lines; ++n) text += line + '\n';
  for (auto _ : state) {
    benchmark::DoNotOptimize(draw_text(0, y, spleen_8x16, text.c_str(), true));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

void BM_font_lines_below_8x16(benchmark::State &state) {
  time_lines_off(state, V_HEIGHT - 1 + spleen_8x16.ink_above);
}
BENCHMARK(BM_font_lines_below_8x16)->Arg(10)->Arg(100)->Arg(1000);

void BM_font_lines_above_8x16(benchmark::State &state) {
  // Far enough up that the last of the 100 lines is still above row 0.
  time_lines_off(state, -spleen_8x16.ink_below - 1 - 100 * spleen_8x16.line_height);
}
BENCHMARK(BM_font_lines_above_8x16)->Arg(10)->Arg(100)->Arg(1000);

} // namespace
