// The emulated display's memory: V_WIDTH × V_HEIGHT pixels at one bit each, row-major, ROW_BYTES
// bytes to a row, the most significant bit of each byte the leftmost of its eight pixels. Bit 1
// is lit. The size is a build setting: QUORVANE_WIDTH and QUORVANE_HEIGHT (400 × 300 where they
// are not defined). Where the width is not a multiple of 8, the bits past the last column in a
// row's last byte are padding that no function ever sets.
//
// A second build setting, QUORVANE_PLANES (1 where it is not defined, or 2), adds a second plane
// of the same size and layout, colour_buffer, for black/white/red and four-grey panels: a pixel
// is then its two bits (bit_buffer's, colour_buffer's), one of the inks of display/ink.h, and
// the drawing functions write the ink that set_ink chose (docs/colour.md). With one plane there
// is no second plane and not a byte or an instruction more.
#pragma once

#include "display/ink.h"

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

// A program compiled for one size and linked with a toolkit built for another would draw past
// the plane's end. So the plane's symbol names its size, quorvane_display_<W>x<H> (GCC and
// clang), and every object that includes this header refers to it: such a link fails with an
// undefined reference to the program's size, e.g. `quorvane_display_250x122'. The symbol is the
// plane itself, so the check costs nothing: set_pixel and every other use of bit_buffer refer
// to it anyway, and an object that does not is made to by a pointer the compiler keeps (one per
// program and size, unless the linker drops unreferenced sections).
#define QUORVANE_PASTE_(prefix, w, h) prefix##w##x##h
#define QUORVANE_PASTE(prefix, w, h) QUORVANE_PASTE_(prefix, w, h)
#define QUORVANE_STRING_(text) #text
#define QUORVANE_STRING(text) QUORVANE_STRING_(text)
// A two-plane build's symbol is quorvane_display_two_planes_<W>x<H>, so that a program and a
// toolkit built with different QUORVANE_PLANES do not link either.
#if QUORVANE_PLANES == 2
#define QUORVANE_DISPLAY_PREFIX quorvane_display_two_planes_
#define QUORVANE_DISPLAY_CHECK_PREFIX quorvane_display_check_two_planes_
#else
#define QUORVANE_DISPLAY_PREFIX quorvane_display_
#define QUORVANE_DISPLAY_CHECK_PREFIX quorvane_display_check_
#endif
#if defined(__GNUC__)
#define QUORVANE_DISPLAY_SYMBOL                                                                    \
  __asm__(QUORVANE_STRING(__USER_LABEL_PREFIX__) QUORVANE_STRING(                                  \
      QUORVANE_PASTE(QUORVANE_DISPLAY_PREFIX, QUORVANE_WIDTH, QUORVANE_HEIGHT)))
#else
#define QUORVANE_DISPLAY_SYMBOL
#endif

extern std::uint8_t bit_buffer[BIT_BUFFER_SIZE] QUORVANE_DISPLAY_SYMBOL;

#if defined(__GNUC__)
__attribute__((used)) inline std::uint8_t *const
    QUORVANE_PASTE(QUORVANE_DISPLAY_CHECK_PREFIX, QUORVANE_WIDTH, QUORVANE_HEIGHT) = bit_buffer;
#endif

#if QUORVANE_PLANES == 2
// The second plane: bit_buffer's size and layout, its padding bits never set either.
extern std::uint8_t colour_buffer[BIT_BUFFER_SIZE];

// The ink that on = true writes, and its bits as whole bytes (0xFF or 0) for each plane; on =
// false writes white, 0 in both. ink_black until set_ink chooses another.
struct ink_state {
  ink current;
  std::uint8_t plane1, plane2;
};
extern ink_state drawing_ink;

// Chooses the ink of every drawing that follows; a value outside the enum changes nothing.
inline void set_ink(ink i) {
  if (unsigned(i) >= unsigned(INK_COUNT)) return;
  drawing_ink = {i, std::uint8_t(INK_TABLE[i].plane1 ? 0xFF : 0),
                 std::uint8_t(INK_TABLE[i].plane2 ? 0xFF : 0)};
}
inline ink current_ink() {
  return drawing_ink.current;
}
// The two planes' bytes of every whole byte that on writes (0xFF or 0 each).
inline std::uint8_t ink_plane1(bool on) {
  return on ? drawing_ink.plane1 : 0;
}
inline std::uint8_t ink_plane2(bool on) {
  return on ? drawing_ink.plane2 : 0;
}
#else
// One plane: ink_black is what on = true draws already, and set_ink(ink_black) does nothing. A
// colour ink does not compile here (its type's set_ink is deleted).
inline void set_ink(ink) {}
void set_ink(ink_of_two_plane_builds) = delete;
inline ink current_ink() {
  return ink_black;
}
#endif

// Lights (on) or darkens (!on) the pixel at (x, y); positions off the display are dropped. Two
// planes: on writes the ink's two bits (set_ink), !on white.
// Defined here so that every drawing primitive can inline its innermost step.
inline void set_pixel(int x, int y, bool on) {
  // One unsigned compare per axis rejects negatives as well as x >= V_WIDTH, y >= V_HEIGHT.
  if (static_cast<unsigned>(x) >= unsigned(V_WIDTH) ||
      static_cast<unsigned>(y) >= unsigned(V_HEIGHT))
    return;
  const std::uint8_t mask = std::uint8_t(0x80u >> (unsigned(x) % 8));
#if QUORVANE_PLANES == 2
  const unsigned at = unsigned(y) * ROW_BYTES + unsigned(x) / 8;
  bit_buffer[at] = std::uint8_t((bit_buffer[at] & ~mask) | (mask & ink_plane1(on)));
  colour_buffer[at] = std::uint8_t((colour_buffer[at] & ~mask) | (mask & ink_plane2(on)));
#else
  std::uint8_t &byte = bit_buffer[unsigned(y) * ROW_BYTES + unsigned(x) / 8];
  byte = on ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
#endif
}

// Whether the pixel at (x, y) is lit (two planes: its bit_buffer bit); false off the display.
inline bool get_pixel(int x, int y) {
  if (static_cast<unsigned>(x) >= unsigned(V_WIDTH) ||
      static_cast<unsigned>(y) >= unsigned(V_HEIGHT))
    return false;
  return (bit_buffer[unsigned(y) * ROW_BYTES + unsigned(x) / 8] >> (7 - unsigned(x) % 8)) & 1;
}

#if QUORVANE_PLANES == 2
// The pixel's bit in colour_buffer; false off the display. (get_pixel is its bit_buffer bit.)
inline bool get_colour_pixel(int x, int y) {
  if (static_cast<unsigned>(x) >= unsigned(V_WIDTH) ||
      static_cast<unsigned>(y) >= unsigned(V_HEIGHT))
    return false;
  return (colour_buffer[unsigned(y) * ROW_BYTES + unsigned(x) / 8] >> (7 - unsigned(x) % 8)) & 1;
}
#endif

// Darkens the whole display (two planes: makes it all white, both planes 0).
void clear_bit_buffer();
