// The emulated display's memory: V_WIDTH × V_HEIGHT pixels at one bit each, row-major, ROW_BYTES
// bytes to a row, the most significant bit of each byte the leftmost of its eight pixels. Bit 1
// is lit. The size is a build setting: QUORVANE_WIDTH and QUORVANE_HEIGHT (400 × 300 where they
// are not defined). Where the width is not a multiple of 8, the bits past the last column in a
// row's last byte are padding that no function ever sets.
#pragma once

#include <cstdint>

#ifndef QUORVANE_WIDTH
#define QUORVANE_WIDTH 400
#endif
#ifndef QUORVANE_HEIGHT
#define QUORVANE_HEIGHT 300
#endif

constexpr int V_WIDTH = QUORVANE_WIDTH;
constexpr int V_HEIGHT = QUORVANE_HEIGHT;
static_assert(V_WIDTH >= 1 && V_WIDTH <= 8192 && V_HEIGHT >= 1 && V_HEIGHT <= 8192,
              "the display is 1 to 8192 pixels each way");
// Bytes from one row to the next: every row starts on a byte of its own.
constexpr int ROW_BYTES = (V_WIDTH + 7) / 8;
constexpr int BIT_BUFFER_SIZE = ROW_BYTES * V_HEIGHT;
// The bits of a row's last byte that hold pixels: all eight where V_WIDTH is a multiple of 8,
// else the leftmost V_WIDTH % 8. The others are the padding, always 0.
constexpr std::uint8_t ROW_LAST_BYTE_MASK = std::uint8_t(0xFF00u >> ((V_WIDTH - 1) % 8 + 1));

extern std::uint8_t bit_buffer[BIT_BUFFER_SIZE];

// Lights (on) or darkens (!on) the pixel at (x, y); positions off the display are dropped.
// Defined here so that every drawing primitive can inline its innermost step.
inline void set_pixel(int x, int y, bool on) {
  // One unsigned compare per axis rejects negatives as well as x >= V_WIDTH, y >= V_HEIGHT.
  if (static_cast<unsigned>(x) >= unsigned(V_WIDTH) ||
      static_cast<unsigned>(y) >= unsigned(V_HEIGHT))
    return;
  const std::uint8_t mask = std::uint8_t(0x80u >> (unsigned(x) % 8));
  std::uint8_t &byte = bit_buffer[unsigned(y) * ROW_BYTES + unsigned(x) / 8];
  byte = on ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
}

// Whether the pixel at (x, y) is lit; false off the display.
inline bool get_pixel(int x, int y) {
  if (static_cast<unsigned>(x) >= unsigned(V_WIDTH) ||
      static_cast<unsigned>(y) >= unsigned(V_HEIGHT))
    return false;
  return (bit_buffer[unsigned(y) * ROW_BYTES + unsigned(x) / 8] >> (7 - unsigned(x) % 8)) & 1;
}

// Darkens the whole display.
void clear_bit_buffer();
