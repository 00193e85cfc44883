#include "display/span.h"
#include "plane_picture.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

using Span = DarkPlane;

// Runs whose ends lie far off the display: only the visible part is drawn, and a run wholly
// off the display draws nothing (narrowing its ends to int first would wrap them onto it).
TEST_F(Span, ClipsRunsWithEndsAnywhereIn64Bits) {
  const std::int64_t far = std::int64_t(1) << 40;
  const struct {
    std::int64_t first, last, y;
    int lit;
  } cases[] = {
      {3, 7, 0, 5},
      {7, 3, 0, 0},                                      // empty
      {-far, far, V_HEIGHT - 1, V_WIDTH},                // the whole row
      {-far, -1, 5, 0},                                  // left of the display
      {V_WIDTH, far, 5, 0},                              // right of it
      {(std::int64_t(1) << 32) + 5, V_WIDTH - 1, 5, 0},  // an int cast would make this 5 … W - 1
      {(std::int64_t(1) << 31) + 10, V_WIDTH - 1, 5, 0}, // … and this a walk up from INT_MIN + 10
      {0, V_WIDTH - 1, V_HEIGHT, 0},                     // below
      {0, V_WIDTH - 1, -(std::int64_t(1) << 32), 0},     // above, though y wraps to 0 as an int
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " … " << c.last << " on row " << c.y);
    clear_bit_buffer();
    fill_span(c.first, c.last, c.y, true);
    EXPECT_EQ(lit_count(), c.lit);
  }
  clear_bit_buffer();
  fill_span(-far, 2, 1, true);
  EXPECT_EQ(plane_picture(0, 0, 5, 3), "\n.....\n###..\n.....\n");
}

namespace {

// Columns where a run's ends are risky: every bit position of the first three bytes of a row,
// of two bytes in the middle and of the last three.
std::vector<int> risky_columns() {
  std::vector<int> columns;
  for (int x = 0; x < 24; ++x) columns.push_back(x);
  for (int x = V_WIDTH / 2 - 8; x < V_WIDTH / 2 + 8; ++x) columns.push_back(x);
  for (int x = V_WIDTH - 24; x < V_WIDTH; ++x) columns.push_back(x);
  return columns;
}

} // namespace

// A run from and to every bit position of a byte, one pixel wide, within one byte, across a
// byte's edge, at the first and the last byte of a row and the whole row, lighting and
// darkening over a random background: exactly the pixels set_pixel would set, nothing else.
TEST_F(Span, EveryStartAndEndBitMatchesSetPixel) {
  const std::vector<int> columns = risky_columns();
  int n = 0;
  for (const int first : columns)
    for (const int last : columns) {
      if (last < first) continue;
      const bool on = ++n % 2;
      const int y = n % V_HEIGHT;
      const auto expected = drawn_over(n, [&] {
        for (int x = first; x <= last; ++x) set_pixel(x, y, on);
      });
      ASSERT_EQ(drawn_over(n, [&] { fill_span(first, last, y, on); }), expected)
          << first << " … " << last << " on row " << y << (on ? " lit" : " dark");
    }
}

// Spans are written a word at a time: one masked word when the span lies within one, else a word
// over each end and whole words between, a word near the row's end moved left to stay in the
// row. Every length up to 20 bytes, from every bit of the first nine bytes of a row and to every
// bit of its last nine, on the plane's first and last rows (where a word that left the row would
// leave the plane), lighting and darkening over a random background: exactly the pixels of
// set_pixel, nothing else.
TEST_F(Span, EveryLengthAcrossTheWordsMatchesSetPixel) {
  std::vector<std::pair<int, int>> spans;
  for (int end = 0; end < std::min(72, V_WIDTH); ++end)
    for (int length = 1; length <= 160 && end + length <= V_WIDTH; ++length) {
      spans.push_back({end, end + length - 1});                     // from near the start
      spans.push_back({V_WIDTH - end - length, V_WIDTH - 1 - end}); // to near the end
    }
  std::mt19937 random(7);
  fill_plane_randomly(random);
  int n = 0;
  for (const auto &[first, last] : spans)
    for (const int y : {0, V_HEIGHT - 1}) {
      const bool on = ++n % 2;
      for (int x = 0; x < V_WIDTH; ++x) set_pixel(x, y, random() % 2); // a new background
      const std::vector<std::uint8_t> before = plane_copy();
      for (int x = first; x <= last; ++x) set_pixel(x, y, on);
      const std::vector<std::uint8_t> expected = plane_copy();
      std::copy(before.begin(), before.end(), bit_buffer);
      fill_span(first, last, y, on);
      ASSERT_EQ(plane_copy(), expected)
          << first << " … " << last << " on row " << y << (on ? " lit" : " dark");
    }
}

// Blocks of rows: whole rows (one store over them all) and part rows, clipped on every side.
TEST_F(Span, BlocksAreTheirRowsSpans) {
  const std::int64_t far = std::int64_t(1) << 40;
  const struct {
    std::int64_t left, right, top, bottom;
  } cases[] = {
      {0, V_WIDTH - 1, 0, V_HEIGHT - 1},    // the display
      {-far, far, -far, far},               // beyond it all round
      {-far, far, 7, 7},                    // one whole row
      {-5, V_WIDTH + 5, V_HEIGHT - 3, far}, // the last rows
      {0, V_WIDTH - 2, 10, 20},             // one pixel short of whole rows
      {1, V_WIDTH - 1, 10, 20},             // the same at the other end
      {37, 136, 20, 69},                    // inside bytes at both ends
      {8, 15, -far, far},                   // one byte's column, every row
      {13, 13, 100, 101},                   // one pixel wide
      {V_WIDTH - 1, far, 0, 0},             // the last pixel of the first row
      {40, 30, 0, 10},                      // empty: right of left
      {0, 10, 20, 10},                      // empty: bottom above top
      {V_WIDTH, far, 0, V_HEIGHT - 1},      // right of the display
      {0, V_WIDTH - 1, V_HEIGHT, far},      // below it
  };
  int n = 0;
  for (const auto &c : cases)
    for (const bool on : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.left << " … " << c.right << " × " << c.top << " … "
                                      << c.bottom << (on ? " lit" : " dark"));
      const auto expected = drawn_over(++n, [&] {
        for (std::int64_t y = std::max<std::int64_t>(c.top, 0);
             y <= std::min<std::int64_t>(c.bottom, V_HEIGHT - 1); ++y)
          fill_span(c.left, c.right, y, on);
      });
      EXPECT_EQ(drawn_over(n, [&] { fill_block(c.left, c.right, c.top, c.bottom, on); }), expected);
    }
  // And the rows of a whole-row block are exactly its rows.
  clear_bit_buffer();
  fill_block(-far, far, 1, 2, true);
  EXPECT_EQ(lit_count(), 2 * V_WIDTH);
  EXPECT_EQ(plane_picture(V_WIDTH - 3, 0, 3, 4), "\n...\n###\n###\n...\n");
}

namespace {

// Columns where a column's mask and byte are risky: every bit of a row's first two bytes, of one
// in the middle and of its last two (the last one holding the padding where the width is not a
// multiple of 8).
std::vector<int> column_places() {
  std::vector<int> columns;
  for (int x = 0; x < std::min(16, V_WIDTH); ++x) columns.push_back(x);
  for (int x = V_WIDTH / 2 - 4; x < V_WIDTH / 2 + 4; ++x) columns.push_back(x);
  for (int x = std::max(0, V_WIDTH - 16); x < V_WIDTH; ++x) columns.push_back(x);
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  return columns;
}

} // namespace

// Columns are written with one mask down the rows, four rows a turn on 64-bit machines: every
// length from the plane's first row and to its last, at every bit of the risky columns,
// lighting and darkening over a random background, by fill_column and by a block within one
// byte (one to eight columns wide): exactly the pixels of set_pixel, nothing else.
TEST_F(Span, ColumnsOfEveryLengthMatchSetPixel) {
  std::mt19937 random(17);
  fill_plane_randomly(random);
  int n = 0;
  for (const int x : column_places())
    for (int length = 1; length <= V_HEIGHT; ++length)
      for (const int top : {0, V_HEIGHT - length}) {
        const bool on = ++n % 2;
        const int bottom = top + length - 1;
        const int width = 1 + n % std::min(8 - x % 8, V_WIDTH - x); // within x's byte
        const std::vector<std::uint8_t> before = plane_copy();
        for (int y = top; y <= bottom; ++y)
          for (int column = x; column < x + width; ++column) set_pixel(column, y, on);
        const std::vector<std::uint8_t> expected = plane_copy();
        std::copy(before.begin(), before.end(), bit_buffer);
        if (width == 1)
          fill_column(x, top, bottom, on);
        else
          fill_block(x, x + width - 1, top, bottom, on);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), bit_buffer))
            << "columns " << x << " … " << x + width - 1 << ", rows " << top << " … " << bottom
            << (on ? " lit" : " dark");
      }
}

// Columns with ends anywhere in 64 bits: only the visible rows, and nothing for a column off the
// display or an empty one (narrowing to int first would wrap these onto the display).
TEST_F(Span, ColumnsClipWithEndsAnywhereIn64Bits) {
  const std::int64_t far = std::int64_t(1) << 40, wrap = std::int64_t(1) << 32;
  const struct {
    std::int64_t x, first, last;
    int lit;
  } cases[] = {
      {3, -far, far, V_HEIGHT},
      {V_WIDTH - 1, V_HEIGHT - 2, far, 2},
      {0, -far, 0, 1},
      {3, 7, 3, 0},                   // empty
      {-1, 0, V_HEIGHT - 1, 0},       // left of the display
      {V_WIDTH, 0, V_HEIGHT - 1, 0},  // right of it
      {wrap + 3, 0, V_HEIGHT - 1, 0}, // an int cast would make this column 3
      {3, wrap, wrap + 5, 0},         // … and these rows 0 … 5
      {3, V_HEIGHT, far, 0},          // below
      {3, -far, -1, 0},               // above
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.x << ", rows " << c.first << " … " << c.last);
    clear_bit_buffer();
    fill_column(c.x, c.first, c.last, true);
    EXPECT_EQ(lit_count(), c.lit);
    if (c.lit > 0) {
      EXPECT_EQ(lit_bounds().left, c.x);
    }
  }
}
