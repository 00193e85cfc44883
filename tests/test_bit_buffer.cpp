#include "plane_picture.h"

#include "display/plane_store.h"

#include <climits>
#include <cstring>
#include <random>

using BitBuffer = DarkPlane;

// At the default 400 × 300: 50 bytes a row, (399, 0) bit 0 of byte 49, (399, 299) of byte 14999.
TEST_F(BitBuffer, EachPixelIsOneBitMostSignificantFirstRowBytesARow) {
  struct Case {
    int x, y, byte;
    std::uint8_t mask;
  };
  // The last column's bit: the row's last byte ends in padding where V_WIDTH % 8 != 0.
  const std::uint8_t last = std::uint8_t(0x80 >> ((V_WIDTH - 1) % 8));
  const Case cases[] = {
      {0, 0, 0, 0x80},
      {7, 0, 0, 0x01},
      {8, 0, 1, 0x80},
      {V_WIDTH - 1, 0, ROW_BYTES - 1, last},
      {0, 1, ROW_BYTES, 0x80},
      {13, 2, 2 * ROW_BYTES + 1, 0x04},
      {V_WIDTH - 1, V_HEIGHT - 1, BIT_BUFFER_SIZE - 1, last},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    clear_bit_buffer();
    set_pixel(c.x, c.y, true);
    std::vector<std::uint8_t> expected(BIT_BUFFER_SIZE, 0);
    expected[c.byte] = c.mask;
    EXPECT_EQ(plane_copy(), expected);
    EXPECT_TRUE(get_pixel(c.x, c.y));
  }
}

TEST_F(BitBuffer, PositionsOffTheDisplayChangeNothing) {
  std::mt19937 random(7);
  fill_plane_randomly(random);
  const std::vector<std::uint8_t> before = plane_copy();
  const int off[][2] = {
      {V_WIDTH, 0},       {-1, 5},         {5, V_HEIGHT}, {0, -1},      {V_WIDTH, V_HEIGHT - 1},
      {-1, V_HEIGHT},     {INT_MAX, 0},    {0, INT_MAX},  {INT_MIN, 0}, {0, INT_MIN},
      {INT_MIN, INT_MIN}, {V_WIDTH + 1, 0}}; // where V_WIDTH % 8 != 0, a padding bit of row 0
  for (const auto &p : off) {
    set_pixel(p[0], p[1], true);
    set_pixel(p[0], p[1], false);
    EXPECT_FALSE(get_pixel(p[0], p[1]));
  }
  EXPECT_EQ(plane_copy(), before);
}

TEST_F(BitBuffer, DarkeningClearsOnlyThatBit) {
  bit_buffer[0] = 0xFF;
  set_pixel(3, 0, false);
  EXPECT_EQ(bit_buffer[0], 0xEF);
  set_pixel(3, 0, false); // already dark
  EXPECT_EQ(bit_buffer[0], 0xEF);
  set_pixel(0, 0, true); // already lit
  EXPECT_EQ(bit_buffer[0], 0xEF);
  set_pixel(3, 0, true);
  EXPECT_EQ(bit_buffer[0], 0xFF);
  EXPECT_EQ(lit_count(), 8);
}

TEST_F(BitBuffer, ClearDarkensEveryByte) {
  fill_plane(0xFF);
  clear_bit_buffer();
  EXPECT_EQ(plane_copy(), std::vector<std::uint8_t>(BIT_BUFFER_SIZE, 0));
}

// The helpers' own padding: the last column's bit is a pixel, the next bit of that byte (where
// the row has padding) is not.
TEST_F(BitBuffer, PaddingIsTheBitsPastTheLastColumn) {
  fill_plane(0xFF);
  EXPECT_EQ(lit_count(), V_WIDTH * V_HEIGHT);
  EXPECT_EQ(padding_bits_set(), 0);
  EXPECT_EQ(ROW_LAST_BYTE_MASK, std::uint8_t(0xFF << (8 * ROW_BYTES - V_WIDTH)));
  clear_bit_buffer();
  bit_buffer[ROW_BYTES - 1] = 0xFF;
  EXPECT_EQ(padding_bits_set(), 8 * ROW_BYTES - V_WIDTH);
  EXPECT_EQ(lit_count(), 8 - (8 * ROW_BYTES - V_WIDTH));
  clear_padding();
  EXPECT_EQ(padding_bits_set(), 0);
  EXPECT_TRUE(get_pixel(V_WIDTH - 1, 0));
}

// The outline walks' stores (display/plane_store.h): each changes the bits of its mask in its
// one byte, as its kind says, and no other bit of the plane.
TEST_F(BitBuffer, PlaneStoresChangeOnlyTheirMasksBits) {
  enum kind { light, darken, write_lit, write_dark, set_on, set_off };
  struct Case {
    kind how;
    std::uint8_t before, mask, after;
  };
  const Case cases[] = {
      {light, 0x00, 0x81, 0x81},      {light, 0x5A, 0x0F, 0x5F},      {darken, 0xFF, 0x18, 0xE7},
      {darken, 0x5A, 0xF0, 0x0A},     {write_lit, 0x00, 0x3C, 0x3C},  {write_lit, 0xA5, 0x0F, 0xAF},
      {write_dark, 0xFF, 0x3C, 0xC3}, {write_dark, 0xA5, 0xF0, 0x05}, {set_on, 0x10, 0x01, 0x11},
      {set_off, 0x11, 0x10, 0x01},
  };
  const std::size_t at = ROW_BYTES + 1; // a byte with neighbours on every side but above
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.how) << ", mask " << int(c.mask));
    std::memset(bit_buffer, 0x33, BIT_BUFFER_SIZE);
    bit_buffer[at] = c.before;
    std::uint8_t *const byte = bit_buffer + at;
    switch (c.how) {
    case light:
      plane_light(byte, c.mask);
      break;
    case darken:
      plane_darken(byte, c.mask);
      break;
    case write_lit:
      plane_write(byte, c.mask, 0xFF);
      break;
    case write_dark:
      plane_write(byte, c.mask, 0);
      break;
    case set_on:
      plane_set(byte, c.mask, true);
      break;
    case set_off:
      plane_set(byte, c.mask, false);
      break;
    }
    std::vector<std::uint8_t> expected(BIT_BUFFER_SIZE, 0x33);
    expected[at] = c.after;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bit_buffer));
  }
  clear_bit_buffer();
}
