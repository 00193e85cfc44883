// The stores the drawing loops make into the plane, one small function for each kind: every
// outline walk (lines, circles, ellipses, arcs) lights or darkens its pixels through these, so
// that what one such store does is written in one place. Each takes a byte of bit_buffer by its
// address (the walks carry their rows as pointers, which the processor's addressing adds to a
// column's byte for free) and the mask of its pixels to set. A two-plane build's pixel writer
// (draw/span.h) stores the ink's bits through plane_write into both planes' bytes.
#pragma once

#include "display/bit_buffer.h"

#include <cstdint>

// Lights the pixels of mask (a byte's bits) in the plane's byte at byte.
inline void plane_light(std::uint8_t *byte, unsigned mask) {
  *byte = std::uint8_t(*byte | mask);
}

// Darkens the pixels of mask in the plane's byte at byte.
inline void plane_darken(std::uint8_t *byte, unsigned mask) {
  *byte = std::uint8_t(*byte & ~mask);
}

// Sets the pixels of mask in the plane's byte at byte to the bits of lit (0xFF to light them, 0
// to darken them): one store for both, where a copy of a loop for each would cost flash.
inline void plane_write(std::uint8_t *byte, unsigned mask, unsigned lit) {
  *byte = std::uint8_t((*byte & ~mask) | (mask & lit));
}

// Sets the pixels of mask in the plane's byte at byte to on: both bytes found and one picked,
// with no branch (a caller's pixels of either colour in one loop).
inline void plane_set(std::uint8_t *byte, unsigned mask, bool on) {
  *byte = on ? std::uint8_t(*byte | mask) : std::uint8_t(*byte & ~mask);
}
