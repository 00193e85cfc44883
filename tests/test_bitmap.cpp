#include "draw/bitmap.h"
#include "plane_picture.h"

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

using Bitmap = DarkPlane;

namespace {

// An 11 × 5 flag, two bytes a row. The five padding bits past column 10 of every row are set,
// so an image drawn a whole byte wide shows them.
const std::uint8_t flag_msb[] = {0xC0, 0x1F, 0xB0, 0x1F, 0x8E, 0x1F, 0xB0, 0xDF, 0xC0, 0x7F};
// The same picture as an .xbm file holds it: each byte's bits in the opposite order.
const std::uint8_t flag_xbm[] = {0x03, 0xF8, 0x0D, 0xF8, 0x71, 0xF8, 0x0D, 0xFB, 0x03, 0xFE};

using DrawImage = void (*)(int, int, const std::uint8_t *, int, int, bool);

// Bit i of an image row: in draw_bitmap's order or in draw_xbm's.
bool image_bit(DrawImage draw, const std::uint8_t *row, std::int64_t i) {
  const unsigned byte = row[i / 8];
  return draw == draw_bitmap ? (byte >> (7 - i % 8)) & 1 : (byte >> (i % 8)) & 1;
}

std::int64_t stride_of(int w) {
  return (std::int64_t(w) + 7) / 8;
}

// Every bit of the image, one at a time, through set_pixel where it lands on the display.
void reference_walk_bits(DrawImage draw, int x, int y, const std::uint8_t *bits, int w, int h,
                         bool on) {
  for (std::int64_t j = 0; j < h; ++j)
    for (std::int64_t i = 0; i < w; ++i) {
      const std::int64_t px = x + i, py = y + j;
      if (image_bit(draw, bits + j * stride_of(w), i) && px >= 0 && px < V_WIDTH && py >= 0 &&
          py < V_HEIGHT)
        set_pixel(int(px), int(py), on);
    }
}

// The image from the display's side: for each display pixel, the image bit that covers it.
// For images far too large to walk bit by bit.
void reference_per_display_pixel(DrawImage draw, int x, int y, const std::uint8_t *bits, int w,
                                 int h, bool on) {
  for (int py = 0; py < V_HEIGHT; ++py)
    for (int px = 0; px < V_WIDTH; ++px) {
      const std::int64_t i = std::int64_t(px) - x, j = std::int64_t(py) - y;
      if (i >= 0 && i < w && j >= 0 && j < h && image_bit(draw, bits + j * stride_of(w), i))
        set_pixel(px, py, on);
    }
}

} // namespace

TEST_F(Bitmap, BothBitOrdersDrawTheSamePicture) {
  const char *flag = R"(
.............
.##..........
.#.##........
.#...###.....
.#.##....##..
.##.......##.
.............
)";
  draw_bitmap(1, 1, flag_msb, 11, 5, true);
  EXPECT_EQ(plane_picture(0, 0, 13, 7), flag);
  clear_bit_buffer();
  draw_xbm(1, 1, flag_xbm, 11, 5, true);
  EXPECT_EQ(plane_picture(0, 0, 13, 7), flag);
}

TEST_F(Bitmap, ZeroBitsLeaveThePlaneAndOffDarkensOnlyTheOneBits) {
  fill_plane(0xFF);
  draw_xbm(1, 1, flag_xbm, 11, 5, false);
  EXPECT_EQ(plane_picture(0, 0, 13, 7), R"(
#############
#..##########
#.#..########
#.###...#####
#.#..####..##
#..#######..#
#############
)");
  EXPECT_EQ(lit_count(), V_WIDTH * V_HEIGHT - 18); // the flag's 18 lit pixels
  // Clipped at the right and bottom edges, nothing wraps into the next row or onto row 0.
  clear_bit_buffer();
  draw_bitmap(V_WIDTH - 4, V_HEIGHT - 2, flag_msb, 11, 5, true);
  EXPECT_EQ(plane_picture(V_WIDTH - 5, V_HEIGHT - 2, 5, 2), R"(
.##..
.#.##
)");
  EXPECT_EQ(lit_count(), 5);
}

// Images of every size from empty to wider than a byte row of the display, on, across and off
// every edge and corner, in both bit orders and both states, over a random background. Each
// image sits in a buffer of exactly its size, so a read past its last byte is an ASan error.
TEST_F(Bitmap, ClippedDrawingSetsExactlyThePixelsOfEveryBit) {
  std::mt19937 random(41);
  auto pick = [&](int size, int extent) -> int {
    switch (random() % 4) {
    case 0:
      return -extent + int(random() % (extent + 9)) - 4; // across the low edge
    case 1:
      return size + int(random() % 9) - 5; // across the high edge
    case 2:
      return int(random() % (size + 40)) - 20; // on or near the display
    default:
      return int(random() % 4001) - 2000; // off, often far off
    }
  };
  for (int n = 0; n < 3000; ++n) {
    const int limit = n % 5 == 0 ? 130 : 20;
    const int w = int(random() % (limit + 3)) - 2, h = int(random() % (limit + 3)) - 2;
    const int x = pick(V_WIDTH, w), y = pick(V_HEIGHT, h);
    std::vector<std::uint8_t> bits(std::size_t(w > 0 && h > 0 ? stride_of(w) * h : 0));
    for (std::uint8_t &byte : bits) byte = std::uint8_t(random());
    const DrawImage draw = n % 2 ? draw_bitmap : draw_xbm;
    const bool on = random() % 2;
    const auto expected =
        drawn_over(n, [&] { reference_walk_bits(draw, x, y, bits.data(), w, h, on); });
    ASSERT_EQ(drawn_over(n, [&] { draw(x, y, bits.data(), w, h, on); }), expected)
        << (n % 2 ? "bitmap " : "xbm ") << w << " x " << h << " at " << x << ", " << y;
  }
}

// Only the rows and the bytes of the columns on the display are read: each image below is handed
// over as just those bytes, from its first visible byte to its last, in a buffer of exactly that
// size, with the pointer moved back to where the image would begin. A read of any other byte
// falls outside the buffer (ASan reports it). Positions and sizes reach the int limits.
TEST_F(Bitmap, OnlyTheVisibleBytesAreRead) {
  struct Case {
    int x, y, w, h;
  };
  const Case cases[] = {
      {-21, -3, 40, 10},  // clipped left and top: rows 3 … 9, bytes 2 … 4
      {390, 295, 40, 10}, // clipped right and bottom: bytes 0 … 1 of rows 0 … 4
      {V_WIDTH - 1, V_HEIGHT - 1, INT_MAX, INT_MAX},      // one pixel, one byte
      {-(INT_MAX - 100), V_HEIGHT - 1, INT_MAX, INT_MAX}, // the last 100 columns, one row
      {-5000, 7, 5200, 3},                                // columns 5000 … 5199, three rows
      {5, -(INT_MAX - 5), 12, INT_MAX},                   // the last 5 rows of 2^31 - 1
      {INT_MIN, 10, 2000, 4},                             // far left
      {-1000, INT_MIN, 2000, INT_MAX},                    // above, ending at row -2
  };
  std::mt19937 random(43);
  int n = 0;
  for (const Case &c : cases)
    for (const DrawImage draw : {draw_bitmap, draw_xbm}) {
      SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.x << ", " << c.y);
      const std::int64_t stride = stride_of(c.w);
      const std::int64_t row_first = std::max<std::int64_t>(0, -std::int64_t(c.y));
      const std::int64_t row_last =
          std::min<std::int64_t>(c.h - 1, V_HEIGHT - 1 - std::int64_t(c.y));
      const std::int64_t column_first = std::max<std::int64_t>(0, -std::int64_t(c.x));
      const std::int64_t column_last =
          std::min<std::int64_t>(c.w - 1, V_WIDTH - 1 - std::int64_t(c.x));
      std::vector<std::uint8_t> visible;
      std::int64_t first_byte = 0;
      if (row_first <= row_last && column_first <= column_last) {
        first_byte = row_first * stride + column_first / 8;
        visible.resize(std::size_t(row_last * stride + column_last / 8 - first_byte + 1));
      }
      for (std::uint8_t &byte : visible) byte = std::uint8_t(random());
      // Not a pointer into any array: only the addresses of visible bytes are ever formed from it
      // and read. A null pointer when nothing is visible.
      const std::uint8_t *bits =
          visible.empty()
              ? nullptr
              : reinterpret_cast<const std::uint8_t *>(
                    reinterpret_cast<std::uintptr_t>(visible.data()) - std::uintptr_t(first_byte));
      const bool on = ++n % 2;
      const auto expected = drawn_over(n, [&] {
        if (bits) reference_per_display_pixel(draw, c.x, c.y, bits, c.w, c.h, on);
      });
      ASSERT_EQ(drawn_over(n, [&] { draw(c.x, c.y, bits, c.w, c.h, on); }), expected);
    }
}

// Nothing to draw, nothing read: a null image pointer goes unused.
TEST_F(Bitmap, EmptyOrOffDisplayImagesReadNothing) {
  struct Case {
    int x, y, w, h;
  };
  const Case cases[] = {{0, 0, 0, 5},
                        {0, 0, 5, 0},
                        {10, 10, -1, 8},
                        {10, 10, 8, INT_MIN},
                        {V_WIDTH, 0, 8, 8},
                        {0, V_HEIGHT, 8, 8},
                        {-8, 0, 8, 8},
                        {0, -8, 8, 8},
                        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                        {INT_MIN, 0, INT_MAX, 5},
                        {0, INT_MIN, 5, INT_MAX},
                        {INT_MIN, INT_MAX, INT_MAX, INT_MAX}};
  for (const Case &c : cases)
    for (const DrawImage draw : {draw_bitmap, draw_xbm})
      for (const bool on : {true, false}) {
        const auto before = drawn_over(3, [] {});
        EXPECT_EQ(drawn_over(3, [&] { draw(c.x, c.y, nullptr, c.w, c.h, on); }), before)
            << c.w << " x " << c.h << " at " << c.x << ", " << c.y;
      }
}

// Images written a byte at a time: at every x mod 8, from well left of the display (negative x)
// across its first byte, in the middle and across its last byte, in widths from one pixel to
// wider than the display (rows of many whole bytes, the wide path's 32 at a time and the
// overlap of its last vector) and as rows that lie one after another, lighting over a random
// background and darkening over a lit one: exactly the pixels of the image's bits.
TEST_F(Bitmap, EveryOffsetAndWidthMatchesThePixelWalk) {
  const int xs[] = {-83, -17, -9, -8, -7, -3,  -1,  0,   1,   2,   3,   4,  5,
                    6,   7,   8,  9,  13, 190, 197, 391, 392, 393, 398, 399};
  const int widths[] = {1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 130, 263, 264, 265, 393, 400, 401, 520};
  std::mt19937 random(47);
  std::vector<std::uint8_t> bits(std::size_t(stride_of(520) * 7));
  for (std::uint8_t &byte : bits) byte = std::uint8_t(random());
  int n = 0;
  for (const int x : xs)
    for (const int w : widths)
      for (const DrawImage draw : {draw_bitmap, draw_xbm})
        for (const bool on : {true, false}) {
          const int y = ++n % 3 == 0 ? -2 : V_HEIGHT - 7 + n % 5; // clipped above or below too
          const auto background = [&] {
            if (!on) fill_plane(0xFF); // darkening over a lit plane shows every cleared bit
          };
          const auto expected = drawn_over(n, [&] {
            background();
            reference_walk_bits(draw, x, y, bits.data(), w, 7, on);
          });
          ASSERT_EQ(drawn_over(n,
                               [&] {
                                 background();
                                 draw(x, y, bits.data(), w, 7, on);
                               }),
                    expected)
              << (draw == draw_bitmap ? "bitmap " : "xbm ") << w << " x 7 at " << x << ", " << y
              << (on ? " lit" : " dark");
        }
}

// Whole display rows from an image as wide as the display, its rows one after another as the
// plane's are, and the same image a few pixels narrower, whose last byte is masked on every row.
// Shifted by a few pixels either way, the rows are still one run of plane bytes, with the first
// or the last byte of every row cut by the clipping.
TEST_F(Bitmap, DisplayWideImagesFillWholeRowsOrStopShort) {
  std::mt19937 random(53);
  std::vector<std::uint8_t> bits(BIT_BUFFER_SIZE);
  for (std::uint8_t &byte : bits) byte = std::uint8_t(random());
  int n = 0;
  for (const int x : {0, 1, 3, 7, -3, -8, -9})
    for (const int w : {V_WIDTH, V_WIDTH - 1, V_WIDTH - 7, V_WIDTH - 8})
      for (const int y : {0, -5, 3})
        for (const DrawImage draw : {draw_bitmap, draw_xbm})
          for (const bool on : {true, false}) {
            const int h = int(bits.size() / std::size_t(stride_of(w)));
            const auto expected =
                drawn_over(++n, [&] { reference_walk_bits(draw, x, y, bits.data(), w, h, on); });
            ASSERT_EQ(drawn_over(n, [&] { draw(x, y, bits.data(), w, h, on); }), expected)
                << w << " x " << h << " at " << x << ", " << y << (on ? " lit" : " dark");
          }
}
