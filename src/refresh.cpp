#include "refresh.h"

#include "scene.h"

#include <array>
#include <cstring>

namespace {

constexpr int PIXELS_PER_BYTE = 8;
constexpr int RGBA_PER_PLANE_BYTE = PIXELS_PER_BYTE * 4;

// The RGBA image of each possible plane byte: its eight pixels, most significant bit first.
// Expanding then costs one 32-byte copy per plane byte instead of a bit test per pixel.
using ByteImage = std::array<std::uint8_t, RGBA_PER_PLANE_BYTE>;

constexpr std::array<ByteImage, 256> make_expansion_table() {
  std::array<ByteImage, 256> table{};
  for (int byte = 0; byte < 256; ++byte)
    for (int bit = 0; bit < PIXELS_PER_BYTE; ++bit) {
      const std::uint8_t v = ((byte >> (7 - bit)) & 1) ? 255 : 0;
      table[byte][4 * bit + 0] = v;
      table[byte][4 * bit + 1] = v;
      table[byte][4 * bit + 2] = v;
      table[byte][4 * bit + 3] = 255;
    }
  return table;
}

constexpr std::array<ByteImage, 256> expansion_table = make_expansion_table();

} // namespace

void expand_to_rgba(std::uint8_t *rgba) {
  for (int i = 0; i < BIT_BUFFER_SIZE; ++i)
    std::memcpy(rgba + RGBA_PER_PLANE_BYTE * i, expansion_table[bit_buffer[i]].data(),
                RGBA_PER_PLANE_BYTE);
}

void refresh_frame(std::uint8_t *rgba) {
  clear_bit_buffer();
  draw_scene();
  expand_to_rgba(rgba);
}
