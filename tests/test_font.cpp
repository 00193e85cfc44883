#include "draw/font.h"
#include "fonts/fixed_10x20.h"
#include "fonts/fixed_6x13.h"
#include "fonts/fixed_9x15.h"
#include "fonts/spleen_12x24.h"
#include "fonts/spleen_16x32.h"
#include "fonts/spleen_32x64.h"
#include "fonts/spleen_5x8.h"
#include "fonts/spleen_6x12.h"
#include "fonts/spleen_8x16.h"
#include "plane_picture.h"
#include "reference_text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

using Font = DarkPlane;

namespace {

// A small font of our own whose glyphs show every placement rule: ink above and below the
// baseline, a negative left, a bitmap two bytes wide, a glyph for a control code (which must
// never be drawn), one for U+FFFD and one past the Basic Multilingual Plane. Its line height
// differs from ascent + descent so that the two cannot be confused.
const std::uint8_t tiny_bitmaps[] = {
    0xF0, 0xF0,                   //  0 U+0009: 4 × 2, must never show
    0xC0, 0x20, 0x40, 0x00, 0x40, //  2 '?': 3 × 5
    0x88, 0x80, 0x55, 0x00,       //  7 'W': 9 × 2, two bytes a row
    0x60, 0xA0, 0x60,             // 11 'a': 3 × 3
    0x80, 0x80, 0xC0, 0xA0, 0xC0, // 14 'b': 3 × 5
    0x60, 0xA0, 0x60, 0x20, 0xC0, // 19 'g': 3 × 5, two rows below the baseline
    0x40, 0x00, 0x40, 0x40, 0x80, // 24 'j': 2 × 5, left -1
    0x20, 0x40, 0x60, 0xE0, 0x60, // 29 U+00E9 'é': 3 × 5
    0xE0, 0xA0, 0xE0,             // 34 U+FFFD: 3 × 3
    0xC0,                         // 37 U+1F600: 2 × 1
};
const glyph tiny_glyphs[] = {
    {0x09, 0, 5, 4, 2, 0, 2},    {0x20, 0, 2, 0, 0, 0, 0},     {'?', 2, 4, 3, 5, 0, 5},
    {'W', 7, 10, 9, 2, 0, 2},    {'a', 11, 4, 3, 3, 0, 3},     {'b', 14, 4, 3, 5, 0, 5},
    {'g', 19, 4, 3, 5, 0, 3},    {'j', 24, 2, 2, 5, -1, 4},    {0xE9, 29, 4, 3, 5, 0, 5},
    {0xFFFD, 34, 4, 3, 3, 0, 4}, {0x1F600, 37, 3, 2, 1, 0, 1},
};
const font tiny = {
    tiny_glyphs, int(sizeof tiny_glyphs / sizeof *tiny_glyphs), tiny_bitmaps, 5, 2, 8, 5, 2};

// Without U+FFFD (a missing code point draws '?'), and with neither (it draws nothing).
const glyph question_glyphs[] = {
    {0x20, 0, 2, 0, 0, 0, 0}, {'?', 2, 4, 3, 5, 0, 5}, {'a', 11, 4, 3, 3, 0, 3}};
const font with_question = {question_glyphs, 3, tiny_bitmaps, 5, 2, 8, 5, 0};
const font without_fallback = {question_glyphs + 2, 1, tiny_bitmaps, 5, 2, 8, 3, 0};

// A glyph whose pen moves back: the wrapping rule's "longest run" then need not be the first.
const glyph backward_glyphs[] = {{0x20, 0, 2, 0, 0, 0, 0},
                                 {'a', 11, 4, 3, 3, 0, 3},
                                 {'b', 14, 4, 3, 5, 0, 5},
                                 {'n', 37, -12, 2, 1, 0, 1}};
const font backward = {backward_glyphs, 4, tiny_bitmaps, 5, 2, 8, 5, 0};

// A space with ink (two pixels on the baseline), so that a space drawn where the wrapping drops
// it shows; lines 4 apart.
const glyph inked_space_glyphs[] = {{0x20, 37, 2, 2, 1, 0, 1}, {'a', 11, 4, 3, 3, 0, 3}};
const font inked_space = {inked_space_glyphs, 2, tiny_bitmaps, 3, 1, 4, 3, 0};

// Glyphs whose bitmaps do not exist: drawing one that touches the display would read through
// a null pointer, which the sanitizers report.
const glyph absent_glyphs[] = {{'a', 0, 4, 3, 3, 0, 3}, {'b', 1000000, 30000, 8, 30000, -3, 40}};
const font absent_bitmaps = {absent_glyphs, 2, nullptr, 5, 2, 8, 40, 29960};

// Fonts that catch a line being read: their table claims two glyphs but holds one, 'a', so
// looking up any other code point (the U+FFFD of an ill-formed byte among them) reads past it,
// which the sanitizers report; and they have no bitmaps. Their lines lie a display and more
// apart, downwards and upwards, so that one line can be off on one side and the next on the
// other.
const glyph lone_a[] = {{'a', 0, 4, 3, 3, 0, 3}};
const font trap_down = {lone_a, 2, nullptr, 5, 2, V_HEIGHT + 3, 3, 0};
const font trap_up = {lone_a, 2, nullptr, 5, 2, -(V_HEIGHT + 3), 3, 0};

// draw_text by definition, from code points already decoded: line by line, every glyph bit
// by itself.
std::int64_t reference_text(std::int64_t x, std::int64_t y, const font &f,
                            const std::vector<std::uint32_t> &text, bool on) {
  std::int64_t pen = x, baseline = y;
  for (std::size_t first = 0;; baseline += f.line_height) {
    std::size_t last = first;
    while (last < text.size() && text[last] != '\n') ++last;
    pen = reference_line(f, text, first, last, x, baseline, true, on);
    if (last == text.size()) return pen;
    first = last + 1;
  }
}

} // namespace

TEST_F(Font, WordWithDescenderAccentAndAstralCodePoint) {
  EXPECT_EQ(draw_text(1, 5, tiny, u8"Wagj\u00e9\U0001F600", false), 28);
  EXPECT_EQ(lit_count(), 0); // false darkens: nothing to see on a dark plane
  EXPECT_EQ(draw_text(1, 5, tiny, u8"Wagj\u00e9\U0001F600", true), 1 + 10 + 4 + 4 + 2 + 4 + 3);
  EXPECT_EQ(plane_picture(0, 0, 30, 9), R"(
..............................
.......................#......
...................#..#.......
............##..##....##......
.#...#...#.#.#.#.#.#.###......
..#.#.#.#...##..##.#..##.##...
.................##...........
...............##.............
..............................
)");
}

TEST_F(Font, OffDarkensOnlyTheGlyphBits) {
  fill_plane(0xFF);
  draw_text(0, 4, tiny, "ab", false);
  EXPECT_EQ(plane_picture(0, 0, 9, 6), R"(
####.####
####.####
#..#..###
.#.#.#.##
#..#..###
#########
)");
}

TEST_F(Font, NewlineReturnsThePenAndDropsTheBaselineByTheLineHeight) {
  EXPECT_EQ(draw_text(2, 4, tiny, "ab\nW\n\na", true), 2 + 4);
  EXPECT_EQ(plane_picture(0, 0, 12, 29), R"(
......#.....
......#.....
...##.##....
..#.#.#.#...
...##.##....
............
............
............
............
............
............
..#...#...#.
...#.#.#.#..
............
............
............
............
............
............
............
............
............
............
............
............
............
...##.......
..#.#.......
...##.......
)");
}

TEST_F(Font, ControlCodesDrawNothingAndDoNotAdvance) {
  EXPECT_EQ(draw_text(0, 10, tiny,
                      "a\t\x01\x1f"
                      "b\r",
                      true),
            8);
  const std::vector<std::uint8_t> with_controls = plane_copy();
  clear_bit_buffer();
  draw_text(0, 10, tiny, "ab", true);
  EXPECT_EQ(plane_copy(), with_controls);
}

TEST_F(Font, MissingCodePointsFallBackToReplacementThenQuestionMarkThenNothing) {
  // 'z' and U+4E00 are in no font here; a lone continuation byte decodes to U+FFFD.
  for (const char *text : {"z", u8"\u4e00", "\x80"}) {
    clear_bit_buffer();
    EXPECT_EQ(draw_text(0, 4, tiny, text, true), 4) << text;
    EXPECT_EQ(plane_picture(0, 0, 4, 5), "\n....\n###.\n#.#.\n###.\n....\n") << text;
    clear_bit_buffer();
    EXPECT_EQ(draw_text(0, 4, with_question, text, true), 4) << text;
    EXPECT_EQ(plane_picture(0, 0, 4, 5), "\n##..\n..#.\n.#..\n....\n.#..\n") << text;
    clear_bit_buffer();
    EXPECT_EQ(draw_text(0, 4, without_fallback, text, true), 0) << text;
    EXPECT_EQ(lit_count(), 0) << text;
  }
}

TEST_F(Font, NullAndEmptyTextsDrawNothing) {
  EXPECT_EQ(draw_text(7, 7, tiny, nullptr, true), 7);
  EXPECT_EQ(draw_text(7, 7, tiny, "", true), 7);
  draw_text_aligned(7, 7, tiny, nullptr, align_centre, anchor_middle, true);
  EXPECT_EQ(draw_text_wrapped(7, 7, 100, tiny, nullptr, true), 1);
  EXPECT_EQ(text_width(tiny, nullptr), 0);
  EXPECT_EQ(text_height(tiny, nullptr), 7);
  EXPECT_EQ(lit_count(), 0);
}

TEST(FontLookup, FindsEveryGlyphAndNothingElse) {
  for (const font *f : {&tiny, &with_question, &without_fallback, &backward})
    for (int i = 0; i < f->glyph_count; ++i)
      EXPECT_EQ(find_glyph(*f, f->glyphs[i].code_point), &f->glyphs[i]);
  for (const std::uint32_t c : {0u, 8u, 10u, 0x21u, 0x58u, 0x60u, 0x7Au, 0xE8u, 0xFFFCu, 0xFFFEu,
                                0x1F5FFu, 0x1F601u, 0x10FFFFu, 0xFFFFFFFFu})
    EXPECT_EQ(find_glyph(tiny, c), nullptr) << c;
  // A font whose code points run on from its first: found at their own index.
  const glyph run[] = {{'A', 0, 1, 0, 0, 0, 0},
                       {'B', 0, 1, 0, 0, 0, 0},
                       {'C', 0, 1, 0, 0, 0, 0},
                       {'E', 0, 1, 0, 0, 0, 0},
                       {0x10FFFF, 0, 1, 0, 0, 0, 0}};
  const font consecutive = {run, 5, tiny_bitmaps, 1, 0, 1, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(find_glyph(consecutive, run[i].code_point), &run[i]);
  EXPECT_EQ(find_glyph(consecutive, 'D'), nullptr);
  EXPECT_EQ(find_glyph(consecutive, '@'), nullptr);
  const font empty = {nullptr, 0, nullptr, 1, 1, 2, 0, 0};
  EXPECT_EQ(find_glyph(empty, 'A'), nullptr);
}

// Every code point decode_utf8 gives for a text, up to its terminating zero.
std::vector<std::uint32_t> decoded(const char *text) {
  std::vector<std::uint32_t> out;
  while (*text != '\0') out.push_back(decode_utf8(text));
  return out;
}

TEST(Utf8, WellAndIllFormedSequences) {
  const std::uint32_t R = 0xFFFD;
  const struct {
    const char *bytes;
    std::vector<std::uint32_t> code_points;
  } cases[] = {
      {"A~", {'A', '~'}},
      {"\x7f", {0x7F}},
      {"\xc2\x80\xc3\xa9\xdf\xbf", {0x80, 0xE9, 0x7FF}},
      {"\xe0\xa0\x80\xe2\x82\xac\xef\xbf\xbd", {0x800, 0x20AC, 0xFFFD}},
      {"\xed\x9f\xbf\xee\x80\x80", {0xD7FF, 0xE000}}, // either side of the surrogates
      {"\xf0\x90\x80\x80\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", {0x10000, 0x1F600, 0x10FFFF}},
      // Ill-formed: each maximal subpart is one U+FFFD.
      {"\xf0\x9f\x98", {R}}, // a truncated four-byte sequence
      {"\xf0\x9f\x98"
       "A",
       {R, 'A'}},           // ... followed by ASCII
      {"\xc0\xaf", {R, R}}, // C0 and C1 never start a sequence
      {"\xc1\xbf", {R, R}},
      {"\xed\xa0\x80", {R, R, R}},        // a surrogate: ED takes only 80–9F
      {"\xe0\x80\xaf", {R, R, R}},        // overlong: E0 takes only A0–BF
      {"\xf0\x80\x80\x80", {R, R, R, R}}, // overlong: F0 takes only 90–BF
      {"\xf4\x90\x80\x80", {R, R, R, R}}, // past U+10FFFF: F4 takes only 80–8F
      {"\xf5\x80\x80\x80", {R, R, R, R}}, // F5–FF never start a sequence
      {"\xff\xfe", {R, R}},
      {"\x80\xbf", {R, R}}, // lone continuation bytes
      {"\xe2\x82", {R}},    // truncated at the terminating zero
      {"\xc3", {R}},
      {"\xe2\x82"
       "A\xe2\x82\xac",
       {R, 'A', 0x20AC}},
      {"\xe1\x80\xe2\x82\xac", {R, 0x20AC}}, // a new lead byte ends the subpart before it
      {"\xc3\xa9\x80\xc3", {0xE9, R, R}},
      {"\xf1\x80\x80\xe1\x80\xc2", {R, R, R}},
      {"a\xf0\x9f\x98\n", {'a', R, '\n'}},
  };
  for (const auto &c : cases) EXPECT_EQ(decoded(c.bytes), c.code_points) << c.bytes;
}

TEST(Utf8, StopsAtTheTerminatingZeroInsideASequence) {
  const char text[] = "\xf0\x9f\0\x80";
  const char *p = text;
  EXPECT_EQ(decode_utf8(p), 0xFFFDu);
  EXPECT_EQ(p, text + 2);
}

TEST(FontMeasure, WidthIsTheWidestLineAndHeightCountsLines) {
  const struct {
    const char *text;
    std::int64_t width, height;
  } cases[] = {
      {"", 0, 7},      {"a", 4, 7},          {"ab W", 20, 7},
      {"\n", 0, 15},   {"ab\nabab", 16, 15}, {"abab\nab\n", 16, 23},
      {"z\x80", 8, 7}, {"\t\x01", 0, 7},     {u8"\u00e9\U0001F600", 7, 7},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(text_width(tiny, c.text), c.width) << c.text;
    EXPECT_EQ(text_height(tiny, c.text), c.height) << c.text;
  }
  EXPECT_EQ(text_width(backward, "ab\nn"), 8);
  EXPECT_EQ(text_width(backward, "n"), -12);
  EXPECT_EQ(text_width(without_fallback, "zz"), 0);
}

// Every alignment on the two-line text "ab\na" (widths 8 and 4), at x = 9, baseline 4.
TEST_F(Font, EachAlignment) {
  const struct {
    text_align align;
    const char *picture;
  } cases[] = {
      {align_left, R"(
.............#......
.............#......
..........##.##.....
.........#.#.#.#....
..........##.##.....
....................
....................
....................
....................
....................
..........##........
.........#.#........
..........##........
)"},
      {align_centre, R"(
.........#..........
.........#..........
......##.##.........
.....#.#.#.#........
......##.##.........
....................
....................
....................
....................
....................
........##..........
.......#.#..........
........##..........
)"},
      {align_right, R"(
......#.............
......#.............
...##.##............
..#.#.#.#...........
...##.##............
....................
....................
....................
....................
....................
.......##...........
......#.#...........
.......##...........
)"},
  };
  for (const auto &c : cases) {
    clear_bit_buffer();
    draw_text_aligned(9, 4, tiny, "ab\na", c.align, anchor_baseline, true);
    EXPECT_EQ(plane_picture(0, 0, 20, 13), c.picture) << c.align;
  }
}

// Every anchor on "ab\nj" (height 8 + 5 + 2 = 15 rows, box from 4 rows above the first
// baseline to 2 below the second), at x = 0, y = 16.
TEST_F(Font, EachAnchor) {
  const struct {
    text_anchor anchor;
    int first_baseline;
  } cases[] = {{anchor_top, 16 + 4},
               {anchor_middle, 16 - 7 + 4},
               {anchor_baseline, 16},
               {anchor_bottom, 16 - 14 + 4}};
  for (const auto &c : cases) {
    clear_bit_buffer();
    draw_text_aligned(1, 16, tiny, "ab\nj", align_left, c.anchor, true);
    const std::string picture = plane_picture(0, 0, 9, 40);
    clear_bit_buffer();
    draw_text(1, c.first_baseline, tiny, "ab\nj", true);
    EXPECT_EQ(picture, plane_picture(0, 0, 9, 40)) << c.anchor;
  }
  // The top anchor's box starts at y exactly: the first row of 'b' (at the ascent) is row 16,
  // and the bottom anchor's ends at y: the last row of 'g' (at the descent) is row 16.
  clear_bit_buffer();
  draw_text_aligned(1, 16, tiny, "b", align_left, anchor_top, true);
  EXPECT_EQ(lit_bounds().top, 16);
  clear_bit_buffer();
  draw_text_aligned(1, 16, tiny, "ab\ng", align_left, anchor_bottom, true);
  EXPECT_EQ(lit_bounds().bottom, 16);
  // Middle: H = 15, so the top row is y - 7, and 'b' (5 rows, as tall as the ascent) starts there.
  clear_bit_buffer();
  draw_text_aligned(1, 16, tiny, "b\nj", align_left, anchor_middle, true);
  EXPECT_EQ(lit_bounds().top, 9);
  // Middle with an even height: a one-line font of H = 2 puts its top at y - 0.
  const font flat = {tiny_glyphs, tiny.glyph_count, tiny_bitmaps, 1, 1, 2, 5, 2};
  clear_bit_buffer();
  draw_text_aligned(5, 10, flat, "\xF0\x9F\x98\x80", align_left, anchor_middle, true);
  EXPECT_EQ(plane_picture(4, 9, 4, 3), "\n....\n.##.\n....\n");
}

TEST_F(Font, CentreAndRightOfOddAndNegativeWidths) {
  // Width 7 ('é' and U+1F600): centre starts at x - 3, right at x - 6.
  draw_text_aligned(20, 10, tiny, u8"\U0001F600", align_centre, anchor_baseline, true);
  EXPECT_EQ(lit_bounds().left, 20 - 1);
  clear_bit_buffer();
  draw_text_aligned(20, 10, tiny, u8"\u00e9\U0001F600", align_right, anchor_baseline, true);
  EXPECT_EQ(lit_bounds().left, 20 - 6);
  // Width -12: floor(-12 / 2) = -6, so centre starts at x + 6; right at x + 13. 'n' has ink at
  // its pen.
  clear_bit_buffer();
  draw_text_aligned(20, 10, backward, "n", align_centre, anchor_baseline, true);
  EXPECT_EQ(lit_bounds().left, 26);
  clear_bit_buffer();
  draw_text_aligned(20, 10, backward, "n", align_right, anchor_baseline, true);
  EXPECT_EQ(lit_bounds().left, 33);
  // Width -8 ("nb"): centre starts at x + 4, where 'n' is drawn; 'b' then comes 12 columns left.
  clear_bit_buffer();
  draw_text_aligned(20, 10, backward, "nb", align_centre, anchor_baseline, true);
  EXPECT_TRUE(get_pixel(24, 10) && !get_pixel(23, 10));
  EXPECT_EQ(lit_bounds().left, 12);
}

// The lines the wrapping gives, each drawn with draw_text one line height below the other,
// against what draw_text_wrapped draws; and its line count.
void expect_wrapped(const font &f, const char *text, int width,
                    const std::vector<std::string> &lines) {
  clear_bit_buffer();
  EXPECT_EQ(draw_text_wrapped(3, 10, width, f, text, true), std::int64_t(lines.size()))
      << '"' << text << "\" at " << width;
  const std::vector<std::uint8_t> wrapped = plane_copy();
  clear_bit_buffer();
  for (std::size_t i = 0; i < lines.size(); ++i)
    draw_text(3, 10 + int(i) * f.line_height, f, lines[i].c_str(), true);
  EXPECT_EQ(wrapped, plane_copy()) << '"' << text << "\" at " << width;
}

TEST_F(Font, Wrapping) {
  // Advances: space 2, a and b 4, W 10, é 4.
  const struct {
    const char *text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 100, {""}},
      {"", 0, {""}},
      {"ab ab", 18, {"ab ab"}}, // exactly the width
      {"ab ab", 17, {"ab", "ab"}},
      {"ab ab ab", 18, {"ab ab", "ab"}},
      {"ab   ab", 20, {"ab", "ab"}}, // several spaces, all dropped at the break
      {"ab   ab", 22, {"ab   ab"}},
      {"abab", 9, {"ab", "ab"}},         // a long word is cut where it fits
      {"abab", 0, {"a", "b", "a", "b"}}, // at least one code point a line
      {"ab", -5, {"a", "b"}},
      {"ab abab", 10, {"ab", "ab", "ab"}},
      {"ab Wab", 12, {"ab", "W", "ab"}},
      {"  ab", 100, {"  ab"}},      // leading spaces kept at a paragraph's start
      {"  ab", 9, {"  a", "b"}},    // ... and part of its first word
      {"  ab", 1, {" ", "a", "b"}}, // at least one code point, then spaces dropped
      {"ab  ", 8, {"ab"}},          // trailing spaces dropped, no line after them
      {"   ", 100, {""}},           // a paragraph of spaces is an empty line
      {"ab\n\nab", 100, {"ab", "", "ab"}},
      {"\n", 5, {"", ""}},
      {"ab ab\nab", 10, {"ab", "ab", "ab"}},
      {"ab\n  ab", 100, {"ab", "  ab"}}, // every paragraph keeps its leading spaces
      {"a\tb a", 8, {"a\tb", "a"}},      // control codes are part of a word, advance 0
      {u8"\u00e9\u00e9 \u00e9\u00e9", 9, {u8"\u00e9\u00e9", u8"\u00e9\u00e9"}},
      {u8"\u00e9\u00e9\u00e9", 0, {u8"\u00e9", u8"\u00e9", u8"\u00e9"}}, // code points, not bytes
      {"z\x80", 4, {"z", "\x80"}}, // missing code points take the fallback's advance
  };
  for (const auto &c : cases) expect_wrapped(tiny, c.text, c.width, c.lines);
}

// Spaces show only where a line keeps them: at a paragraph's start before its first word. A
// paragraph of nothing but spaces is an empty line, the spaces at a break or at a paragraph's end
// are dropped. Baselines 2, 6 and 10 (the font's line height is 4).
TEST_F(Font, WrappingDrawsOnlyTheSpacesALineKeeps) {
  const struct {
    const char *text;
    int width;
    int lines;
    const char *picture;
  } cases[] = {
      {"  a\n   \na", 100, 3, R"(
.....##.
....#.#.
####.##.
........
........
........
........
........
.##.....
#.#.....
.##.....
........
)"},
      {"   ", 100, 1, nullptr},
      {"   ", 0, 1, nullptr},
      {"\n   \n ", 3, 3, nullptr},
      {"a  ", 100, 1, R"(
.##.....
#.#.....
.##.....
........
........
........
........
........
........
........
........
........
)"},
      {"a   a", 5, 2, R"(
.##.....
#.#.....
.##.....
........
.##.....
#.#.....
.##.....
........
........
........
........
........
)"},
      // Not even the first word fits: its leading space is a line of its own, and drawn.
      {" a", 1, 2, R"(
........
........
##......
........
.##.....
#.#.....
.##.....
........
........
........
........
........
)"},
  };
  const std::string dark = plane_picture(0, 0, 8, 12);
  for (const auto &c : cases) {
    clear_bit_buffer();
    EXPECT_EQ(draw_text_wrapped(0, 2, c.width, inked_space, c.text, true), c.lines) << c.text;
    const std::string expected = c.picture ? c.picture : dark;
    EXPECT_EQ(plane_picture(0, 0, 8, 12), expected) << '"' << c.text << '"';
    // and nothing outside the picture
    EXPECT_EQ(lit_count(), std::count(expected.begin(), expected.end(), '#')) << c.text;
  }
}

TEST_F(Font, WrappingTakesTheLongestRunThatFitsWhateverTheAdvances) {
  // "ab ab" is 18 wide, over 9; "ab ab n" comes back to 8 and fits.
  expect_wrapped(backward, "ab ab n", 9, {"ab ab n"});
  expect_wrapped(backward, "ab ab n ab", 9, {"ab ab n", "ab"});
  // In a long word: "abn" is -4 wide, "abnab" 4.
  expect_wrapped(backward, "abnab", 5, {"abnab"});
  expect_wrapped(backward, "abnabb", 5, {"abnab", "b"});
}

TEST_F(Font, ExtremePensAreExactIn64Bits) {
  EXPECT_EQ(draw_text(INT_MAX, 10, tiny, "abab", true), std::int64_t(INT_MAX) + 16);
  EXPECT_EQ(draw_text(INT_MIN, 10, tiny, "abab", true), std::int64_t(INT_MIN) + 16);
  EXPECT_EQ(draw_text(INT_MAX - 3, INT_MAX, tiny, "WWW\nWW", true), std::int64_t(INT_MAX) + 17);
  EXPECT_EQ(draw_text(INT_MIN, INT_MIN, backward, "nnn", true), std::int64_t(INT_MIN) - 36);
  draw_text_aligned(INT_MIN, INT_MIN, tiny, "ab\nabab", align_right, anchor_bottom, true);
  draw_text_aligned(INT_MAX, INT_MAX, tiny, "ab\nabab", align_centre, anchor_top, true);
  draw_text_aligned(INT_MAX, INT_MAX, backward, "nnnn", align_right, anchor_middle, true);
  EXPECT_EQ(draw_text_wrapped(INT_MAX, INT_MAX, INT_MAX, tiny, "ab ab\n\nab", true), 3);
  EXPECT_EQ(draw_text_wrapped(INT_MIN, INT_MIN, INT_MIN, tiny, "ab ab", true), 4);
  EXPECT_EQ(lit_count(), 0);
  // Just inside: the right edge from INT_MIN's side is out of reach, but a baseline at the last
  // row with a right-aligned text ending at the last column is not.
  draw_text_aligned(V_WIDTH - 1, V_HEIGHT - 1, tiny, "a", align_right, anchor_baseline, true);
  EXPECT_EQ(plane_picture(V_WIDTH - 4, V_HEIGHT - 3, 4, 3), "\n.##.\n#.#.\n.##.\n");
}

TEST_F(Font, TextWhollyOffEachSideReadsNoBitmap) {
  // absent_bitmaps has no bitmap data at all: a glyph that touched the display would read it.
  // Just off each side, one line ...
  for (const auto &p :
       {std::pair<int, int>{-16, 100}, {V_WIDTH, 100}, {100, -1}, {100, V_HEIGHT + 2}})
    draw_text(p.first, p.second, absent_bitmaps, "aaaa", true);
  // ... and lines below one another, or far off.
  for (const auto &p : {std::pair<int, int>{-1000, 100},
                        {V_WIDTH, 100},
                        {100, -17},
                        {100, V_HEIGHT + 2},
                        {INT_MIN, 0},
                        {INT_MAX, 0},
                        {0, INT_MIN},
                        {0, INT_MAX},
                        {INT_MIN, INT_MIN},
                        {INT_MAX, INT_MAX}}) {
    draw_text(p.first, p.second, absent_bitmaps, "aaaa\na", true);
    draw_text_aligned(p.first, p.second, absent_bitmaps, "a\na", align_left, anchor_baseline, true);
    draw_text_wrapped(p.first, p.second, 4, absent_bitmaps, "a a", true);
  }
  // 'b' is 30000 rows tall, from 40 rows above its baseline, and starts 3 columns left of its pen.
  draw_text(V_WIDTH + 3, 0, absent_bitmaps, "b", true);
  draw_text(-5, 0, absent_bitmaps, "b", true);
  draw_text(0, V_HEIGHT + 39, absent_bitmaps, "b", true);
  draw_text(0, -30000 + 40 - 1, absent_bitmaps, "b", true);
  EXPECT_EQ(lit_count(), 0);
}

// The largest top and height - top over the glyphs with ink; 0 and 0 without any.
std::pair<int, int> ink_reach(const font &f) {
  bool inked = false;
  int above = 0, below = 0;
  for (int i = 0; i < f.glyph_count; ++i) {
    const glyph &g = f.glyphs[i];
    if (g.width == 0 || g.height == 0) continue;
    above = inked ? std::max(above, int(g.top)) : g.top;
    below = inked ? std::max(below, g.height - g.top) : g.height - g.top;
    inked = true;
  }
  return {above, below};
}

TEST(FontInk, EveryFontHasTheReachOfItsGlyphs) {
  const font *fonts[] = {&tiny,        &with_question,  &without_fallback, &backward,
                         &inked_space, &absent_bitmaps, &spleen_5x8,       &spleen_6x12,
                         &spleen_8x16, &spleen_12x24,   &spleen_16x32,     &spleen_32x64,
                         &fixed_6x13,  &fixed_9x15,     &fixed_10x20};
  for (const font *f : fonts) {
    SCOPED_TRACE(f - fonts[0]);
    EXPECT_EQ(std::make_pair(f->ink_above, f->ink_below), ink_reach(*f));
  }
  // Not the box: spleen_8x16's lowest ink is a row above its descent's last row.
  EXPECT_EQ(spleen_8x16.ink_below, spleen_8x16.descent - 1);
}

// The first few glyphs of f whose ink reaches as far above the baseline as the font's does, and
// the first few that reach as far below, taken in turn (so that the first of each kind is on
// even a narrow display from x = 0).
std::string farthest_glyphs(const font &f) {
  std::vector<std::uint32_t> kinds[2];
  for (const bool up : {true, false})
    for (int i = 0; i < f.glyph_count && kinds[up].size() < 4; ++i) {
      const glyph &g = f.glyphs[i];
      if (g.code_point >= 0x20 && g.width > 0 && g.height > 0 &&
          (up ? g.top == f.ink_above : g.height - g.top == f.ink_below))
        kinds[up].push_back(g.code_point);
    }
  std::vector<std::uint32_t> code_points;
  for (std::size_t n = 0; n < std::max(kinds[0].size(), kinds[1].size()); ++n)
    for (const bool up : {true, false})
      if (n < kinds[up].size()) code_points.push_back(kinds[up][n]);
  return reference_encode(code_points);
}

// A line whose ink just reaches row 0 (or the last row) shows one row of it; a row further it
// is passed over, and the pen returned is the same.
TEST_F(Font, LinesOneRowOffTheDisplayDrawNothing) {
  for (const font *f : {&tiny, &spleen_8x16, &fixed_6x13, &spleen_32x64}) {
    const std::string line = farthest_glyphs(*f);
    const std::vector<std::uint32_t> code_points = reference_decode(line);
    const int lowest_on_row_0 = -f->ink_below, highest_on_last_row = V_HEIGHT - 2 + f->ink_above;
    struct place {
      int y, row; // the baseline, and the one row that shows (-1: none)
    };
    for (const place p :
         {place{lowest_on_row_0, 0}, place{lowest_on_row_0 - 1, -1},
          place{highest_on_last_row, V_HEIGHT - 1}, place{highest_on_last_row + 1, -1}}) {
      SCOPED_TRACE(std::to_string(f->line_height) + " px at " + std::to_string(p.y));
      clear_bit_buffer();
      const std::int64_t pen = draw_text(-3, p.y, *f, line.c_str(), true);
      const std::vector<std::uint8_t> drawn = plane_copy();
      clear_bit_buffer();
      EXPECT_EQ(pen, reference_text(-3, p.y, *f, code_points, true));
      EXPECT_EQ(drawn, plane_copy());
      if (p.row < 0) {
        EXPECT_EQ(lit_count(), 0);
      } else {
        EXPECT_GT(lit_count(), 0);
        EXPECT_EQ(lit_bounds().top, p.row);
        EXPECT_EQ(lit_bounds().bottom, p.row);
      }
      // Aligned, each line placed by its own width where its ink is on the display from x = -3:
      // the same row shows, or nothing.
      const int width = int(text_width(*f, line.c_str()));
      for (const text_align align : {align_left, align_centre, align_right}) {
        clear_bit_buffer();
        const int x = -3 + (align == align_left ? 0 : align == align_centre ? width / 2 : width);
        draw_text_aligned(x, p.y, *f, line.c_str(), align, anchor_baseline, true);
        EXPECT_EQ(lit_bounds().top, p.row < 0 ? V_HEIGHT : p.row) << align;
        EXPECT_EQ(lit_bounds().bottom, p.row) << align;
      }
      // Lines before and after it, a line height away: those on the display are drawn.
      const std::string three = line + "\n" + line + "\n" + line;
      for (const int y : {p.y - f->line_height, p.y + f->line_height}) {
        clear_bit_buffer();
        const std::int64_t end = draw_text(-3, y, *f, three.c_str(), true);
        const std::vector<std::uint8_t> all = plane_copy();
        clear_bit_buffer();
        EXPECT_EQ(end, reference_text(-3, y, *f, reference_decode(three), true)) << y;
        EXPECT_EQ(all, plane_copy()) << y;
      }
    }
  }
}

// Lines off the display are passed over unread: neither decoded nor looked up, except that
// draw_text sums the advances of the last line for the pen it returns.
TEST_F(Font, LinesOffTheDisplayAreNotRead) {
  struct text_case {
    const font &f;
    int y;
    const char *text;
    std::int64_t pen; // draw_text's, from x = 5
  };
  const int above = -1, below = V_HEIGHT + 2; // just off: 'a' is 3 rows above its baseline
  const text_case cases[] = {
      {trap_down, above, "b\xff\na", 5 + 4},         // above, then below: the last line
      {trap_down, below, "bbb\nccc\naa", 5 + 8},     // below, and all after it
      {trap_down, below, "aaa", 5 + 12},             // one line
      {trap_down, above, "b\n", 5},                  // an empty last line
      {trap_down, INT_MIN, "\xe2\x82\nz\na", 5 + 4}, // far above
      {trap_up, below, "b\xff\na", 5 + 4},           // below, then above
      {trap_up, above, "bbb\nccc\naa", 5 + 8},       // above, and all after it
      {trap_up, INT_MAX, "zz\nzz\nzz\n\na", 5 + 4},  // far below
  };
  for (const text_case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(draw_text(5, c.y, c.f, c.text, true), c.pen);
    for (const text_align align : {align_left, align_centre, align_right})
      draw_text_aligned(5, c.y, c.f, c.text, align, anchor_baseline, true);
  }
  // The block's box puts its baselines off: top, middle and bottom anchors.
  draw_text_aligned(5, V_HEIGHT - 2, trap_down, "b\nc", align_centre, anchor_top, true);
  draw_text_aligned(5, INT_MIN, trap_down, "b\nc", align_right, anchor_middle, true);
  draw_text_aligned(5, INT_MAX, trap_up, "b\nc", align_left, anchor_bottom, true);
  EXPECT_EQ(lit_count(), 0);
}

// Random texts of the fixture's code points, missing ones, controls and newlines, at random
// places near and far, over a random background, against the definition.
TEST_F(Font, RandomTextsMatchTheDefinition) {
  std::mt19937 random(2027);
  const std::uint32_t pool[] = {' ',    'a', 'b',      'g',    'j',  'W', '?',  0xE9, 0x1F600,
                                0xFFFD, 'z', 0x10FFFF, 0x4E00, '\t', 1,   '\n', '\n'};
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint32_t> text(random() % 12);
    for (std::uint32_t &c : text) c = pool[random() % (sizeof pool / sizeof *pool)];
    const std::string bytes = reference_encode(text);
    const font &f = round % 3 == 0 ? backward : round % 3 == 1 ? tiny : with_question;
    const int x = random_coordinate(random, V_WIDTH, 1000000),
              y = random_coordinate(random, V_HEIGHT, 1000000);
    const bool on = random() & 1;
    std::int64_t pen = 0, reference_pen = 1;
    const auto drawn = drawn_over(round, [&] { pen = draw_text(x, y, f, bytes.c_str(), on); });
    const auto expected =
        drawn_over(round, [&] { reference_pen = reference_text(x, y, f, text, on); });
    ASSERT_EQ(drawn, expected) << round;
    ASSERT_EQ(pen, reference_pen) << round;
  }
}

// Random texts of words and runs of spaces, wrapped at random widths, against the rule's own
// words (tests/reference_text.h), in the fixture, in a font whose pen can move back and in one
// whose space has ink.
TEST_F(Font, RandomWrappingMatchesTheRule) {
  std::mt19937 random(31);
  const std::uint32_t pool[] = {' ', ' ', ' ', 'a', 'b', 'W', 0xE9, 'n', '\n', '\t'};
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::uint32_t> text(random() % 20);
    for (std::uint32_t &c : text) c = pool[random() % (sizeof pool / sizeof *pool)];
    const std::string bytes = reference_encode(text);
    const font &f = round % 3 == 0 ? backward : round % 3 == 1 ? tiny : inked_space;
    const int width = int(random() % 50) - 5, x = int(random() % 100), y = int(random() % 40);
    const auto lines = reference_wrap(f, text, width);
    std::int64_t count = 0;
    const auto drawn =
        drawn_over(round, [&] { count = draw_text_wrapped(x, y, width, f, bytes.c_str(), true); });
    const auto expected = drawn_over(round, [&] {
      for (std::size_t n = 0; n < lines.size(); ++n)
        reference_line(f, text, lines[n].first, lines[n].second, x,
                       y + std::int64_t(n) * f.line_height, true, true);
    });
    ASSERT_EQ(count, std::int64_t(lines.size())) << '"' << bytes << "\" at " << width;
    ASSERT_EQ(drawn, expected) << '"' << bytes << "\" at " << width;
  }
}

// The bundled fonts: a word with accents and a descender, its baseline at row 12 of the
// picture (spleen_8x16: ascent 12, descent 4) and at row 10 (fixed_6x13: ascent 11, descent 2).
TEST_F(Font, WordInSpleen8x16) {
  EXPECT_EQ(draw_text(0, 12, spleen_8x16, u8"D\u00e9j\u00e0", true), 32);
  EXPECT_EQ(plane_picture(0, 0, 32, 16), R"(
................................
................................
............##...........##.....
######.....##......##.....##....
##...##...##.......##......##...
##...##.........................
##...##..######....##....#####..
##...##.##...##....##........##.
##...##.##...##....##....######.
##...##.#######....##...##...##.
##...##.##.........##...##...##.
##...##.##.........##...##...##.
######...######....##....######.
...................##...........
...................##...........
.................###............
)");
}

TEST_F(Font, WordInFixed6x13) {
  EXPECT_EQ(draw_text(0, 10, fixed_6x13, u8"D\u00e9j\u00e0", true), 24);
  EXPECT_EQ(plane_picture(0, 0, 24, 13), R"(
........................
........................
####.....#.........#....
.#..#...#......#....#...
.#..#...................
.#..#..###....##...###..
.#..#.#...#....#......#.
.#..#.#####....#...####.
.#..#.#........#..#...#.
.#..#.#...#....#..#..##.
####...###..#..#...##.#.
............#..#........
.............##.........
)");
}
