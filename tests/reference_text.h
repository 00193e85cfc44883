// Text in fonts by definition, for the tests and the fuzz target: UTF-8 decoded by a table of
// the well-formed sequences, glyphs found by a plain walk over the font, every glyph bit drawn
// by itself, and wrapping by the rule's own words over a text's code points, each apart from
// the toolkit's code.
#pragma once

#include "display/bit_buffer.h"
#include "draw/font.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The code points of text: at each position the longest prefix of any well-formed sequence is
// one code point when whole, else one U+FFFD (at least one byte).
inline std::vector<std::uint32_t> reference_decode(const std::string &text) {
  static const std::uint8_t forms[][4][2] = {
      {{0x00, 0x7F}},
      {{0xC2, 0xDF}, {0x80, 0xBF}},
      {{0xE0, 0xE0}, {0xA0, 0xBF}, {0x80, 0xBF}},
      {{0xE1, 0xEC}, {0x80, 0xBF}, {0x80, 0xBF}},
      {{0xED, 0xED}, {0x80, 0x9F}, {0x80, 0xBF}},
      {{0xEE, 0xEF}, {0x80, 0xBF}, {0x80, 0xBF}},
      {{0xF0, 0xF0}, {0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}},
      {{0xF1, 0xF3}, {0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}},
      {{0xF4, 0xF4}, {0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}},
  };
  const std::size_t lengths[] = {1, 2, 3, 3, 3, 3, 4, 4, 4};
  std::vector<std::uint32_t> out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t longest = 1;
    bool whole = false;
    for (int form = 0; form < 9; ++form) {
      std::size_t n = 0;
      while (n < lengths[form] && at + n < text.size() &&
             std::uint8_t(text[at + n]) >= forms[form][n][0] &&
             std::uint8_t(text[at + n]) <= forms[form][n][1])
        ++n;
      if (n > longest || (n == lengths[form] && n >= longest))
        longest = n, whole = n == lengths[form];
    }
    std::uint32_t c = 0xFFFD;
    if (whole) {
      const std::uint8_t lead = std::uint8_t(text[at]);
      c = longest == 1 ? lead : lead & (0x7Fu >> longest);
      for (std::size_t i = 1; i < longest; ++i) c = c << 6 | (std::uint8_t(text[at + i]) & 0x3Fu);
    }
    out.push_back(c);
    at += longest;
  }
  return out;
}

// Code points as UTF-8 (each a Unicode scalar value).
inline std::string reference_encode(const std::vector<std::uint32_t> &code_points) {
  std::string out;
  for (const std::uint32_t c : code_points) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | c >> 18), out += char(0x80 | (c >> 12 & 0x3F));
      out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The glyph c is drawn with: its own, else U+FFFD's, else '?''s; none below U+0020.
inline const glyph *reference_glyph(const font &f, std::uint32_t c) {
  if (c < 0x20) return nullptr;
  for (const std::uint32_t wanted : {c, std::uint32_t(0xFFFD), std::uint32_t('?')})
    for (int i = 0; i < f.glyph_count; ++i)
      if (f.glyphs[i].code_point == wanted) return &f.glyphs[i];
  return nullptr;
}

inline std::int64_t reference_advance(const font &f, std::uint32_t c) {
  const glyph *g = reference_glyph(f, c);
  return g ? g->advance : 0;
}

// Code points [first, last) of text on one line from pen on baseline (drawn when draw is set);
// returns the pen after them.
inline std::int64_t reference_line(const font &f, const std::vector<std::uint32_t> &text,
                                   std::size_t first, std::size_t last, std::int64_t pen,
                                   std::int64_t baseline, bool draw, bool on) {
  for (std::size_t n = first; n < last; ++n) {
    const glyph *g = reference_glyph(f, text[n]);
    if (!g) continue;
    const int stride = (g->width + 7) / 8;
    for (int j = 0; draw && j < g->height; ++j)
      for (int i = 0; i < g->width; ++i) {
        const std::int64_t px = pen + g->left + i, py = baseline - g->top + 1 + j;
        if ((f.bitmaps[g->offset + j * stride + i / 8] >> (7 - i % 8)) & 1 && px >= 0 &&
            px < V_WIDTH && py >= 0 && py < V_HEIGHT)
          set_pixel(int(px), int(py), on);
      }
    pen += g->advance;
  }
  return pen;
}

// The lines ([first, last) of text) that wrapping at width makes, by the rule's own words: each
// paragraph on its own; from its position a line takes the longest run that ends at a word's end
// and fits; else the longest run of its first word (at a paragraph's start with the spaces
// before it) that fits, at least one code point; the spaces after a line are dropped.
inline std::vector<std::pair<std::size_t, std::size_t>>
reference_wrap(const font &f, const std::vector<std::uint32_t> &text, std::int64_t width) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  for (std::size_t start = 0;;) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\n') ++end;
    auto sum = [&](std::size_t a, std::size_t b) {
      std::int64_t s = 0;
      for (std::size_t n = a; n < b; ++n) s += reference_advance(f, text[n]);
      return s;
    };
    auto word_ends_at = [&](std::size_t e) {
      return text[e - 1] != ' ' && (e == end || text[e] == ' ');
    };
    std::size_t at = start;
    do {
      std::size_t best = 0;
      for (std::size_t e = at + 1; e <= end; ++e)
        if (word_ends_at(e) && sum(at, e) <= width) best = e;
      if (best == 0) {
        std::size_t first_word_end = at + 1;
        while (first_word_end <= end && !word_ends_at(first_word_end)) ++first_word_end;
        if (first_word_end > end) { // no word: a paragraph of spaces, or an empty one
          best = at;                // an empty line
        } else {
          best = at + 1;
          for (std::size_t e = at + 2; e <= first_word_end; ++e)
            if (sum(at, e) <= width) best = e;
        }
      }
      lines.push_back({at, best});
      at = best;
      while (at < end && text[at] == ' ') ++at;
    } while (at < end);
    if (end == text.size()) return lines;
    start = end + 1;
  }
}
