// The part of the panel an app must refresh: the smallest rectangle holding every pixel in
// which the plane differs from what was last sent, x widened to byte edges as the panel's
// memory window is. Used by the example apps to choose their partial refreshes.
#pragma once

#include "display/bit_buffer.h"

#include <cstdint>

struct changed_rect {
  int x, y, w, h;
};

// False (out untouched) when the planes are equal.
inline bool changed_area(const std::uint8_t *before, const std::uint8_t *after, changed_rect *out) {
  int top = -1, bottom = -1, left = ROW_BYTES, right = -1; // bytes in x
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int b = 0; b < ROW_BYTES; ++b)
      if (before[y * ROW_BYTES + b] != after[y * ROW_BYTES + b]) {
        if (top < 0) top = y;
        bottom = y;
        left = b < left ? b : left;
        right = b > right ? b : right;
      }
  if (top < 0) return false;
  const int end = (right + 1) * 8 < V_WIDTH ? (right + 1) * 8 : V_WIDTH;
  *out = {left * 8, top, end - left * 8, bottom - top + 1};
  return true;
}
