// A run of pixels on one row, the piece every filled shape is made of: clipped to the display
// in 64 bits first, so the cost is the visible pixels whatever the run's extent.
#pragma once

#include "display/bit_buffer.h"

#include <algorithm>
#include <cstdint>

// Sets (x_first … x_last, y), both ends included, to on; an empty run when x_last < x_first.
inline void fill_span(std::int64_t x_first, std::int64_t x_last, std::int64_t y, bool on) {
  if (y < 0 || y >= V_HEIGHT) return;
  const std::int64_t first = std::max<std::int64_t>(x_first, 0);
  const std::int64_t last = std::min<std::int64_t>(x_last, V_WIDTH - 1);
  if (first > last) return; // empty, or wholly off the display: narrowing only past this
  for (int x = int(first); x <= int(last); ++x) set_pixel(x, int(y), on);
}
