// libFuzzer target: quorvane-font's path from a font file to its tables, fed BDF and PCF bytes
// (plain or gzip-compressed; the seeds are of those kinds, and FreeType takes whichever format
// it recognises) through FreeType, the glyphs trimmed to their ink, the C++ sources written from
// them, and the tables drawn with the toolkit's text functions as a converted font would be.
//
// Checked beyond the sanitizers: a refused file says why in one line; a converted font's glyphs
// are sorted, each code point once, trimmed to their ink (ink in their first and last rows and
// columns, the padding bits clear), within the tables' 16-bit fields, and the font's ink reach
// is theirs.
#include "display/bit_buffer.h"
#include "draw/font.h"
#include "font_converter/convert.h"
#include "font_converter/ranges.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

bool bit(const converted_glyph &g, int col, int row) {
  const int stride = (g.width + 7) / 8;
  return (g.bits[std::size_t(row * stride + col / 8)] >> (7 - col % 8)) & 1;
}

void check_glyph(const converted_glyph &g) {
  check(g.code_point <= MAX_CODE_POINT);
  check(g.advance >= -32768 && g.advance <= 32767 && g.left >= -32768 && g.left <= 32767 &&
        g.top >= -32768 && g.top <= 32767 && g.width >= 0 && g.width <= 65535 && g.height >= 0 &&
        g.height <= 65535);
  if (g.bits.empty()) {
    check(g.width == 0 && g.height == 0 && g.left == 0 && g.top == 0);
    return;
  }
  check(g.width > 0 && g.height > 0);
  const int stride = (g.width + 7) / 8;
  check(g.bits.size() == std::size_t(stride) * std::size_t(g.height));
  bool top = false, bottom = false, first = false, last = false;
  for (int row = 0; row < g.height; ++row)
    for (int col = 0; col < stride * 8; ++col) {
      const bool on = bit(g, col, row);
      if (col >= g.width) {
        check(!on);
        continue;
      }
      top = top || (on && row == 0), bottom = bottom || (on && row == g.height - 1);
      first = first || (on && col == 0), last = last || (on && col == g.width - 1);
    }
  check(top && bottom && first && last);
}

void append_utf8(std::string &text, std::uint32_t c) {
  if (c < 0x80) {
    text += char(c);
  } else if (c < 0x800) {
    text += char(0xC0 | c >> 6), text += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += char(0xE0 | c >> 12), text += char(0x80 | (c >> 6 & 0x3F));
    text += char(0x80 | (c & 0x3F));
  } else {
    text += char(0xF0 | c >> 18), text += char(0x80 | (c >> 12 & 0x3F));
    text += char(0x80 | (c >> 6 & 0x3F)), text += char(0x80 | (c & 0x3F));
  }
}

// The tables as the written source holds them, drawn at a few places on and off the display.
void draw_converted(const converted_font &converted) {
  std::vector<glyph> glyphs;
  std::vector<std::uint8_t> bitmaps;
  std::string text;
  for (const converted_glyph &g : converted.glyphs) {
    glyphs.push_back({g.code_point, std::uint32_t(bitmaps.size()), std::int16_t(g.advance),
                      std::uint16_t(g.width), std::uint16_t(g.height), std::int16_t(g.left),
                      std::int16_t(g.top)});
    bitmaps.insert(bitmaps.end(), g.bits.begin(), g.bits.end());
    // The first 256 bytes' worth of its glyphs (U+0000 would end the text).
    if (text.size() < 256 && g.code_point != 0) append_utf8(text, g.code_point);
  }
  bitmaps.push_back(0); // never empty, as the written array
  const font f = {glyphs.data(),       int(glyphs.size()), bitmaps.data(),
                  converted.ascent,    converted.descent,  converted.line_height,
                  converted.ink_above, converted.ink_below};
  clear_bit_buffer();
  const int places[][2] = {{0, converted.ascent},
                           {V_WIDTH / 2, V_HEIGHT / 2},
                           {-converted.ascent, V_HEIGHT - 1},
                           {V_WIDTH - 1, -converted.descent}};
  for (const auto &p : places) {
    draw_text(p[0], p[1], f, text.c_str(), true);
    draw_text_wrapped(p[0], p[1], V_WIDTH / 3, f, text.c_str(), false);
  }
  (void)text_width(f, text.c_str());
  (void)text_height(f, text.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static convert_options options;
  static bool ready = false;
  std::string error;
  if (!ready) {
    check(parse_ranges("all", options.ranges, error));
    options.name = "fuzzed";
    ready = true;
  }
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  converted_font font;
  if (!load_font_bytes(bytes, "fuzzed.bdf", options, font, error)) {
    check(!error.empty() && error.find('\n') == std::string::npos);
    return 0;
  }
  check(!font.glyphs.empty() && font.line_height >= font.ascent + font.descent);
  int above = 0, below = 0;
  bool inked = false;
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const converted_glyph &g = font.glyphs[i];
    check_glyph(g);
    check(i == 0 || font.glyphs[i - 1].code_point < g.code_point);
    if (g.bits.empty()) continue;
    above = inked ? std::max(above, g.top) : g.top;
    below = inked ? std::max(below, g.height - g.top) : g.height - g.top;
    inked = true;
  }
  check(font.ink_above == above && font.ink_below == below);
  const std::string header = header_text(font, options, "fuzzed.bdf");
  const std::string source = source_text(font, options, "fuzzed.bdf", "fuzzed.h");
  check(header.find("extern const font fuzzed;") != std::string::npos);
  check(source.find("extern const font fuzzed = {glyphs, " + std::to_string(font.glyphs.size())) !=
        std::string::npos);
  draw_converted(font);
  return 0;
}
