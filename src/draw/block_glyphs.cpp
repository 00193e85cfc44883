#include "draw/block_glyphs.h"

#include "draw/bitmap.h"

#include <cstdint>

void draw_char(int x, int y, char c) {
  // Two glyphs, one byte a row, top row first; the most significant bit is the leftmost column.
  static constexpr std::uint8_t font[16] = {
      0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x00, // A
      0x7C, 0x66, 0x66, 0x7C, 0x66, 0x66, 0x7C, 0x00, // B
  };
  const std::uint8_t *glyph = &font[c == 'A' ? 0 : 8];

  draw_bitmap(x, y, glyph, 8, 8, true);
}
