// The plane in a panel's memory: the bytes a controller receives for a small lopsided picture
// in every layout and turn, and every transfer, whole or a region, against a pixel-by-pixel
// reading of the layouts over random planes at the build's size.
#include "display/transfer.h"

#include "plane_picture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr byte_order ORDERS[] = {rows_msb_first, rows_lsb_first, pages_lsb_top, pages_msb_top};

bool is_rows(byte_order order) {
  return order == rows_msb_first || order == rows_lsb_first;
}

// The plane pixel that panel pixel (u, v) shows, read straight from the layouts' definition.
bool panel_pixel(const panel_format &f, int u, int v) {
  switch (((f.quarter_turns % 4) + 4) % 4) {
  case 0:
    return get_pixel(u, v);
  case 1:
    return get_pixel(v, V_HEIGHT - 1 - u);
  case 2:
    return get_pixel(V_WIDTH - 1 - u, V_HEIGHT - 1 - v);
  default:
    return get_pixel(V_WIDTH - 1 - v, u);
  }
}

// The region's bytes a pixel at a time: clipped, widened to whole bytes on the packed axis,
// rows (or pages) one after another. Empty for an empty region.
std::vector<std::uint8_t> reference(const panel_format &f, int x, int y, int w, int h) {
  const int P = (f.quarter_turns % 2 == 0) ? V_WIDTH : V_HEIGHT;
  const int Q = (f.quarter_turns % 2 == 0) ? V_HEIGHT : V_WIDTH;
  std::int64_t u0 = x, u1 = std::int64_t(x) + w - 1, v0 = y, v1 = std::int64_t(y) + h - 1;
  u0 = std::max<std::int64_t>(u0, 0), u1 = std::min<std::int64_t>(u1, P - 1);
  v0 = std::max<std::int64_t>(v0, 0), v1 = std::min<std::int64_t>(v1, Q - 1);
  std::vector<std::uint8_t> out;
  if (w <= 0 || h <= 0 || u0 > u1 || v0 > v1) return out;
  const auto bit = [&](int u, int v) {
    if (u >= P || v >= Q) return false; // past the panel's last column or row: always 0
    return panel_pixel(f, u, v) != f.invert;
  };
  if (is_rows(f.order)) {
    for (int v = int(v0); v <= int(v1); ++v)
      for (int k = int(u0) / 8; k <= int(u1) / 8; ++k) {
        unsigned byte = 0;
        for (int i = 0; i < 8; ++i)
          if (bit(8 * k + i, v)) byte |= f.order == rows_msb_first ? 0x80u >> i : 1u << i;
        out.push_back(std::uint8_t(byte));
      }
  } else {
    for (int p = int(v0) / 8; p <= int(v1) / 8; ++p)
      for (int u = int(u0); u <= int(u1); ++u) {
        unsigned byte = 0;
        for (int i = 0; i < 8; ++i)
          if (bit(u, 8 * p + i)) byte |= f.order == pages_lsb_top ? 1u << i : 0x80u >> i;
        out.push_back(std::uint8_t(byte));
      }
  }
  return out;
}

// A random plane whose padding bits past the last column stay 0, as every drawing leaves them.
void random_plane(std::mt19937 &random) {
  for (std::uint8_t &byte : bit_buffer) byte = std::uint8_t(random());
  const unsigned padding = 8u * ROW_BYTES - unsigned(V_WIDTH);
  for (int y = 0; y < V_HEIGHT; ++y) bit_buffer[y * ROW_BYTES + ROW_BYTES - 1] &= 0xFFu << padding;
}

constexpr std::uint8_t UNTOUCHED = 0xA5;

// The transfer into a buffer of sentinels larger than it needs: the bytes it returns, and none
// written past them.
std::vector<std::uint8_t> transferred(const panel_format &f, int x, int y, int w, int h,
                                      bool whole) {
  const std::size_t size = panel_bytes(f) + 64;
  std::vector<std::uint8_t> out(size, UNTOUCHED);
  const std::size_t n = whole ? transfer_plane(out.data(), size, f)
                              : transfer_region(out.data(), size, f, x, y, w, h);
  EXPECT_LE(n, panel_bytes(f));
  for (std::size_t i = n; i < size; ++i)
    if (out[i] != UNTOUCHED) {
      ADD_FAILURE() << "byte " << i << " written past the " << n << " returned";
      break;
    }
  out.resize(n);
  return out;
}

std::string describe(const panel_format &f) {
  static const char *const names[] = {"rows_msb_first", "rows_lsb_first", "pages_lsb_top",
                                      "pages_msb_top"};
  return std::string(names[f.order]) + ", " + std::to_string(f.quarter_turns) + " turns" +
         (f.invert ? ", inverted" : "");
}

} // namespace

TEST(PanelSize, SidesSwapForOddTurnsAndBytesFollowTheLayout) {
  const std::size_t rows = std::size_t(V_HEIGHT) * ROW_BYTES;
  const std::size_t rows_turned = std::size_t(V_WIDTH) * ((V_HEIGHT + 7) / 8);
  const std::size_t pages = std::size_t((V_HEIGHT + 7) / 8) * V_WIDTH;
  const std::size_t pages_turned = std::size_t(ROW_BYTES) * V_HEIGHT;
  const struct {
    byte_order order;
    int turns, width, height;
    std::size_t bytes;
  } cases[] = {
      {rows_msb_first, 0, V_WIDTH, V_HEIGHT, rows},
      {rows_lsb_first, 2, V_WIDTH, V_HEIGHT, rows},
      {rows_msb_first, 1, V_HEIGHT, V_WIDTH, rows_turned},
      {rows_lsb_first, -1, V_HEIGHT, V_WIDTH, rows_turned},
      {rows_msb_first, INT_MIN, V_WIDTH, V_HEIGHT, rows},
      {rows_msb_first, INT_MAX, V_HEIGHT, V_WIDTH, rows_turned},
      {pages_lsb_top, 0, V_WIDTH, V_HEIGHT, pages},
      {pages_msb_top, 6, V_WIDTH, V_HEIGHT, pages},
      {pages_lsb_top, 3, V_HEIGHT, V_WIDTH, pages_turned},
      {pages_msb_top, -5, V_HEIGHT, V_WIDTH, pages_turned},
  };
  for (const auto &c : cases) {
    const panel_format f{c.order, c.turns, false};
    EXPECT_EQ(panel_width(f), c.width) << describe(f);
    EXPECT_EQ(panel_height(f), c.height) << describe(f);
    EXPECT_EQ(panel_bytes(f), c.bytes) << describe(f);
  }
}

// The lopsided picture, 10 × 6, drawn so that its image on the panel starts at (8, 8) whatever
// the turn; the region over that image is what a controller receives, as it would show it.
TEST(Transfer, ThePictureInEveryLayoutAndTurn) {
  if (V_WIDTH < 26 || V_HEIGHT < 26) GTEST_SKIP() << "the display is smaller than the picture";
  const char *const picture[] = {"##########", //
                                 "#.........", //
                                 "#####.....", //
                                 "#.........", //
                                 "#.......#.", //
                                 "#........."};
  constexpr int W = 10, H = 6;
  const struct {
    byte_order order;
    int turns;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      // clang-format off
      // Rows: each line one panel row; pages: each line one page, a byte per column.
    {rows_msb_first, 0,
     {
         0b11111111, 0b11000000,
         0b10000000, 0b00000000,
         0b11111000, 0b00000000,
         0b10000000, 0b00000000,
         0b10000000, 0b10000000,
         0b10000000, 0b00000000,
     }},
    {rows_lsb_first, 0,
     {
         0b11111111, 0b00000011,
         0b00000001, 0b00000000,
         0b00011111, 0b00000000,
         0b00000001, 0b00000000,
         0b00000001, 0b00000001,
         0b00000001, 0b00000000,
     }},
    {pages_lsb_top, 0,
     {
         0b00111111, 0b00000101, 0b00000101, 0b00000101, 0b00000101, 0b00000001, 0b00000001, 0b00000001, 0b00010001, 0b00000001,
     }},
    {pages_msb_top, 0,
     {
         0b11111100, 0b10100000, 0b10100000, 0b10100000, 0b10100000, 0b10000000, 0b10000000, 0b10000000, 0b10001000, 0b10000000,
     }},
    {rows_msb_first, 1,
     {
         0b11111100,
         0b00010100,
         0b00010100,
         0b00010100,
         0b00010100,
         0b00000100,
         0b00000100,
         0b00000100,
         0b01000100,
         0b00000100,
     }},
    {rows_lsb_first, 1,
     {
         0b00111111,
         0b00101000,
         0b00101000,
         0b00101000,
         0b00101000,
         0b00100000,
         0b00100000,
         0b00100000,
         0b00100010,
         0b00100000,
     }},
    {pages_lsb_top, 1,
     {
         0b00000001, 0b00000001, 0b00000001, 0b00011111, 0b00000001, 0b11111111,
         0b00000000, 0b00000001, 0b00000000, 0b00000000, 0b00000000, 0b00000011,
     }},
    {pages_msb_top, 1,
     {
         0b10000000, 0b10000000, 0b10000000, 0b11111000, 0b10000000, 0b11111111,
         0b00000000, 0b10000000, 0b00000000, 0b00000000, 0b00000000, 0b11000000,
     }},
    {rows_msb_first, 2,
     {
         0b00000000, 0b01000000,
         0b01000000, 0b01000000,
         0b00000000, 0b01000000,
         0b00000111, 0b11000000,
         0b00000000, 0b01000000,
         0b11111111, 0b11000000,
     }},
    {rows_lsb_first, 2,
     {
         0b00000000, 0b00000010,
         0b00000010, 0b00000010,
         0b00000000, 0b00000010,
         0b11100000, 0b00000011,
         0b00000000, 0b00000010,
         0b11111111, 0b00000011,
     }},
    {pages_lsb_top, 2,
     {
         0b00100000, 0b00100010, 0b00100000, 0b00100000, 0b00100000, 0b00101000, 0b00101000, 0b00101000, 0b00101000, 0b00111111,
     }},
    {pages_msb_top, 2,
     {
         0b00000100, 0b01000100, 0b00000100, 0b00000100, 0b00000100, 0b00010100, 0b00010100, 0b00010100, 0b00010100, 0b11111100,
     }},
    {rows_msb_first, 3,
     {
         0b10000000,
         0b10001000,
         0b10000000,
         0b10000000,
         0b10000000,
         0b10100000,
         0b10100000,
         0b10100000,
         0b10100000,
         0b11111100,
     }},
    {rows_lsb_first, 3,
     {
         0b00000001,
         0b00010001,
         0b00000001,
         0b00000001,
         0b00000001,
         0b00000101,
         0b00000101,
         0b00000101,
         0b00000101,
         0b00111111,
     }},
    {pages_lsb_top, 3,
     {
         0b11111111, 0b00000000, 0b11100000, 0b00000000, 0b00000010, 0b00000000,
         0b00000011, 0b00000010, 0b00000011, 0b00000010, 0b00000010, 0b00000010,
     }},
    {pages_msb_top, 3,
     {
         0b11111111, 0b00000000, 0b00000111, 0b00000000, 0b01000000, 0b00000000,
         0b11000000, 0b01000000, 0b11000000, 0b01000000, 0b01000000, 0b01000000,
     }},
      // clang-format on
  };
  for (const auto &c : cases) {
    clear_bit_buffer();
    const int turns = c.turns;
    // Where the picture goes on the plane for its panel image to start at (8, 8).
    const int px = turns == 0 || turns == 1 ? 8 : V_WIDTH - 8 - W;
    const int py = turns == 0 || turns == 3 ? 8 : V_HEIGHT - 8 - H;
    for (int j = 0; j < H; ++j)
      for (int i = 0; i < W; ++i) set_pixel(px + i, py + j, picture[j][i] == '#');
    const panel_format f{c.order, turns, false};
    const int pw = turns % 2 ? H : W, ph = turns % 2 ? W : H;
    EXPECT_EQ(transferred(f, 8, 8, pw, ph, false), c.bytes) << describe(f);
    // Inverted, every bit on the panel flips and none past it: the region ends on whole bytes
    // inside the panel here.
    std::vector<std::uint8_t> inverted = c.bytes;
    for (std::uint8_t &byte : inverted) byte = std::uint8_t(~byte);
    EXPECT_EQ(transferred({c.order, turns, true}, 8, 8, pw, ph, false), inverted) << describe(f);
  }
}

// Every layout, turns -5 … 5 and the int limits, plain and inverted, on random planes: the whole
// memory and regions of every kind (whole, at the edges, partly off, off, empty, int limits).
TEST(Transfer, MatchesThePixelByPixelReadingOfTheLayouts) {
  std::mt19937 random(2024);
  std::vector<int> turns;
  for (int t = -5; t <= 5; ++t) turns.push_back(t);
  turns.insert(turns.end(), {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1});
  for (byte_order order : ORDERS)
    for (int t : turns)
      for (bool invert : {false, true}) {
        const panel_format f{order, t, invert};
        random_plane(random);
        const int P = panel_width(f), Q = panel_height(f);
        ASSERT_EQ(transferred(f, 0, 0, 0, 0, true), reference(f, 0, 0, P, Q)) << describe(f);
        const struct {
          int x, y, w, h;
        } fixed[] = {
            {0, 0, P, Q},                         // the whole panel as a region
            {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, // ends at -2, before the panel
            {INT_MIN, INT_MIN, -1, INT_MAX},      // negative width
            {-5, -5, INT_MAX, INT_MAX},           // covers it all
            {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, // far past it
            {P - 1, Q - 1, INT_MAX, INT_MAX},     // the last pixel
            {0, 0, 1, 1},                         // the first
            {P - 3, 1, 3, Q - 2},                 // the right edge, a partial last byte
            {3, Q - 3, P - 6, 3},                 // the bottom edge, a partial last page
            {1, 1, 0, 5},                         // empty
            {INT_MIN + 1, 2, INT_MAX, 1},         // ends at -1
            {-7, -9, 12, 11},                     // partly off the top left
        };
        for (const auto &r : fixed)
          ASSERT_EQ(transferred(f, r.x, r.y, r.w, r.h, false), reference(f, r.x, r.y, r.w, r.h))
              << describe(f) << " region " << r.x << ", " << r.y << ", " << r.w << " × " << r.h;
        for (int n = 0; n < 10; ++n) {
          const int x = random_coordinate(random, P, 1 << 29),
                    y = random_coordinate(random, Q, 1 << 29);
          // Mostly sizes that reach a few dozen pixels, now and then up to the int limits.
          const auto size = [&](int side) {
            return random() % 8 == 0 ? int(random()) : int(random() % (side + 24)) - 4;
          };
          const int w = size(P), h = size(Q);
          ASSERT_EQ(transferred(f, x, y, w, h, false), reference(f, x, y, w, h))
              << describe(f) << " region " << x << ", " << y << ", " << w << " × " << h;
        }
      }
}

TEST(Transfer, TooSmallABufferGetsNothing) {
  std::mt19937 random(7);
  random_plane(random);
  const struct {
    byte_order order;
    int turns, x, y, w, h;
  } cases[] = {
      {rows_msb_first, 0, 0, 0, INT_MAX, INT_MAX},
      {rows_lsb_first, 1, 0, 0, 9, 4},
      {pages_lsb_top, 2, 0, 0, 1, 1},
      {pages_msb_top, 3, -4, -4, 20, 20},
  };
  for (const auto &c : cases) {
    const panel_format f{c.order, c.turns, true};
    const std::size_t needed = reference(f, c.x, c.y, c.w, c.h).size();
    ASSERT_GT(needed, 0u);
    std::vector<std::uint8_t> out(needed, UNTOUCHED);
    EXPECT_EQ(transfer_region(out.data(), needed - 1, f, c.x, c.y, c.w, c.h), 0u) << describe(f);
    EXPECT_EQ(out, std::vector<std::uint8_t>(needed, UNTOUCHED)) << describe(f);
    EXPECT_EQ(transfer_region(out.data(), needed, f, c.x, c.y, c.w, c.h), needed) << describe(f);
  }
  std::vector<std::uint8_t> out(panel_bytes({pages_lsb_top, 0, false}), UNTOUCHED);
  EXPECT_EQ(transfer_plane(out.data(), out.size() - 1, {pages_lsb_top, 0, false}), 0u);
  EXPECT_EQ(out, std::vector<std::uint8_t>(out.size(), UNTOUCHED));
  // An empty region needs no memory at all.
  EXPECT_EQ(transfer_region(nullptr, 0, {rows_msb_first, 0, false}, 5, 5, 0, 0), 0u);
}

// Where the panel's memory has the plane's own shape (rows, most significant bit first, as wide
// as the plane), it can be put back into the plane: the opposite turn and the same inversion
// give the plane as it was.
TEST(Transfer, TheOppositeTurnUndoesATurn) {
  std::mt19937 random(99);
  for (int turns = 0; turns < 4; ++turns)
    for (bool invert : {false, true}) {
      const panel_format there{rows_msb_first, turns, invert};
      if (panel_width(there) != V_WIDTH) continue; // odd turns of a display that is not square
      random_plane(random);
      const std::vector<std::uint8_t> before = plane_copy();
      std::vector<std::uint8_t> panel(BIT_BUFFER_SIZE);
      ASSERT_EQ(transfer_plane(panel.data(), panel.size(), there), panel.size());
      std::copy(panel.begin(), panel.end(), bit_buffer);
      if (invert) {
        EXPECT_NE(plane_copy(), before) << describe(there);
      }
      std::vector<std::uint8_t> back(BIT_BUFFER_SIZE);
      ASSERT_EQ(transfer_plane(back.data(), back.size(), {rows_msb_first, 4 - turns, invert}),
                back.size());
      EXPECT_EQ(back, before) << describe(there);
    }
}
