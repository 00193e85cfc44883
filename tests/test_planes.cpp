// The inks of a two-plane build against display/ink.h's table: the pixel writer's two bits for
// every ink, on and off; pictures of both planes ('#' black, 'r' red or light grey, 'd' dark
// grey, '.' white); clearing; and colour_buffer sent in every layout and turn and region as
// bit_buffer is. With one plane: set_ink(ink_black) is the only ink and changes nothing (a
// colour ink does not compile: the one_plane_colour_ink test).
#include "display/bit_buffer.h"
#include "display/span.h"
#include "display/transfer.h"
#include "draw/line.h"
#include "draw/rect.h"
#include "plane_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Planes = DarkPlane;

#if QUORVANE_PLANES == 2

// The region's pixels by their two bits: (1, 0) '#', (0, 1) 'r' (red, or light grey on a grey
// panel), (1, 1) 'd', (0, 0) '.'.
std::string ink_picture(int x, int y, int width, int height) {
  std::string picture = "\n";
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) {
      const bool one = get_pixel(column, row), two = get_colour_pixel(column, row);
      picture += one ? (two ? 'd' : '#') : (two ? 'r' : '.');
    }
    picture += '\n';
  }
  return picture;
}

constexpr ink ALL_INKS[INK_COUNT] = {ink_white, ink_black, ink_red, ink_dark_grey, ink_light_grey};

TEST_F(Planes, EachInkWritesItsTwoBitsOfTheTableAndOffWritesWhite) {
  std::mt19937 random(5);
  for (const ink i : ALL_INKS) {
    SCOPED_TRACE(int(i));
    fill_plane_randomly(random);
    set_ink(i);
    EXPECT_EQ(current_ink(), i);
    for (int x = 0; x < std::min(V_WIDTH, 19); ++x) {
      const int y = (x * 7) % V_HEIGHT;
      const bool on = x % 3 != 0;
      const bool other_one = get_pixel(x + 1, y), other_two = get_colour_pixel(x + 1, y);
      set_pixel(x, y, on);
      EXPECT_EQ(get_pixel(x, y), on && INK_TABLE[i].plane1) << x;
      EXPECT_EQ(get_colour_pixel(x, y), on && INK_TABLE[i].plane2) << x;
      if (x + 1 < V_WIDTH) { // its neighbour untouched
        EXPECT_EQ(get_pixel(x + 1, y), other_one);
        EXPECT_EQ(get_colour_pixel(x + 1, y), other_two);
      }
    }
  }
}

TEST_F(Planes, TheTableIsTheAgreedOne) {
  // plane 1, plane 2; SSD16xx BW, RED; UC8176 DTM1, DTM2.
  const int expected[INK_COUNT][6] = {
      {0, 0, 1, 0, 1, 1}, // white
      {1, 0, 0, 0, 0, 1}, // black
      {0, 1, 1, 1, 1, 0}, // red
      {1, 1, 0, 1, 0, 0}, // dark grey
      {0, 1, 1, 1, 1, 0}, // light grey
  };
  for (const ink i : ALL_INKS) {
    const ink_bits &b = INK_TABLE[i];
    const int got[6] = {b.plane1,      b.plane2,      b.ssd16xx_bw,
                        b.ssd16xx_red, b.uc8176_dtm1, b.uc8176_dtm2};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], expected[i][k]) << int(i) << " column " << k;
  }
  // The grey groups and the levels our waveform leaves them at.
  EXPECT_EQ(grey_group(INK_TABLE[ink_black]), 0);
  EXPECT_EQ(grey_group(INK_TABLE[ink_white]), 1);
  EXPECT_EQ(grey_group(INK_TABLE[ink_dark_grey]), 2);
  EXPECT_EQ(grey_group(INK_TABLE[ink_light_grey]), 3);
  EXPECT_EQ(GREY_GROUP_LEVEL[grey_group(INK_TABLE[ink_black])], 20);
  EXPECT_EQ(GREY_GROUP_LEVEL[grey_group(INK_TABLE[ink_dark_grey])], 8);
  EXPECT_EQ(GREY_GROUP_LEVEL[grey_group(INK_TABLE[ink_light_grey])], 3);
  EXPECT_EQ(GREY_GROUP_LEVEL[grey_group(INK_TABLE[ink_white])], 0);
}

TEST_F(Planes, AnInkOutsideTheEnumChangesNothing) {
  set_ink(ink_red);
  set_ink(ink(7));
  EXPECT_EQ(current_ink(), ink_red);
  set_pixel(0, 0, true);
  EXPECT_EQ(ink_picture(0, 0, 1, 1), "\nr\n");
}

TEST_F(Planes, ClearWhitensBothPlanes) {
  std::mt19937 random(9);
  fill_plane_randomly(random);
  clear_bit_buffer();
  EXPECT_TRUE(std::all_of(bit_buffer, bit_buffer + BIT_BUFFER_SIZE, [](auto b) { return !b; }));
  EXPECT_TRUE(
      std::all_of(colour_buffer, colour_buffer + BIT_BUFFER_SIZE, [](auto b) { return !b; }));
}

TEST_F(Planes, APictureInFourInks) {
  if (V_WIDTH < 12 || V_HEIGHT < 6) GTEST_SKIP() << "a 12 x 6 picture";
  set_ink(ink_red);
  fill_rect(0, 0, 12, 6, true);
  set_ink(ink_black);
  draw_rect(1, 1, 6, 4, true);
  set_ink(ink_dark_grey);
  draw_line(8, 0, 11, 3, true);
  set_ink(ink_light_grey);
  fill_span(8, 9, 5, true);
  fill_span(3, 4, 2, false); // white, whatever the ink
  EXPECT_EQ(ink_picture(0, 0, 12, 6), R"(
rrrrrrrrdrrr
r######rrdrr
r#r..r#rrrdr
r#rrrr#rrrrd
r######rrrrr
rrrrrrrrrrrr
)");
  // Light grey has red's bits: the span on the bottom row is there in both planes' bits only.
  EXPECT_TRUE(get_colour_pixel(8, 5) && !get_pixel(8, 5));
}

// Whole-display blocks (the memset path), single-byte columns and spans: each plane gets its
// bit of the ink, the padding stays 0.
TEST_F(Planes, BlocksOfTheWholeDisplayInEveryInk) {
  for (const ink i : ALL_INKS) {
    std::mt19937 random(unsigned(i) + 1);
    fill_plane_randomly(random);
    set_ink(i);
    fill_block(-5, V_WIDTH + 5, -1, V_HEIGHT, true);
    const std::vector<std::uint8_t> one = plane_of(INK_TABLE[i].plane1 ? 0xFF : 0);
    const std::vector<std::uint8_t> two = plane_of(INK_TABLE[i].plane2 ? 0xFF : 0);
    EXPECT_TRUE(std::equal(one.begin(), one.end(), bit_buffer)) << int(i);
    EXPECT_TRUE(std::equal(two.begin(), two.end(), colour_buffer)) << int(i);
    fill_block(0, V_WIDTH - 1, 0, V_HEIGHT - 1, false);
    EXPECT_EQ(ink_picture(0, 0, std::min(V_WIDTH, 4), 1),
              "\n" + std::string(std::min(V_WIDTH, 4), '.') + "\n");
    EXPECT_EQ(padding_bits_set(), 0);
  }
}

// The second plane's transfer is the first's, of the same bits: colour_buffer's bits copied into
// bit_buffer and sent with transfer_region give the same bytes, whatever bit_buffer held, in
// every layout, turn, inversion and region.
TEST_F(Planes, TheColourPlaneTransfersAsTheFirstInEveryLayoutAndTurn) {
  std::mt19937 random(17);
  const byte_order orders[] = {rows_msb_first, rows_lsb_first, pages_lsb_top, pages_msb_top};
  std::vector<std::uint8_t> colour(BIT_BUFFER_SIZE), first(BIT_BUFFER_SIZE);
  std::vector<std::uint8_t> got(BIT_BUFFER_SIZE + 64), expected(BIT_BUFFER_SIZE + 64);
  for (int n = 0; n < 48; ++n) {
    fill_plane_randomly(random);
    std::memcpy(first.data(), bit_buffer, BIT_BUFFER_SIZE);
    std::memcpy(colour.data(), colour_buffer, BIT_BUFFER_SIZE);
    const panel_format f = {orders[n % 4], n / 4 % 4, n / 16 % 2 == 1};
    const int pw = panel_width(f), ph = panel_height(f);
    int x = 0, y = 0, w = pw, h = ph; // the whole panel first, then regions
    if (n % 3 != 0) {
      x = int(random() % unsigned(pw + 16)) - 8, y = int(random() % unsigned(ph + 16)) - 8;
      w = int(random() % unsigned(pw + 8)), h = int(random() % unsigned(ph + 8));
    }
    SCOPED_TRACE(::testing::Message()
                 << "order " << f.order << " turns " << f.quarter_turns << " invert " << f.invert
                 << " region " << x << ", " << y << ", " << w << " x " << h);
    const std::size_t got_bytes =
        n % 3 == 0 ? transfer_colour_plane(got.data(), got.size(), f)
                   : transfer_colour_region(got.data(), got.size(), f, x, y, w, h);
    // The colour plane untouched, plane 1 not read.
    EXPECT_EQ(std::memcmp(colour_buffer, colour.data(), BIT_BUFFER_SIZE), 0);
    std::memcpy(bit_buffer, colour.data(), BIT_BUFFER_SIZE);
    const std::size_t expected_bytes =
        transfer_region(expected.data(), expected.size(), f, x, y, w, h);
    ASSERT_EQ(got_bytes, expected_bytes);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + std::ptrdiff_t(got_bytes), expected.begin()));
    std::memcpy(bit_buffer, first.data(), BIT_BUFFER_SIZE);
  }
}

#else

TEST_F(Planes, OnePlaneHasOnlyBlackAndItChangesNothing) {
  std::mt19937 random(3);
  fill_plane_randomly(random);
  const std::vector<std::uint8_t> before = plane_copy();
  set_ink(ink_black);
  EXPECT_EQ(current_ink(), ink_black);
  EXPECT_EQ(plane_copy(), before);
  set_pixel(0, 0, true);
  EXPECT_TRUE(get_pixel(0, 0));
}

#endif

} // namespace
