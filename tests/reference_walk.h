// The line walk exactly as the algorithm states it, in 64 bits, every point through set_pixel:
// the reference that the clipped draw_line is held to.
#pragma once

#include "display/bit_buffer.h"

#include <cstdint>
#include <cstdlib>

inline void reference_walk(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                           bool on) {
  const std::int64_t dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const std::int64_t dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  std::int64_t err = dx + dy;
  for (;;) {
    set_pixel(int(x0), int(y0), on); // every point lies between the end points, so fits in int
    if (x0 == x1 && y0 == y1) return;
    const std::int64_t e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}
