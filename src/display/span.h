// Runs of pixels on a row, and blocks of such runs: the piece every filled shape, every long
// outline run and every text block is made of; and runs down a column, the piece of vertical
// lines and of the sides of rectangles. Each run is written a word at a time on 64-bit
// machines (a masked word over each end, whole words between) and a byte at a time on 32-bit
// ones (a masked first byte, whole middle bytes, a masked last byte). Ends are clipped to the
// display in 64 bits first, so the cost is the visible bytes whatever the run's extent. In a
// two-plane build each writes the ink's bit into each plane (on), or white (!on): two runs.
#pragma once

#include "display/bit_buffer.h"

#include <cstdint>

// Sets (x_first … x_last, y), both ends included, to on; an empty run when x_last < x_first.
void fill_span(std::int64_t x_first, std::int64_t x_last, std::int64_t y, bool on);

// Sets the rows y_first … y_last of the columns x_first … x_last, all ends included, to on:
// one span per visible row, a single store over the rows when they are whole, and one mask down
// the rows when the columns lie within one byte.
void fill_block(std::int64_t x_first, std::int64_t x_last, std::int64_t y_first,
                std::int64_t y_last, bool on);

// Sets the pixels first … last of row y to on; all three must be on the display (first <= last).
void write_row_span(int y, int first, int last, bool on);

// The same span on rows y and other_y, both on the display, or other_y < 0 for none (the two
// halves of a disc share their rows' spans): one call and one computing of the span's bytes.
void write_row_span_twice(int y, int other_y, int first, int last, bool on);

// Sets the rows y_first … y_last of column x, both ends included, to on; nothing when
// y_last < y_first. The block of one column: clipped to the display in 64 bits, then one mask
// for every row and the byte pointer stepped by ROW_BYTES (as every block within one byte).
inline void fill_column(std::int64_t x, std::int64_t y_first, std::int64_t y_last, bool on) {
  fill_block(x, x, y_first, y_last, on);
}
