#include "draw/block_glyphs.h"

#include "display/bit_buffer.h"

#include <algorithm>
#include <cstdint>

void draw_char(int x, int y, char c) {
  // Two glyphs, one byte a row, top row first; the most significant bit is the leftmost column.
  static constexpr std::uint8_t font[16] = {
      0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x00, // A
      0x7C, 0x66, 0x66, 0x7C, 0x66, 0x66, 0x7C, 0x00, // B
  };
  const std::uint8_t *glyph = &font[c == 'A' ? 0 : 8];

  // Only the rows and columns on the display, found in 64 bits so that x + i cannot overflow.
  const int i_begin = int(std::clamp<std::int64_t>(-std::int64_t(x), 0, 8));
  const int i_end = int(std::clamp<std::int64_t>(V_WIDTH - std::int64_t(x), 0, 8));
  const int j_begin = int(std::clamp<std::int64_t>(-std::int64_t(y), 0, 8));
  const int j_end = int(std::clamp<std::int64_t>(V_HEIGHT - std::int64_t(y), 0, 8));
  for (int j = j_begin; j < j_end; ++j)
    for (int i = i_begin; i < i_end; ++i)
      if ((glyph[j] >> (7 - i)) & 1) set_pixel(x + i, y + j, true);
}
