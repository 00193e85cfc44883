#include "draw/text.h"
#include "plane_picture.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

using Text = DarkPlane;

TEST_F(Text, GlyphIsSixColumnsOfEightRowsTopRowInBitZero) {
  draw_char_vcol(1, 1, 'H');
  EXPECT_EQ(plane_picture(0, 0, 8, 10), R"(
........
.#####..
.#.#.#..
.#.#.#..
.#...#..
.#.#.#..
.#.#.#..
.#####..
........
........
)");
}

TEST_F(Text, StringAdvancesSixPlusSpacingColumns) {
  draw_string(0, 0, "Hi", 1);
  EXPECT_EQ(bit_buffer[0], 0xF9);
  EXPECT_EQ(bit_buffer[1], 0xC0);
  EXPECT_EQ(plane_picture(0, 0, 12, 3), R"(
#####..###..
#.#.#..#.#..
#.#.#..#.#..
)");
}

TEST_F(Text, ScaledGlyphMakesEveryFontPixelABlock) {
  draw_char_scaled(0, 0, '!', 2);
  EXPECT_EQ(plane_picture(0, 0, 7, 16), R"(
######.
######.
##..##.
##..##.
##..##.
##..##.
##..##.
##..##.
######.
######.
##..##.
##..##.
######.
######.
.......
.......
)");
}

TEST_F(Text, SceneTextLightsNineTimesItsGlyphPixels) {
  if (V_WIDTH < 250 || V_HEIGHT < 31)
    GTEST_SKIP() << "the scene's text at scale 3 is wider or taller than the display";
  draw_string_scaled(10, 10, "Hello World!", 1, 1);
  EXPECT_EQ(lit_count(), 245);

  clear_bit_buffer();
  draw_string_scaled(10, 10, "Hello World!", 3, 1);
  EXPECT_EQ(lit_count(), 9 * 245);
  const Bounds b = lit_bounds();
  EXPECT_EQ(b.left, 10);
  EXPECT_EQ(b.right, 249);
  EXPECT_EQ(b.top, 10);
  EXPECT_EQ(b.bottom, 30);
  // Cells start 21 pixels apart: the H at 10, the e at 31, the ! of the last cell at 241.
  EXPECT_EQ(plane_picture(10, 10, 24, 4), R"(
###############......###
###############......###
###############......###
###...###...###......###
)");
  EXPECT_TRUE(get_pixel(241, 10));
  EXPECT_FALSE(get_pixel(240, 10));
}

// Bytes without a glyph draw nothing but keep their slot: "H?H" must look like two H's 14 apart.
TEST_F(Text, BytesWithoutAGlyphTakeAnAdvanceAndDrawNothing) {
  draw_char_vcol(0, 0, 'H');
  draw_char_vcol(14, 0, 'H');
  const std::vector<std::uint8_t> two_hs = plane_copy();
  for (const char c : {'\0', '\x01', '\n', '\x1F', '\x80', '\xC3', '\xFF', ' ', '\x7F'}) {
    SCOPED_TRACE(int(static_cast<unsigned char>(c)));
    clear_bit_buffer();
    draw_string(0, 0, std::string("H") + c + "H", 1);
    EXPECT_EQ(plane_copy(), two_hs);
    clear_bit_buffer();
    draw_char_vcol(20, 20, c);
    draw_char_scaled(20, 20, c, 3);
    EXPECT_EQ(lit_count(), 0);
  }
  clear_bit_buffer();
  draw_string(0, 0, "", 1);
  draw_string_scaled(0, 0, "", 3, 1);
  EXPECT_EQ(lit_count(), 0);
}

TEST_F(Text, ScaleBelowOneDrawsAsScaleOne) {
  draw_string(3, 4, "Ab~", 2);
  draw_char_vcol(100, 100, '&');
  const std::vector<std::uint8_t> at_scale_one = plane_copy();
  for (const int scale : {0, -1, -7, INT_MIN}) {
    SCOPED_TRACE(scale);
    clear_bit_buffer();
    draw_string_scaled(3, 4, "Ab~", scale, 2);
    draw_char_scaled(100, 100, '&', scale);
    EXPECT_EQ(plane_copy(), at_scale_one);
  }
}

TEST_F(Text, GlyphsOnlyLightNeverDarken) {
  fill_plane(0xFF);
  draw_string_scaled(0, 0, "Hello World!", 2, 0);
  draw_string(-3, 100, "#&@ overlap", -4);
  EXPECT_EQ(lit_count(), V_WIDTH * V_HEIGHT);

  // Negative spacing overlaps the cells; the result is the union of both glyphs.
  clear_bit_buffer();
  draw_char_vcol(0, 0, 'H');
  draw_char_vcol(3, 0, 'O');
  const std::vector<std::uint8_t> union_of_both = plane_copy();
  clear_bit_buffer();
  draw_string(0, 0, "HO", -3);
  EXPECT_EQ(plane_copy(), union_of_both);
}

TEST_F(Text, GlyphsAreClippedAtTheEdgesWithoutWrapping) {
  draw_char_vcol(V_WIDTH - 3, 0, 'H');
  EXPECT_EQ(plane_picture(V_WIDTH - 6, 0, 6, 8), R"(
...###
...#.#
...#.#
...#..
...#.#
...#.#
...###
......
)");
  EXPECT_EQ(lit_count(), 15); // columns 0–2 only; nothing reaches row 1's left edge

  clear_bit_buffer();
  draw_char_vcol(-2, V_HEIGHT - 4, 'H');
  EXPECT_EQ(plane_picture(0, V_HEIGHT - 5, 5, 5), R"(
.....
###..
#.#..
#.#..
..#..
)");
}

// Far-off arguments must be computed without int overflow: in 32 bits these would wrap
// back onto the display.
TEST_F(Text, ExtremeArgumentsDrawOnlyWhatIsReallyOnTheDisplay) {
  struct Case {
    const char *name;
    std::function<void()> draw;
    std::function<void()> expected;
  };
  const Case cases[] = {
      // Third cell at 10 + 2 × 2^31: wraps to 10 in 32 bits.
      {"string advance wraps", [] { draw_string(10, 0, "AAH", INT_MAX - 5); },
       [] { draw_char_vcol(10, 0, 'A'); }},
      {"scaled advance wraps", [] { draw_string_scaled(10, 0, "AAH", 2, (1 << 30) - 6); },
       [] { draw_char_scaled(10, 0, 'A', 2); }},
      // Advance 6 - 2^31: the third cell at 10 - 2^32 + 12 wraps to 22 in 32 bits.
      {"backwards advance wraps", [] { draw_string(10, 50, "AAH", INT_MIN); },
       [] { draw_char_vcol(10, 50, 'A'); }},
      // Only the block of column 1, row 1 covers the display; '#' lights it, 'H' does not.
      {"block covering the display", [] { draw_char_scaled(INT_MIN, INT_MIN, '#', INT_MAX); },
       [] { fill_plane(0xFF); }},
      {"dark block covering the display", [] { draw_char_scaled(INT_MIN, INT_MIN, 'H', INT_MAX); },
       [] {}},
      {"one block is the whole display", [] { draw_char_scaled(0, 0, 'H', INT_MAX); },
       [] { fill_plane(0xFF); }},
      {"huge scale string", [] { draw_string_scaled(0, 0, "H#", INT_MAX, INT_MAX); },
       [] { fill_plane(0xFF); }},
      {"far right", [] { draw_string_scaled(INT_MAX, INT_MAX, "HH", INT_MAX, INT_MAX); }, [] {}},
      {"far left", [] { draw_string_scaled(INT_MIN, 0, "HHHH", 1, INT_MIN); }, [] {}},
      {"far below", [] { draw_char_vcol(0, INT_MAX, '#'); }, [] {}},
      {"far above", [] { draw_string(0, INT_MIN, "####", 0); }, [] {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clear_bit_buffer();
    c.expected();
    const std::vector<std::uint8_t> expected = plane_copy();
    clear_bit_buffer();
    c.draw();
    EXPECT_EQ(plane_copy(), expected);
  }
}

// A literal takes the const char * forms; they draw what the std::string forms draw, up to
// the terminating zero. A std::string keeps its zero bytes, each a glyph cell that draws nothing.
TEST_F(Text, CharPointerFormsDrawWhatStringFormsDraw) {
  const char *texts[] = {"Hi there", "a\x01\x7f\x80\xffz", "", "~#@"};
  for (const char *s : texts) {
    clear_bit_buffer();
    draw_string(-3, 5, std::string(s), 2);
    draw_string_scaled(7, 20, std::string(s), 3, -1);
    const std::vector<std::uint8_t> from_strings = plane_copy();
    clear_bit_buffer();
    draw_string(-3, 5, s, 2);
    draw_string_scaled(7, 20, s, 3, -1);
    EXPECT_EQ(plane_copy(), from_strings) << s;
  }
  clear_bit_buffer();
  draw_string(0, 0, nullptr, 0);
  draw_string_scaled(0, 0, nullptr, 2, 0);
  EXPECT_EQ(lit_count(), 0);
  draw_string(0, 0, std::string("A\0B", 3), 0);
  const std::vector<std::uint8_t> with_zero = plane_copy();
  clear_bit_buffer();
  draw_string(0, 0, "A B", 0);
  EXPECT_EQ(plane_copy(), with_zero);
}
