#include "plane_picture.h"

#include <climits>
#include <random>

using BitBuffer = DarkPlane;

TEST_F(BitBuffer, EachPixelIsOneBitMostSignificantFirstFiftyBytesARow) {
  struct Case {
    int x, y, byte;
    std::uint8_t mask;
  };
  const Case cases[] = {
      {0, 0, 0, 0x80},  {7, 0, 0, 0x01},    {8, 0, 1, 0x80},         {399, 0, 49, 0x01},
      {0, 1, 50, 0x80}, {13, 2, 101, 0x04}, {399, 299, 14999, 0x01},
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
  for (std::uint8_t &byte : bit_buffer) byte = std::uint8_t(random());
  const std::vector<std::uint8_t> before = plane_copy();
  const int off[][2] = {{400, 0},     {-1, 5},      {5, 300},          {0, -1},
                        {400, 299},   {-1, 300},    {INT_MAX, 0},      {0, INT_MAX},
                        {INT_MIN, 0}, {0, INT_MIN}, {INT_MIN, INT_MIN}};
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
