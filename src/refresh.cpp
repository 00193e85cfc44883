#include "refresh.h"

#include "scene.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// Where V_WIDTH is a multiple of 8 the rows' pixels follow one another in the plane as in the
// image, and the whole plane expands as one run of bytes. Otherwise each row's last byte holds
// only V_WIDTH % 8 pixels before its padding, and the plane expands row by row.
constexpr bool WHOLE_BYTE_ROWS = V_WIDTH % 8 == 0;
constexpr int LAST_BYTE_PIXELS = V_WIDTH - 8 * (ROW_BYTES - 1);
constexpr std::size_t RGBA_ROW = std::size_t(V_WIDTH) * 4;

// A row's last plane byte, its pixels only.
inline void expand_last_byte(std::uint8_t byte, std::uint8_t *rgba) {
  std::memcpy(rgba, expansion_table[byte].data(), 4 * LAST_BYTE_PIXELS);
}

#if defined(__x86_64__)
// With AVX2 the eight pixels of a plane byte are made in one register, no table: the byte is
// broadcast to eight 32-bit lanes, each lane tests its own bit (leftmost pixel in lane 0), and
// a lit lane becomes 0xFFFFFFFF, a dark one 0xFF000000 (alpha is the high byte of a
// little-endian RGBA word). One 32-byte store per plane byte; four plane bytes per load.
// The plane bytes plane[0 … n - 1], all eight pixels of each, into rgba.
__attribute__((target("avx2"))) inline void expand_bytes_avx2(const std::uint8_t *plane, int n,
                                                              std::uint8_t *rgba) {
  const __m256i bits = _mm256_setr_epi32(0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01);
  const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    std::uint32_t four;
    std::memcpy(&four, plane + i, 4);
    const __m256i word = _mm256_set1_epi32(int(four));
    for (int k = 0; k < 4; ++k) { // plane byte i + k sits in bits 8k … 8k + 7 of the word
      const __m256i mask = _mm256_slli_epi32(bits, 8 * k);
      const __m256i lit = _mm256_cmpeq_epi32(_mm256_and_si256(word, mask), mask);
      _mm256_storeu_si256(
          reinterpret_cast<__m256i *>(rgba + RGBA_PER_PLANE_BYTE * std::size_t(i + k)),
          _mm256_or_si256(lit, alpha));
    }
  }
  for (; i < n; ++i) {
    const __m256i lit =
        _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(plane[i]), bits), bits);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(rgba + RGBA_PER_PLANE_BYTE * std::size_t(i)),
                        _mm256_or_si256(lit, alpha));
  }
}

__attribute__((target("avx2"))) void expand_plane_avx2(std::uint8_t *rgba) {
  if (WHOLE_BYTE_ROWS) return expand_bytes_avx2(bit_buffer, BIT_BUFFER_SIZE, rgba);
  for (int y = 0; y < V_HEIGHT; ++y, rgba += RGBA_ROW) {
    const std::uint8_t *row = bit_buffer + y * ROW_BYTES;
    expand_bytes_avx2(row, ROW_BYTES - 1, rgba);
    expand_last_byte(row[ROW_BYTES - 1], rgba + RGBA_PER_PLANE_BYTE * (ROW_BYTES - 1));
  }
}
#endif

} // namespace

void expand_to_rgba_portable(std::uint8_t *rgba) {
  if (WHOLE_BYTE_ROWS) {
    for (int i = 0; i < BIT_BUFFER_SIZE; ++i)
      std::memcpy(rgba + RGBA_PER_PLANE_BYTE * i, expansion_table[bit_buffer[i]].data(),
                  RGBA_PER_PLANE_BYTE);
    return;
  }
  for (int y = 0; y < V_HEIGHT; ++y, rgba += RGBA_ROW) {
    const std::uint8_t *row = bit_buffer + y * ROW_BYTES;
    for (int i = 0; i < ROW_BYTES - 1; ++i)
      std::memcpy(rgba + RGBA_PER_PLANE_BYTE * i, expansion_table[row[i]].data(),
                  RGBA_PER_PLANE_BYTE);
    expand_last_byte(row[ROW_BYTES - 1], rgba + RGBA_PER_PLANE_BYTE * (ROW_BYTES - 1));
  }
}

void expand_to_rgba(std::uint8_t *rgba) {
#if defined(__x86_64__)
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  if (has_avx2) return expand_plane_avx2(rgba);
#endif
  expand_to_rgba_portable(rgba);
}

void refresh_frame(std::uint8_t *rgba) {
  clear_bit_buffer();
  draw_scene();
  expand_to_rgba(rgba);
}
