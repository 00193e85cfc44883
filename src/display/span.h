// Runs of pixels on a row, and blocks of such runs: the piece every filled shape, every long
// outline run and every text block is made of. Each run is written a word at a time on 64-bit
// machines (a masked word over each end, whole words between) and a byte at a time on 32-bit
// ones (a masked first byte, whole middle bytes, a masked last byte). Ends are clipped to the
// display in 64 bits first, so the cost is the visible bytes whatever the run's extent.
#pragma once

#include "display/bit_buffer.h"

#include <cstdint>

// Sets (x_first … x_last, y), both ends included, to on; an empty run when x_last < x_first.
void fill_span(std::int64_t x_first, std::int64_t x_last, std::int64_t y, bool on);

// Sets the rows y_first … y_last of the columns x_first … x_last, all ends included, to on:
// one span per visible row, and a single store over the rows when they are whole.
void fill_block(std::int64_t x_first, std::int64_t x_last, std::int64_t y_first,
                std::int64_t y_last, bool on);

// Sets the pixels first … last of row y to on; all three must be on the display (first <= last).
void write_row_span(int y, int first, int last, bool on);

// The same span on rows y and other_y, both on the display, or other_y < 0 for none (the two
// halves of a disc share their rows' spans): one call and one computing of the span's bytes.
void write_row_span_twice(int y, int other_y, int first, int last, bool on);
