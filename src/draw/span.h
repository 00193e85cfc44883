// The row span writer, for the drawing code: it lives with the plane, in display/span.h. And how
// the drawing loops write a pixel through a byte pointer and a mask (the stores themselves are
// display/plane_store.h's).
#pragma once

#include "display/plane_store.h"
#include "display/span.h"

#include <cstdint>

// On 64-bit machines the pixel loops come in a copy for lighting and one for darkening, each
// writing with a single or, or and, into memory; on 32-bit ones one copy serves both, taking the
// bits of lit (all eight or none) under the mask: two instructions a pixel more, where a second
// copy of every loop would cost flash.
constexpr bool LOOP_PER_COLOUR = UINTPTR_MAX > 0xFFFFFFFFu;

struct light_pixel {
  void operator()(std::uint8_t *p, unsigned mask) const { plane_light(p, mask); }
};
struct darken_pixel {
  void operator()(std::uint8_t *p, unsigned mask) const { plane_darken(p, mask); }
};
struct either_pixel {
  unsigned lit; // 0xFF to light, 0 to darken
  void operator()(std::uint8_t *p, unsigned mask) const { plane_write(p, mask, lit); }
};

#if QUORVANE_PLANES == 2
// Two planes: a pointer into bit_buffer and a mask, and the same byte of colour_buffer, each
// given its plane's bits of the ink (one copy of the loops, as on 32-bit machines).
struct ink_pixel {
  unsigned plane1, plane2; // each 0xFF or 0: the ink's bit in that plane, or white
  void operator()(std::uint8_t *p, unsigned mask) const {
    plane_write(p, mask, plane1);
    plane_write(colour_buffer + (p - bit_buffer), mask, plane2);
  }
};
#endif

// A pixel's column as the outline walks carry it from pixel to pixel: its byte in the row and its
// bit's mask. One pixel right or left turns the mask within its byte and moves the byte where it
// wraps, instead of finding both again from x.
struct carried_column {
  unsigned byte, mask;
};
inline carried_column carried_column_at(int x) {
  return carried_column{unsigned(x) / 8, 0x80u >> (unsigned(x) % 8)};
}
inline void step_right(carried_column &c) {
  c.mask = std::uint8_t((c.mask >> 1) | (c.mask << 7));
  c.byte += c.mask >> 7;
}
inline void step_left(carried_column &c) {
  c.mask = std::uint8_t((c.mask << 1) | (c.mask >> 7));
  c.byte -= c.mask & 1;
}

// Calls loop(write) with the pixel writer for on: one of the two per-colour writers where loops
// come in a copy per colour, else the one that serves both (two planes: the ink's writer).
template <typename Loop> inline void with_pixel_writer(bool on, Loop loop) {
#if QUORVANE_PLANES == 2
  loop(ink_pixel{ink_plane1(on), ink_plane2(on)});
#else
  if constexpr (LOOP_PER_COLOUR) {
    if (on)
      loop(light_pixel{});
    else
      loop(darken_pixel{});
  } else {
    loop(either_pixel{on ? 0xFFu : 0u});
  }
#endif
}
