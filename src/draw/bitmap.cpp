#include "draw/bitmap.h"

#include "display/bit_buffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The image's rows j and columns i that land on the display: first <= i, j <= last, worked out
// in 64 bits so that no position or size can overflow. Only these rows and the bytes holding
// these columns are read, so a caller may hand a pointer whose off-display parts do not exist.
void draw_bits(int x, int y, const std::uint8_t *bits, int w, int h, bool on, bool msb_first) {
  if (w <= 0 || h <= 0) return;
  const std::int64_t row_first = std::max<std::int64_t>(0, -std::int64_t(y));
  const std::int64_t row_last =
      std::min<std::int64_t>(std::int64_t(h) - 1, std::int64_t(V_HEIGHT - 1) - y);
  const std::int64_t column_first = std::max<std::int64_t>(0, -std::int64_t(x));
  const std::int64_t column_last =
      std::min<std::int64_t>(std::int64_t(w) - 1, std::int64_t(V_WIDTH - 1) - x);
  if (row_first > row_last || column_first > column_last) return;

  const std::int64_t stride = (std::int64_t(w) + 7) / 8; // bytes per image row
  for (std::int64_t j = row_first; j <= row_last; ++j) {
    const std::uint8_t *row = bits + std::ptrdiff_t(j * stride);
    const int py = int(y + j);
    for (std::int64_t i = column_first; i <= column_last; ++i) {
      const unsigned bit = unsigned(i % 8); // pixel i is bit 7 - i % 8 (msb first) or bit i % 8
      if ((row[i / 8] >> (msb_first ? 7 - bit : bit)) & 1) set_pixel(int(x + i), py, on);
    }
  }
}

} // namespace

void draw_bitmap(int x, int y, const std::uint8_t *bits, int w, int h, bool on) {
  draw_bits(x, y, bits, w, h, on, true);
}

void draw_xbm(int x, int y, const std::uint8_t *bits, int w, int h, bool on) {
  draw_bits(x, y, bits, w, h, on, false);
}
