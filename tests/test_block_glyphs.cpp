/*
 * Checks draw_char, which lights an 8 × 8 glyph from its top left corner: 'A' has its own shape,
 * and the other bytes tried all give that of 'B'. Pictures are paired with lit counts over the
 * whole plane, so a stray pixel outside the pictured area fails too. Tests that draw again clear
 * the plane first, since drawing only adds light.
 */
#include "draw/block_glyphs.h"
#include "plane_picture.h"

#include <climits>

using BlockGlyphs = DarkPlane;

TEST_F(BlockGlyphs, CapitalA) {
  draw_char(0, 0, 'A');
  EXPECT_EQ(plane_picture(0, 0, 9, 9), R"(
...##....
..####...
.##..##..
.##..##..
.######..
.##..##..
.##..##..
.........
.........
)");
  EXPECT_EQ(lit_count(), 28);
  EXPECT_EQ(bit_buffer[0], 0x18);
  EXPECT_EQ(bit_buffer[ROW_BYTES], 0x3C);
}

TEST_F(BlockGlyphs, EveryOtherByteDrawsB) {
  draw_char(0, 0, 'B');
  EXPECT_EQ(plane_picture(0, 0, 8, 8), R"(
.#####..
.##..##.
.##..##.
.#####..
.##..##.
.##..##.
.#####..
........
)");
  const std::vector<std::uint8_t> b = plane_copy();
  for (const char c : {'b', 'Z', 'a', '1', ' ', '\0', '\n', '\x80', '\xFF'}) {
    SCOPED_TRACE(int(static_cast<unsigned char>(c)));
    clear_bit_buffer();
    draw_char(0, 0, c);
    EXPECT_EQ(plane_copy(), b);
  }
  EXPECT_EQ(lit_count(), 31);
  EXPECT_EQ(bit_buffer[0], 0x7C);
}

TEST_F(BlockGlyphs, RowsFallOnWholeBytesOnlyAtMultiplesOfEight) {
  const std::uint8_t rows[8] = {0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x00};
  for (const int shift : {0, 3}) {
    SCOPED_TRACE(shift);
    clear_bit_buffer();
    draw_char(8 * 5 + shift, 0, 'A');
    std::vector<std::uint8_t> expected(BIT_BUFFER_SIZE, 0);
    for (int j = 0; j < 8; ++j) {
      expected[5 + ROW_BYTES * j] = std::uint8_t(rows[j] >> shift);
      // At shift 3, row 1 (0x3C) splits into 0x07 and 0x80; at shift 0, shifting left by 8 leaves
      // 0 once narrowed to a byte.
      expected[6 + ROW_BYTES * j] = std::uint8_t(rows[j] << (8 - shift));
    }
    EXPECT_EQ(plane_copy(), expected);
  }
}

TEST_F(BlockGlyphs, ClippedAtTheEdgesNeverWrappingNorDarkening) {
  draw_char(V_WIDTH - 4, V_HEIGHT - 4, 'A');
  EXPECT_EQ(plane_picture(V_WIDTH - 6, V_HEIGHT - 5, 6, 5), R"(
......
.....#
....##
...##.
...##.
)");
  EXPECT_EQ(lit_count(), 7); // nothing reached x < 8 of the next rows

  clear_bit_buffer();
  draw_char(-3, -2, 'B');
  EXPECT_EQ(plane_picture(0, 0, 6, 6), R"(
..##..
###...
..##..
..##..
###...
......
)");

  clear_bit_buffer();
  // At -8 the glyph's last column or row lands on -1, just off; at INT_MAX, adding a pixel offset
  // would overflow int.
  for (const int x : {INT_MIN, -8, V_WIDTH, INT_MAX})
    for (const int y : {INT_MIN, -8, V_HEIGHT, INT_MAX}) draw_char(x, y, 'A');
  draw_char(INT_MIN, 0, 'B');
  draw_char(0, INT_MAX, 'B');
  EXPECT_EQ(lit_count(), 0);

  // On a lit plane, a zero bit drawn as dark would lower the count.
  fill_plane(0xFF);
  draw_char(100, 100, 'A');
  EXPECT_EQ(lit_count(), V_WIDTH * V_HEIGHT);
}
