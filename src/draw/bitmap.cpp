#include "draw/bitmap.h"

#include "display/bit_buffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The position of the lowest 1 bit of a nonzero v.
inline unsigned lowest_set_bit(unsigned v) {
#if defined(__GNUC__)
  return unsigned(__builtin_ctz(v));
#else
  unsigned bit = 0;
  for (; !(v & 1); v >>= 1) ++bit;
  return bit;
#endif
}

// The image's rows j and columns i that land on the display: first <= i, j <= last, worked out
// in 64 bits so that no position or size can overflow. Only these rows and the bytes holding
// these columns are read, so a caller may hand a pointer whose off-display parts do not exist.
// Each byte is masked to its visible columns and then visited one 1 bit at a time: the cost is
// one step per visible byte and one set_pixel per pixel drawn, with no branch on every bit.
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
    for (std::int64_t byte = column_first / 8; byte <= column_last / 8; ++byte) {
      // Columns low … high of this byte's eight are visible; column c is bit 7 - c (msb first)
      // or bit c.
      const std::int64_t left = 8 * byte;
      const unsigned low = unsigned(std::max<std::int64_t>(column_first - left, 0));
      const unsigned high = unsigned(std::min<std::int64_t>(column_last - left, 7));
      const unsigned visible = msb_first ? (0xFFu >> low) & (0xFFu << (7 - high))
                                         : (0xFFu << low) & (0xFFu >> (7 - high));
      for (unsigned set = row[byte] & visible; set != 0; set &= set - 1) {
        const unsigned bit = lowest_set_bit(set);
        set_pixel(int(x + left + (msb_first ? 7 - bit : bit)), py, on);
      }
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
