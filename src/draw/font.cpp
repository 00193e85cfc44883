#include "draw/font.h"

#include "display/bit_buffer.h"
#include "draw/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint32_t REPLACEMENT = 0xFFFD;

bool is_continuation(unsigned byte, unsigned low = 0x80, unsigned high = 0xBF) {
  return byte >= low && byte <= high;
}

// The glyph that code point c is drawn with: its own, else the font's U+FFFD, else its '?'.
// Code points below U+0020 have none: they draw nothing and advance 0.
const glyph *glyph_for(const font &f, std::uint32_t c) {
  if (c < 0x20) return nullptr;
  if (const glyph *g = find_glyph(f, c)) return g;
  if (const glyph *g = find_glyph(f, REPLACEMENT)) return g;
  return find_glyph(f, '?');
}

std::int64_t advance_of(const font &f, std::uint32_t c) {
  const glyph *g = glyph_for(f, c);
  return g ? g->advance : 0;
}

// Draws one glyph with the pen at pen on baseline. A glyph wholly off the display returns
// after the comparisons below, reading nothing; one that touches it has its top-left corner
// within a glyph's size of the display, so the narrowing to int is exact.
void draw_glyph(const font &f, const glyph &g, std::int64_t pen, std::int64_t baseline, bool on) {
  const std::int64_t left = pen + g.left, top = baseline - g.top + 1;
  if (left >= V_WIDTH || left + g.width <= 0 || top >= V_HEIGHT || top + g.height <= 0) return;
  draw_bitmap(int(left), int(top), f.bitmaps + g.offset, g.width, g.height, on);
}

// Whether no ink of f on baseline can reach the display: all of it above row 0, or all of it
// below the last row.
bool ink_above_display(const font &f, std::int64_t baseline) {
  return baseline + f.ink_below < 0;
}
bool ink_below_display(const font &f, std::int64_t baseline) {
  return baseline - f.ink_above + 1 >= V_HEIGHT;
}
bool line_off_display(const font &f, std::int64_t baseline) {
  return ink_above_display(f, baseline) || ink_below_display(f, baseline);
}
// Whether the line on baseline and every line after it are off the display on the same side:
// the baselines move away from it (or stay) as the lines go on.
bool rest_off_display(const font &f, std::int64_t baseline) {
  return (f.line_height >= 0 && ink_below_display(f, baseline)) ||
         (f.line_height <= 0 && ink_above_display(f, baseline));
}

// The '\n' or terminating zero that ends the line at text, found by the C library's byte search
// without decoding: neither byte is ever part of a multi-byte sequence, so decoding stops there
// too.
const char *end_of_line(const char *text) {
  const char *newline = std::strchr(text, '\n');
  return newline ? newline : text + std::strlen(text);
}

// The start of the last line of text: after its last '\n', found without decoding.
const char *last_line(const char *text) {
  const char *last = std::strrchr(text, '\n');
  return last ? last + 1 : text;
}

// The code points of [text, end) from pen on baseline, stopping early at a '\n' or the
// terminating zero; returns the pen after the last, and sets *stop to where it stopped.
std::int64_t draw_run(const font &f, std::int64_t pen, std::int64_t baseline, const char *text,
                      const char *end, bool on, const char **stop = nullptr) {
  while (text != end && *text != '\0' && *text != '\n') {
    const glyph *g = glyph_for(f, decode_utf8(text));
    if (!g) continue;
    draw_glyph(f, *g, pen, baseline, on);
    pen += g->advance;
  }
  if (stop) *stop = text;
  return pen;
}

// The sum of advances of the line starting at text; *end is set to its '\n' or terminating zero.
std::int64_t line_width(const font &f, const char *text, const char **end) {
  std::int64_t width = 0;
  while (*text != '\0' && *text != '\n') width += advance_of(f, decode_utf8(text));
  *end = text;
  return width;
}

std::int64_t floor_half(std::int64_t v) {
  return v >= 0 ? v / 2 : -((1 - v) / 2);
}

bool has_negative_advance(const font &f) {
  for (int i = 0; i < f.glyph_count; ++i)
    if (f.glyphs[i].advance < 0) return true;
  return false;
}

// The end of the first line of the paragraph [text, end) at width, as the wrapping rule takes
// it. With no negative advance the sums only grow, so the search stops at the first run that
// is too wide; otherwise it looks on to the paragraph's end for a longer run that fits.
const char *wrapped_line_end(const font &f, const char *text, const char *end, std::int64_t width,
                             bool monotonic) {
  // The longest run that ends at the end of a word and fits.
  const char *best = nullptr;
  std::int64_t sum = 0;
  for (const char *p = text; p != end;) {
    while (p != end && *p == ' ') sum += advance_of(f, decode_utf8(p));
    if (p == end) break; // only spaces after the last word
    while (p != end && *p != ' ') sum += advance_of(f, decode_utf8(p));
    if (sum <= width)
      best = p;
    else if (monotonic)
      break;
  }
  if (best) return best;
  // Not even the first word fits, or there is no word: a paragraph of spaces is an empty line,
  // which ends where it starts (its spaces are then dropped like those after any line).
  const char *p = text;
  while (p != end && *p == ' ') ++p;
  if (p == end) return text;
  // The longest run of the first word (at a paragraph's start with the spaces before it) that
  // fits, and at least its first code point.
  p = text;
  bool in_word = *p != ' ';
  sum = advance_of(f, decode_utf8(p));
  best = p;
  while (p != end && !(in_word && *p == ' ')) {
    if (*p != ' ') in_word = true;
    sum += advance_of(f, decode_utf8(p));
    if (sum <= width)
      best = p;
    else if (monotonic)
      break;
  }
  return best;
}

} // namespace

std::uint32_t decode_utf8(const char *&text) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  const unsigned lead = p[0];
  if (lead < 0x80) {
    text += 1;
    return lead;
  }
  // The well-formed sequences: the length, and the range of the second byte (the later ones are
  // always 80–BF). Anything else is a maximal subpart of one byte.
  int length = 0;
  unsigned low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F; // not the surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F; // not past U+10FFFF
  } else {
    text += 1;
    return REPLACEMENT;
  }
  std::uint32_t c = lead & (0x7Fu >> length);
  for (int i = 1; i < length; ++i) {
    // A byte that cannot continue the sequence (the terminating zero among them) ends the
    // maximal subpart before it; that byte starts the next code point.
    if (!(i == 1 ? is_continuation(p[i], low, high) : is_continuation(p[i]))) {
      text += i;
      return REPLACEMENT;
    }
    c = c << 6 | (p[i] & 0x3Fu);
  }
  text += length;
  return c;
}

const glyph *find_glyph(const font &f, std::uint32_t c) {
  if (f.glyph_count <= 0 || !f.glyphs) return nullptr;
  // Most fonts hold a run of consecutive code points from their first (ASCII from the space):
  // there the glyph is at its own index, found without a search.
  const std::uint32_t first = f.glyphs[0].code_point;
  if (c >= first && c - first < std::uint32_t(f.glyph_count) && f.glyphs[c - first].code_point == c)
    return &f.glyphs[c - first];
  int low = 0, high = f.glyph_count; // the glyph, if there, is in [low, high)
  while (low < high) {
    const int middle = low + (high - low) / 2;
    const std::uint32_t m = f.glyphs[middle].code_point;
    if (m == c) return &f.glyphs[middle];
    if (m < c)
      low = middle + 1;
    else
      high = middle;
  }
  return nullptr;
}

std::int64_t draw_text(int x, int y, const font &f, const char *utf8, bool on) {
  std::int64_t baseline = y;
  if (!utf8) return x;
  const char *end;
  for (const char *line = utf8;; line = end + 1, baseline += f.line_height) {
    // Nothing more is drawn: only the last line's advances make the pen that is returned.
    if (rest_off_display(f, baseline)) return x + line_width(f, last_line(line), &end);
    if (line_off_display(f, baseline)) {
      end = end_of_line(line);
      if (*end == '\0') return x + line_width(f, line, &end);
      continue;
    }
    const std::int64_t pen = draw_run(f, x, baseline, line, nullptr, on, &end);
    if (*end == '\0') return pen;
  }
}

std::int64_t text_width(const font &f, const char *utf8) {
  if (!utf8) return 0;
  const char *end;
  std::int64_t widest = line_width(f, utf8, &end);
  while (*end == '\n') {
    const std::int64_t width = line_width(f, end + 1, &end);
    if (width > widest) widest = width;
  }
  return widest;
}

std::int64_t text_height(const font &f, const char *utf8) {
  std::int64_t lines = 1;
  if (utf8)
    for (const char *p = utf8; *p != '\0'; ++p) lines += *p == '\n';
  return (lines - 1) * f.line_height + f.ascent + f.descent;
}

void draw_text_aligned(int x, int y, const font &f, const char *utf8, text_align align,
                       text_anchor anchor, bool on) {
  if (!utf8) return;
  std::int64_t baseline = y;
  if (anchor != anchor_baseline) {
    const std::int64_t height = text_height(f, utf8);
    std::int64_t top = y;
    if (anchor == anchor_middle) top = y - floor_half(height - 1);
    if (anchor == anchor_bottom) top = y - height + 1;
    baseline = top + f.ascent - 1;
  }
  const char *end;
  for (const char *line = utf8;; line = end + 1, baseline += f.line_height) {
    if (rest_off_display(f, baseline)) return;
    if (line_off_display(f, baseline)) {
      end = end_of_line(line); // its width is not needed
    } else {
      const std::int64_t width = line_width(f, line, &end);
      std::int64_t pen = x;
      if (align == align_centre) pen = x - floor_half(width);
      if (align == align_right) pen = x - width + 1;
      draw_run(f, pen, baseline, line, end, on);
    }
    if (*end == '\0') return;
  }
}

std::int64_t draw_text_wrapped(int x, int y, int width, const font &f, const char *utf8, bool on) {
  if (!utf8) utf8 = "";
  const bool monotonic = !has_negative_advance(f);
  std::int64_t lines = 0, baseline = y;
  for (const char *paragraph = utf8;; ++paragraph) {
    const char *end = paragraph;
    while (*end != '\0' && *end != '\n') ++end;
    const char *line = paragraph;
    do {
      const char *line_end = wrapped_line_end(f, line, end, width, monotonic);
      // The breaks need the advances of every line; the glyphs only of those that can show.
      if (!line_off_display(f, baseline)) draw_run(f, x, baseline, line, line_end, on);
      ++lines, baseline += f.line_height;
      line = line_end;
      while (line != end && *line == ' ') ++line; // the spaces after a line's end are dropped
    } while (line != end);
    if (*end == '\0') return lines;
    paragraph = end;
  }
}
