// The emulated display's memory: 400 × 300 pixels at one bit each, row-major, 50 bytes to a
// row, the most significant bit of each byte the leftmost of its eight pixels. Bit 1 is lit.
#pragma once

#include <cstdint>

constexpr int V_WIDTH = 400;
constexpr int V_HEIGHT = 300;
constexpr int BIT_BUFFER_SIZE = V_WIDTH * V_HEIGHT / 8;
// Bytes from one row to the next: every row starts on a byte of its own.
constexpr int ROW_BYTES = V_WIDTH / 8;
static_assert(V_WIDTH % 8 == 0, "rows are whole bytes");

extern std::uint8_t bit_buffer[BIT_BUFFER_SIZE];

// Lights (on) or darkens (!on) the pixel at (x, y); positions off the display are dropped.
// Defined here so that every drawing primitive can inline its innermost step.
inline void set_pixel(int x, int y, bool on) {
  // One unsigned compare per axis rejects negatives as well as x >= 400, y >= 300.
  if (static_cast<unsigned>(x) >= unsigned(V_WIDTH) ||
      static_cast<unsigned>(y) >= unsigned(V_HEIGHT))
    return;
  const unsigned n = unsigned(y) * V_WIDTH + unsigned(x); // unsigned: / and % are plain shifts
  const std::uint8_t mask = std::uint8_t(0x80u >> (n % 8));
  std::uint8_t &byte = bit_buffer[n / 8];
  byte = on ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
}

// Whether the pixel at (x, y) is lit; false off the display.
inline bool get_pixel(int x, int y) {
  if (static_cast<unsigned>(x) >= unsigned(V_WIDTH) ||
      static_cast<unsigned>(y) >= unsigned(V_HEIGHT))
    return false;
  const unsigned n = unsigned(y) * V_WIDTH + unsigned(x);
  return (bit_buffer[n / 8] >> (7 - n % 8)) & 1;
}

// Darkens the whole display.
void clear_bit_buffer();
