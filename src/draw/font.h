// Proportional bitmap fonts and UTF-8 text. A font is plain constant data (it lives in flash on
// a microcontroller); quorvane-font makes one from any font file FreeType reads. The y of every
// text function is a baseline row: the row on which letters without descenders stand.
#pragma once

#include <cstdint>

// One glyph: its bitmap trimmed to its ink, rows top to bottom, ceil(width / 8) bytes a row,
// most significant bit leftmost (the draw_bitmap layout), drawn with its top-left pixel at
// (pen + left, baseline - top + 1); then the pen moves right by advance.
struct glyph {
  std::uint32_t code_point;
  std::uint32_t offset; // its bitmap's first byte in font::bitmaps
  std::int16_t advance;
  std::uint16_t width, height;
  std::int16_t left; // columns from the pen to the bitmap's first column
  std::int16_t top;  // rows of the bitmap at or above the baseline row
};

struct font {
  const glyph *glyphs; // sorted by code point, each code point once
  int glyph_count;
  const std::uint8_t *bitmaps;
  int ascent;      // rows of the font's box at and above the baseline row
  int descent;     // rows below it
  int line_height; // baseline to baseline
  // How far the ink of its glyphs reaches: the largest top (rows at or above the baseline row)
  // and the largest height - top (rows below it) of the glyphs with ink. A line whose baseline
  // puts all of that off the display is passed over without reading its glyphs. Either may be
  // negative (ink only below, or only above, the baseline); a font without ink has 0 for both.
  int ink_above, ink_below;
};

enum text_align { align_left, align_centre, align_right };
enum text_anchor { anchor_top, anchor_middle, anchor_baseline, anchor_bottom };

// The code point that starts at *text, moving *text past it. Each maximal subpart of an
// ill-formed sequence is one U+FFFD. *text must not be at the terminating zero.
std::uint32_t decode_utf8(const char *&text);

// The glyph of code point c, or nullptr where the font has none.
const glyph *find_glyph(const font &f, std::uint32_t c);

// Draws utf8 with the pen starting at x on baseline y; '\n' returns the pen to x and moves the
// baseline down by line_height. Returns the pen's x after the last code point. A line whose
// ink (by the font's ink_above and ink_below) is wholly above or below the display is passed
// over to its '\n' without decoding; only the last line still sums its advances, and once the
// lines move off for good nothing but the last line is read.
std::int64_t draw_text(int x, int y, const font &f, const char *utf8, bool on);

// The largest sum of advances of a line.
std::int64_t text_width(const font &f, const char *utf8);
// (lines - 1) × line_height + ascent + descent.
std::int64_t text_height(const font &f, const char *utf8);

// Each line placed by align about x; the block of lines placed by anchor about y. Lines wholly
// above or below the display are passed over without decoding (their width is not needed).
void draw_text_aligned(int x, int y, const font &f, const char *utf8, text_align align,
                       text_anchor anchor, bool on);

// Wraps each paragraph at word ends to lines of at most width advance; returns the line count.
// Every line is measured for its breaks; only those that can show are drawn.
std::int64_t draw_text_wrapped(int x, int y, int width, const font &f, const char *utf8, bool on);
