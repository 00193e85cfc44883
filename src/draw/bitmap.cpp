#include "draw/bitmap.h"

#include "display/bit_buffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && !defined(QUORVANE_PORTABLE_IMAGES)
#include <immintrin.h>
#endif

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

inline unsigned image_byte(const std::uint8_t *row, std::ptrdiff_t k, bool reversed) {
  return reversed ? bit_reversal.bytes[row[k]] : row[k];
}

inline void write_bits(std::uint8_t &byte, unsigned bits, bool on) {
  byte = on ? std::uint8_t(byte | bits) : std::uint8_t(byte & ~bits);
}

// The middle plane bytes of rows rows: out[0 … count - 1] from image bytes in[0 … count] (shift
// as above, 1 … 7) or in[0 … count - 1] (shift 0), then the next row, ROW_BYTES and stride
// further on; every byte read and written is visible.
struct middle_bytes {
  std::uint8_t *out;
  const std::uint8_t *in;
  std::ptrdiff_t count, rows, stride;
  unsigned shift;
};

// Four bytes as one word, the first in the most significant byte: shifting the word moves bits
// from each byte into the one before, as the plane's order needs.
inline std::uint32_t load_word(const std::uint8_t *p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
inline void store_word(std::uint8_t *p, std::uint32_t v) {
  p[0] = std::uint8_t(v >> 24), p[1] = std::uint8_t(v >> 16), p[2] = std::uint8_t(v >> 8);
  p[3] = std::uint8_t(v);
}

// The plain loop, for both states and both bit orders so that the target's code stays small:
// the plane becomes (plane | bits) ^ (bits & clear), OR-ed in when clear is 0 and cleared when
// it is all ones. Images in the plane's bit order go four bytes a step.
void write_middle(const middle_bytes &m, bool on, bool reversed) {
  const unsigned shift = m.shift, clear = on ? 0 : 0xFF;
  const std::uint32_t clear_word = on ? 0 : 0xFFFFFFFF;
  for (std::ptrdiff_t row = 0; row < m.rows; ++row) {
    // Only rows that are drawn are addressed: their bytes exist, so the offsets do too.
    std::uint8_t *out = m.out + row * ROW_BYTES;
    const std::uint8_t *in = m.in + row * m.stride;
    std::ptrdiff_t i = 0;
    if (!reversed)
      for (; i + 4 <= m.count; i += 4) {
        std::uint32_t bits = load_word(in + i);
        if (shift != 0) bits = bits << shift | unsigned(in[i + 4]) >> (8 - shift);
        store_word(out + i, (load_word(out + i) | bits) ^ (bits & clear_word));
      }
    if (shift == 0) {
      for (; i < m.count; ++i) {
        const unsigned bits = image_byte(in, i, reversed);
        out[i] = std::uint8_t((out[i] | bits) ^ (bits & clear));
      }
      continue;
    }
    // Each image byte read once (in[count] too, the last plane byte's last bits), kept for the
    // next plane byte's first bits.
    for (unsigned current = image_byte(in, i, reversed); i < m.count; ++i) {
      const unsigned next = image_byte(in, i + 1, reversed);
      const unsigned bits = (current << shift | next >> (8 - shift)) & 0xFF;
      out[i] = std::uint8_t((out[i] | bits) ^ (bits & clear));
      current = next;
    }
  }
}
#if defined(__x86_64__) && !defined(QUORVANE_PORTABLE_IMAGES)
// With AVX2 (unless QUORVANE_PORTABLE_IMAGES asks for the plain loop, the target's, on the
// host), 32 plane bytes at a time: the two parts of a plane byte come from two loads a byte
// apart, each shifted in 16-bit lanes and masked to its byte, and X bitmaps' bytes are reversed
// by two nibble lookups (vpshufb). A count that is not a multiple of 32 ends with a vector that
// overlaps the one before: writing a byte twice from the same image bits sets it the same.
__attribute__((target("avx2"))) inline __m256i reversed_bytes(__m256i v) {
  const __m256i low = _mm256_setr_epi8(0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15, 0, 8,
                                       4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15);
  const __m256i high = _mm256_slli_epi16(low, 4); // the reversed low nibble, as a high nibble
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  return _mm256_or_si256(
      _mm256_shuffle_epi8(high, _mm256_and_si256(v, nibble)),
      _mm256_shuffle_epi8(low, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
}

// The plane bytes' image bits at in (the lambdas of a plain function would lack AVX2). An X
// bitmap's bytes are combined in their own order, each byte's first bits from in and its last
// from in + 1 (the mirror of the shifts), and reversed once.
template <bool Reversed>
__attribute__((target("avx2"))) inline __m256i
shifted_bytes(const std::uint8_t *in, const middle_bytes &m, __m128i left, __m128i right,
              __m256i keep_left, __m256i keep_right) {
  const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in));
  if (m.shift == 0) return Reversed ? reversed_bytes(bits) : bits;
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + 1));
  if (!Reversed)
    return _mm256_or_si256(_mm256_and_si256(_mm256_sll_epi16(bits, left), keep_left),
                           _mm256_and_si256(_mm256_srl_epi16(next, right), keep_right));
  // Reversing a byte turns a shift to the left into one to the right (and the keep masks come
  // reversed).
  return reversed_bytes(
      _mm256_or_si256(_mm256_and_si256(_mm256_srl_epi16(bits, left), keep_left),
                      _mm256_and_si256(_mm256_sll_epi16(next, right), keep_right)));
}

template <bool On>
__attribute__((target("avx2"))) inline __m256i combined(const std::uint8_t *out, __m256i bits) {
  const __m256i plane = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(out));
  return On ? _mm256_or_si256(plane, bits) : _mm256_andnot_si256(bits, plane);
}

template <bool On, bool Reversed>
__attribute__((target("avx2"))) void write_middle_avx2(const middle_bytes &m) {
  const __m128i left = _mm_cvtsi32_si128(int(m.shift));
  const __m128i right = _mm_cvtsi32_si128(int(8 - m.shift));
  const unsigned mask_left = Reversed ? 0xFFu >> m.shift : 0xFFu << m.shift & 0xFF;
  const unsigned mask_right = Reversed ? 0xFFu << (8 - m.shift) & 0xFF : 0xFFu >> (8 - m.shift);
  const __m256i keep_left = _mm256_set1_epi8(char(mask_left));
  const __m256i keep_right = _mm256_set1_epi8(char(mask_right));
  const std::ptrdiff_t end = m.count - 32;
  for (std::ptrdiff_t row = 0; row < m.rows; ++row) {
    std::uint8_t *out = m.out + row * ROW_BYTES;
    const std::uint8_t *in = m.in + row * m.stride;
    // The last vector's plane bytes are read before any store: read after the store of the
    // vector it overlaps, they would wait for it.
    const __m256i last = combined<On>(
        out + end, shifted_bytes<Reversed>(in + end, m, left, right, keep_left, keep_right));
    for (std::ptrdiff_t i = 0; i < end; i += 32)
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i),
                          combined<On>(out + i, shifted_bytes<Reversed>(in + i, m, left, right,
                                                                        keep_left, keep_right)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + end), last);
  }
}
#endif

// The middle bytes on the widest path the processor has.
void write_middle_bytes(const middle_bytes &m, bool on, bool reversed) {
#if defined(__x86_64__) && !defined(QUORVANE_PORTABLE_IMAGES)
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  if (has_avx2 && m.count >= 32) {
    if (on) return reversed ? write_middle_avx2<true, true>(m) : write_middle_avx2<true, false>(m);
    return reversed ? write_middle_avx2<false, true>(m) : write_middle_avx2<false, false>(m);
  }
#endif
  write_middle(m, on, reversed);
}
// Into Plane: bit_buffer, or (two planes) colour_buffer.
template <std::uint8_t *Plane>
void draw_bits(int x, int y, const std::uint8_t *bits, int w, int h, bool on, bool reversed) {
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

  // Past the clipping every index fits in an int or a pointer offset: visible columns and rows
  // are below w and h, plane columns on the display, and image bytes below 2^28.
  const std::ptrdiff_t stride = (std::ptrdiff_t(w) + 7) / 8; // bytes per image row
  const int byte_first = int(column_first / 8), byte_last = int(column_last / 8);
  // The plane columns and bytes the visible columns cover, and the image byte k of the first.
  const int plane_first = int(x + column_first), plane_last = int(x + column_last);
  const int first = plane_first / 8, last = plane_last / 8;
  const unsigned shift = unsigned(-std::int64_t(x) & 7);
  const int k_first = int((8 * first - std::int64_t(x) - shift) / 8); // exact: a multiple of 8
  const int k_last = k_first + (last - first);
  const unsigned head = 0xFFu >> (plane_first & 7), tail = 0xFFu << (7 - (plane_last & 7)) & 0xFF;
  const int rows = int(row_last - row_first) + 1;
  std::uint8_t *const out = Plane + int(y + row_first) * ROW_BYTES;
  const std::uint8_t *const in = bits + std::ptrdiff_t(row_first * stride);

  // Whole plane rows from whole image rows, one after another in both: one run of bytes. Not
  // where the rows end in padding: the image's bits past its last column are not the plane's.
  if (ROW_LAST_BYTE_MASK == 0xFF && shift == 0 && plane_first == 0 && plane_last == V_WIDTH - 1 &&
      stride == ROW_BYTES) {
    write_middle_bytes({out, in + k_first, rows * ROW_BYTES, 1, 0, 0}, on, reversed);
    return;
  }

  // The first and the last plane byte of each row. Of their image bytes k and k + 1 only the
  // visible ones are read (the others count as 0): which those are is the same on every row.
  const auto visible = [&](int k) { return k >= byte_first && k <= byte_last; };
  const bool first_has_k = visible(k_first), first_has_next = shift != 0 && visible(k_first + 1);
  const bool last_has_k = visible(k_last), last_has_next = shift != 0 && visible(k_last + 1);
  const auto edge_byte = [&](const std::uint8_t *row, int k, bool has_k, bool has_next) {
    unsigned value = has_k ? image_byte(row, k, reversed) << shift : 0;
    if (has_next) value |= image_byte(row, k + 1, reversed) >> (8 - shift);
    return value & 0xFF;
  };

  // Whole plane rows from image rows as long as them, at a shift: plane byte D of row j takes
  // image bytes k_first + (D - first) and the next, at the same distance in both, so all the
  // rows' bytes but the very first and the very last are one run, as at x a multiple of 8. In
  // that run the first byte of a row reads the last image byte of the row before (the bytes
  // between two drawn rows exist) and the last byte of a row the first of the next: their bits
  // outside head and tail are put back as they were afterwards.
  // Where the wide path is: the target's plain loop gains less from it than its code costs.
#if defined(__x86_64__) && !defined(QUORVANE_PORTABLE_IMAGES)
  if (first == 0 && last == ROW_BYTES - 1 && stride == ROW_BYTES && rows > 1) {
    // Only the bytes a mask cuts are kept; a whole first or last byte needs nothing put back.
    std::uint8_t kept_first[V_HEIGHT], kept_last[V_HEIGHT];
    const bool cut_first = head != 0xFF, cut_last = tail != 0xFF;
    kept_first[0] = out[first], kept_last[rows - 1] = out[(rows - 1) * ROW_BYTES + last];
    if (cut_first)
      for (int j = 1; j < rows; ++j) kept_first[j] = out[j * ROW_BYTES + first];
    if (cut_last)
      for (int j = 0; j < rows - 1; ++j) kept_last[j] = out[j * ROW_BYTES + last];
    write_middle_bytes({out + first + 1, in + k_first + 1, rows * ROW_BYTES - 2, 1, 0, shift}, on,
                       reversed);
    if (cut_first)
      for (int j = 1; j < rows; ++j) {
        std::uint8_t &byte = out[j * ROW_BYTES + first];
        byte = std::uint8_t((byte & head) | (kept_first[j] & ~head));
      }
    if (cut_last)
      for (int j = 0; j < rows - 1; ++j) {
        std::uint8_t &byte = out[j * ROW_BYTES + last];
        byte = std::uint8_t((byte & tail) | (kept_last[j] & ~tail));
      }
    // The two bytes the run left out, from their visible image bytes only.
    out[first] = kept_first[0];
    write_bits(out[first], edge_byte(in, k_first, first_has_k, first_has_next) & head, on);
    std::uint8_t *const bottom = out + (rows - 1) * ROW_BYTES;
    bottom[last] = kept_last[rows - 1];
    write_bits(bottom[last],
               edge_byte(in + (rows - 1) * stride, k_last, last_has_k, last_has_next) & tail, on);
    return;
  }
#endif

  for (int j = 0; j < rows; ++j) {
    const std::uint8_t *row = in + j * stride;
    std::uint8_t *plane = out + j * ROW_BYTES;
    const unsigned first_byte = edge_byte(row, k_first, first_has_k, first_has_next);
    if (first == last) {
      write_bits(plane[first], first_byte & head & tail, on);
      continue;
    }
    write_bits(plane[first], first_byte & head, on);
    write_bits(plane[last], edge_byte(row, k_last, last_has_k, last_has_next) & tail, on);
  }
  // The bytes between, every one of them whole.
  if (last - first > 1)
    write_middle_bytes({out + first + 1, in + k_first + 1, last - first - 1, rows, stride, shift},
                       on, reversed);
}

} // namespace

// Two planes: each plane's bit of the ink where the image has a 1 bit, the one-plane way (a 1
// bit of the ink lights the plane's pixel, a 0 bit darkens it).
void draw_bitmap(int x, int y, const std::uint8_t *bits, int w, int h, bool on) {
#if QUORVANE_PLANES == 2
  draw_bits<bit_buffer>(x, y, bits, w, h, ink_plane1(on) != 0, false);
  draw_bits<colour_buffer>(x, y, bits, w, h, ink_plane2(on) != 0, false);
#else
  draw_bits<bit_buffer>(x, y, bits, w, h, on, false);
#endif
}

void draw_xbm(int x, int y, const std::uint8_t *bits, int w, int h, bool on) {
#if QUORVANE_PLANES == 2
  draw_bits<bit_buffer>(x, y, bits, w, h, ink_plane1(on) != 0, true);
  draw_bits<colour_buffer>(x, y, bits, w, h, ink_plane2(on) != 0, true);
#else
  draw_bits<bit_buffer>(x, y, bits, w, h, on, true);
#endif
}
