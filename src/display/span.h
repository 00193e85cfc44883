// Runs of pixels on a row, and blocks of such runs: the piece every filled shape, every long
// outline run and every text block is made of. Each run is written a byte at a time: a masked
// first byte, whole middle bytes, a masked last byte. Ends are clipped to the display in 64 bits
// first, so the cost is the visible bytes whatever the run's extent.
#pragma once

#include "display/bit_buffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Sets (x_first … x_last, y), both ends included, to on; an empty run when x_last < x_first.
void fill_span(std::int64_t x_first, std::int64_t x_last, std::int64_t y, bool on);

// Sets the rows y_first … y_last of the columns x_first … x_last, all ends included, to on:
// one span per visible row, and a single store over the rows when they are whole.
void fill_block(std::int64_t x_first, std::int64_t x_last, std::int64_t y_first,
                std::int64_t y_last, bool on);

// The writes themselves, inline so that a shape's row loop holds them: the masks of the pixels
// of a byte from bit position first on and up to bit position last, a masked write of value
// (0xFF or 0), and n bytes from p on set to value, n at most a row: two overlapping stores of
// sixteen bytes (or of eight, four, two, one), and before them 32 bytes at a time. Written out
// rather than as memset, whose call costs more than these stores for a row's few dozen bytes,
// and with no byte loop, which a compiler would turn back into that call.
inline std::uint8_t span_mask_from(unsigned first) {
  return std::uint8_t(0xFFu >> (first & 7));
}
inline std::uint8_t span_mask_to(unsigned last) {
  return std::uint8_t(0xFFu << (7 - (last & 7)));
}

inline void write_masked(std::uint8_t &byte, std::uint8_t mask, std::uint8_t value) {
  byte = std::uint8_t((byte & ~mask) | (value & mask));
}

inline void fill_bytes(std::uint8_t *p, std::size_t n, std::uint8_t value) {
  const std::uint64_t eight = value * std::uint64_t(0x0101010101010101);
  const std::uint64_t sixteen[2] = {eight, eight};
  const std::uint32_t four = std::uint32_t(eight);
  const std::uint16_t two = std::uint16_t(eight);
  for (; n > 32; n -= 32, p += 32) std::memcpy(p, sixteen, 16), std::memcpy(p + 16, sixteen, 16);
  if (n >= 16) {
    std::memcpy(p, sixteen, 16), std::memcpy(p + n - 16, sixteen, 16);
  } else if (n >= 8) {
    std::memcpy(p, &eight, 8), std::memcpy(p + n - 8, &eight, 8);
  } else if (n >= 4) {
    std::memcpy(p, &four, 4), std::memcpy(p + n - 4, &four, 4);
  } else if (n >= 2) {
    std::memcpy(p, &two, 2), std::memcpy(p + n - 2, &two, 2);
  } else if (n == 1) {
    *p = value;
  }
}

// The span first … last of one row (both ends on the display): a masked first byte, whole
// middle bytes, a masked last byte.
inline void write_span(std::uint8_t *row, unsigned first, unsigned last, bool on) {
  const std::uint8_t value = on ? 0xFF : 0;
  const unsigned first_byte = first / 8, last_byte = last / 8;
  if (first_byte == last_byte) {
    write_masked(row[first_byte], span_mask_from(first) & span_mask_to(last), value);
    return;
  }
  write_masked(row[first_byte], span_mask_from(first), value);
  write_masked(row[last_byte], span_mask_to(last), value);
  fill_bytes(row + first_byte + 1, last_byte - first_byte - 1, value);
}

// Sets the pixels first … last of row y to on; all three must be on the display (first <= last).
inline void write_row_span(int y, int first, int last, bool on) {
  write_span(bit_buffer + y * ROW_BYTES, unsigned(first), unsigned(last), on);
}
