#include "draw/bitmap.h"

#include "display/bit_buffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Each visible image row is written a plane byte at a time. The pixel of plane column X comes
// from image column X - x, so with shift = (-x) mod 8 plane byte D takes the last 8 - shift
// bits of image byte k and the first shift bits of image byte k + 1, where k = floor((8 D - x)
// / 8): one or two image bytes per plane byte, OR-ed in (on) or cleared (!on), and at x a
// multiple of 8 a plain byte loop. The first and last plane bytes of a row are masked to the
// visible columns, and only the image bytes holding visible columns are read, so a caller may
// hand a pointer whose off-display parts do not exist. X bitmaps hold their leftmost pixel in
// the least significant bit: their bytes go through a bit-reversal table first.

namespace {

struct byte_table {
  std::uint8_t bytes[256];
};

constexpr byte_table make_bit_reversal() {
  byte_table table{};
  for (int byte = 0; byte < 256; ++byte)
    for (int bit = 0; bit < 8; ++bit)
      if ((byte >> bit) & 1) table.bytes[byte] |= std::uint8_t(0x80u >> bit);
  return table;
}

constexpr byte_table bit_reversal = make_bit_reversal();

template <bool Reversed> inline unsigned image_byte(const std::uint8_t *row, std::int64_t k) {
  return Reversed ? bit_reversal.bytes[row[k]] : row[k];
}

inline void write_bits(std::uint8_t &byte, unsigned bits, bool on) {
  byte = on ? std::uint8_t(byte | bits) : std::uint8_t(byte & ~bits);
}

// Plane bytes out[0 … count - 1] from image bytes in[0 …], shift as above (1 … 7), or in[i]
// alone at shift 0: the inner loop, with every byte it reads and writes visible.
template <bool On, bool Reversed>
void write_middle(std::uint8_t *out, const std::uint8_t *in, std::int64_t count, unsigned shift) {
  if (shift == 0) {
    for (std::int64_t i = 0; i < count; ++i) {
      const unsigned bits = image_byte<Reversed>(in, i);
      out[i] = On ? std::uint8_t(out[i] | bits) : std::uint8_t(out[i] & ~bits);
    }
    return;
  }
  for (std::int64_t i = 0; i < count; ++i) {
    const unsigned bits = std::uint8_t(image_byte<Reversed>(in, i) << shift |
                                       image_byte<Reversed>(in, i + 1) >> (8 - shift));
    out[i] = On ? std::uint8_t(out[i] | bits) : std::uint8_t(out[i] & ~bits);
  }
}

template <bool Reversed>
void draw_bits(int x, int y, const std::uint8_t *bits, int w, int h, bool on) {
  if (w <= 0 || h <= 0) return;
  // The image's rows j and columns i on the display: first <= i, j <= last, in 64 bits so that
  // no position or size can overflow.
  const std::int64_t row_first = std::max<std::int64_t>(0, -std::int64_t(y));
  const std::int64_t row_last =
      std::min<std::int64_t>(std::int64_t(h) - 1, std::int64_t(V_HEIGHT - 1) - y);
  const std::int64_t column_first = std::max<std::int64_t>(0, -std::int64_t(x));
  const std::int64_t column_last =
      std::min<std::int64_t>(std::int64_t(w) - 1, std::int64_t(V_WIDTH - 1) - x);
  if (row_first > row_last || column_first > column_last) return;

  const std::int64_t stride = (std::int64_t(w) + 7) / 8; // bytes per image row
  const std::int64_t byte_first = column_first / 8, byte_last = column_last / 8;
  // The plane columns and bytes the visible columns cover, and the image byte of the first.
  const std::int64_t plane_first = x + column_first, plane_last = x + column_last;
  const std::int64_t first = plane_first / 8, last = plane_last / 8;
  const unsigned shift = unsigned(-std::int64_t(x) & 7);
  const std::int64_t k_first = (8 * first - x - shift) / 8; // exact: 8 first - x - shift = 8 k
  const unsigned head = 0xFFu >> (plane_first & 7), tail = 0xFFu << (7 - (plane_last & 7)) & 0xFF;

  for (std::int64_t j = row_first; j <= row_last; ++j) {
    const std::uint8_t *row = bits + std::ptrdiff_t(j * stride);
    std::uint8_t *out = bit_buffer + (y + j) * ROW_BYTES;
    // Plane byte first + d; image bytes outside the visible ones count as 0 and are not read.
    const auto plane_byte = [&](std::int64_t d) {
      const std::int64_t k = k_first + d;
      unsigned value =
          k >= byte_first && k <= byte_last ? image_byte<Reversed>(row, k) << shift : 0;
      if (shift != 0 && k + 1 >= byte_first && k + 1 <= byte_last)
        value |= image_byte<Reversed>(row, k + 1) >> (8 - shift);
      return value & 0xFF;
    };
    if (first == last) {
      write_bits(out[first], plane_byte(0) & head & tail, on);
      continue;
    }
    write_bits(out[first], plane_byte(0) & head, on);
    const std::int64_t middle = last - first - 1;
    if (middle > 0 && on)
      write_middle<true, Reversed>(out + first + 1, row + k_first + 1, middle, shift);
    else if (middle > 0)
      write_middle<false, Reversed>(out + first + 1, row + k_first + 1, middle, shift);
    write_bits(out[last], plane_byte(last - first) & tail, on);
  }
}

} // namespace

void draw_bitmap(int x, int y, const std::uint8_t *bits, int w, int h, bool on) {
  draw_bits<false>(x, y, bits, w, h, on);
}

void draw_xbm(int x, int y, const std::uint8_t *bits, int w, int h, bool on) {
  draw_bits<true>(x, y, bits, w, h, on);
}
