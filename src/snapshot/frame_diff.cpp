/*
 * Compares two frames pixel by pixel, giving either a count with bounds or a four-colour picture.
 * Both read through frame_lit within V_WIDTH, so padding bits never count as a difference.
 */
#include "snapshot/frame_diff.h"

#include <algorithm>
#include <cstring>

FrameDifference compare_frames(const Frame &now, const Frame &golden) {
  FrameDifference d;
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < V_WIDTH; ++x)
      if (frame_lit(now, x, y) != frame_lit(golden, x, y)) {
        ++d.pixels;
        // The bounds start inside out (left = V_WIDTH, right = -1), so the first differing pixel
        // sets all four.
        d.left = std::min(d.left, x), d.right = std::max(d.right, x);
        d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
      }
  return d;
}

std::vector<std::uint8_t> diff_picture(const Frame &now, const Frame &golden) {
  std::vector<std::uint8_t> rgba(std::size_t(V_WIDTH) * V_HEIGHT * 4);
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < V_WIDTH; ++x) {
      const bool lit_now = frame_lit(now, x, y), lit_golden = frame_lit(golden, x, y);
      const std::uint8_t *colour = lit_now ? (lit_golden ? DIFF_BOTH_LIT : DIFF_ONLY_NOW)
                                           : (lit_golden ? DIFF_ONLY_GOLDEN : DIFF_BOTH_DARK);
      std::memcpy(&rgba[4 * (std::size_t(y) * V_WIDTH + x)], colour, 4);
    }
  return rgba;
}
