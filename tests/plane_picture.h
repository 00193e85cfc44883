// Test helpers that read the bit plane: ASCII pictures of a region ('#' lit, '.' dark), lit
// pixel counts and bounds, drawing over a random background, the padding past the last column,
// and a fixture that starts every test on a dark plane and ends it checking that padding.
// In a two-plane build the random backgrounds, the padding and drawn_over cover colour_buffer
// too, and drawn_over draws with every ink: each model test then holds every primitive, in every
// ink, to its definition (the references draw through set_pixel, whose inks test_planes.cpp
// holds to display/ink.h's table).
#pragma once

#include "display/bit_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The region's rows, each on its own line after a leading newline, so that a raw string
// literal written as a picture compares equal.
inline std::string plane_picture(int x, int y, int width, int height) {
  std::string picture = "\n";
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column)
      picture += get_pixel(column, row) ? '#' : '.';
    picture += '\n';
  }
  return picture;
}

inline int lit_count() {
  int count = 0;
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < V_WIDTH; ++x) count += get_pixel(x, y);
  return count;
}

struct Bounds {
  int left = V_WIDTH, top = V_HEIGHT, right = -1, bottom = -1;
};

// The smallest rectangle holding every lit pixel (right and bottom inclusive).
inline Bounds lit_bounds() {
  Bounds b;
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < V_WIDTH; ++x)
      if (get_pixel(x, y)) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
  return b;
}

inline std::vector<std::uint8_t> plane_copy() {
  return std::vector<std::uint8_t>(bit_buffer, bit_buffer + BIT_BUFFER_SIZE);
}

// The padding bits that are set, over every row (none where V_WIDTH is a multiple of 8, and
// none ever, drawing what it may).
inline int padding_bits_set() {
  int count = 0;
  for (int y = 0; y < V_HEIGHT; ++y)
    for (unsigned bits = bit_buffer[y * ROW_BYTES + ROW_BYTES - 1] & ~ROW_LAST_BYTE_MASK & 0xFF;
         bits != 0; bits &= bits - 1)
      ++count;
#if QUORVANE_PLANES == 2
  for (int y = 0; y < V_HEIGHT; ++y)
    for (unsigned bits = colour_buffer[y * ROW_BYTES + ROW_BYTES - 1] & ~ROW_LAST_BYTE_MASK & 0xFF;
         bits != 0; bits &= bits - 1)
      ++count;
#endif
  return count;
}

// Darkens the padding bits, for a plane whose bytes a test wrote itself.
inline void clear_padding() {
  for (int y = 0; y < V_HEIGHT; ++y) {
    bit_buffer[y * ROW_BYTES + ROW_BYTES - 1] &= ROW_LAST_BYTE_MASK;
#if QUORVANE_PLANES == 2
    colour_buffer[y * ROW_BYTES + ROW_BYTES - 1] &= ROW_LAST_BYTE_MASK;
#endif
  }
}

// The bytes of a plane whose every byte is value, padding 0: a plane as drawing leaves it.
inline std::vector<std::uint8_t> plane_of(std::uint8_t value) {
  std::vector<std::uint8_t> bytes(BIT_BUFFER_SIZE, value);
  for (int y = 1; y <= V_HEIGHT; ++y) bytes[y * ROW_BYTES - 1] &= ROW_LAST_BYTE_MASK;
  return bytes;
}

inline void fill_plane(std::uint8_t value) {
  const std::vector<std::uint8_t> bytes = plane_of(value);
  std::copy(bytes.begin(), bytes.end(), bit_buffer);
}

// Random bytes from random in every byte of the plane, padding 0.
inline void fill_plane_randomly(std::mt19937 &random) {
  for (int n = 0; n < BIT_BUFFER_SIZE; n += 4) { // four bytes a draw
    const std::uint32_t bits = random();
    for (int k = 0; k < 4 && n + k < BIT_BUFFER_SIZE; ++k)
      bit_buffer[n + k] = std::uint8_t(bits >> 8 * k);
  }
#if QUORVANE_PLANES == 2
  for (int n = 0; n < BIT_BUFFER_SIZE; n += 4) {
    const std::uint32_t bits = random();
    for (int k = 0; k < 4 && n + k < BIT_BUFFER_SIZE; ++k)
      colour_buffer[n + k] = std::uint8_t(bits >> 8 * k);
  }
#endif
  clear_padding();
}

// A pixel given in 64 bits, handed to set_pixel whenever it is within int range: for test
// references that walk shapes far larger than the display.
inline void plot(std::int64_t x, std::int64_t y, bool on) {
  if (x >= INT_MIN && x <= INT_MAX && y >= INT_MIN && y <= INT_MAX) set_pixel(int(x), int(y), on);
}

// The plane after drawing with draw over a random background made from pattern: a call that
// sets pixels it should not, or clears them, shows either way.
#if QUORVANE_PLANES == 2
// Two planes: both planes' bytes after drawing in each ink over the same background, ink_black
// last (so the planes are left as a one-plane build leaves bit_buffer).
constexpr ink INKS_BLACK_LAST[INK_COUNT] = {ink_white, ink_red, ink_dark_grey, ink_light_grey,
                                            ink_black};
template <typename Draw> std::vector<std::uint8_t> drawn_over(std::uint32_t pattern, Draw draw) {
  std::vector<std::uint8_t> planes;
  for (const ink i : INKS_BLACK_LAST) {
    std::mt19937 random(pattern);
    fill_plane_randomly(random);
    set_ink(i);
    draw();
    planes.insert(planes.end(), bit_buffer, bit_buffer + BIT_BUFFER_SIZE);
    planes.insert(planes.end(), colour_buffer, colour_buffer + BIT_BUFFER_SIZE);
  }
  return planes;
}
#else
template <typename Draw> std::vector<std::uint8_t> drawn_over(std::uint32_t pattern, Draw draw) {
  std::mt19937 random(pattern);
  fill_plane_randomly(random);
  draw();
  return plane_copy();
}
#endif

// A coordinate along an axis of the display's size: within ±edge of its low or high edge,
// on the display or within margin of it, or anywhere within ±far, often far off.
inline int random_coordinate(std::mt19937 &random, int size, int far, int edge = 4,
                             int margin = 20) {
  switch (random() % 4) {
  case 0:
    return int(random() % (2 * edge + 1)) - edge; // at the low edge
  case 1:
    return size - 1 + int(random() % (2 * edge + 1)) - edge; // at the high edge
  case 2:
    return int(random() % (size + 2 * margin)) - margin; // on or near the display
  default:
    return int(random() % (2 * far + 1)) - far; // off, often far off
  }
}

// Whatever a test draws, the padding past the last column stays 0.
class DarkPlane : public ::testing::Test {
protected:
  void SetUp() override {
    clear_bit_buffer();
    set_ink(ink_black);
  }
  void TearDown() override {
    EXPECT_EQ(padding_bits_set(), 0) << "bits set past the last column of a row";
  }
};
