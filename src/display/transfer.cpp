#include "display/transfer.h"

#include "display/bit_buffer.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && !defined(QUORVANE_PORTABLE_IMAGES)
#include <immintrin.h>
#define QUORVANE_TRANSFER_AVX2 1
#endif

// The innermost steps inline even where the compiler optimizes for size (-Os on the target),
// where a call per block or per byte would cost more than the work.
#if defined(__GNUC__)
#define QUORVANE_INLINE inline __attribute__((always_inline))
#else
#define QUORVANE_INLINE inline
#endif

namespace {

// The bits past the last column in each row's last byte (0 when V_WIDTH is a multiple of 8).
constexpr unsigned PADDING = 8u * ROW_BYTES - unsigned(V_WIDTH);

struct byte_table {
  std::uint8_t b[256];
};

constexpr byte_table make_reversed() {
  byte_table t{};
  for (unsigned v = 0; v < 256; ++v) {
    unsigned r = 0;
    for (unsigned bit = 0; bit < 8; ++bit) r |= ((v >> bit) & 1u) << (7 - bit);
    t.b[v] = std::uint8_t(r);
  }
  return t;
}

// Each byte with its bits in the other order.
constexpr byte_table reversed = make_reversed();

// A transfer in the terms the loops below work in. The panel's packed axis (u for rows, v for
// pages) is cut into groups g of eight pixels, one output byte each; the other axis (v for rows,
// u for pages) counts o. Along the plane, the packed axis runs either along the rows (x: every
// output byte is eight pixels of one plane row) or down the columns (y: an 8 × 8 block of the
// plane is transposed into eight output bytes).
struct plan {
  bool pages;       // memory order: each group's bytes together (pages), else each o's (rows)
  bool along_x;     // the packed axis runs along the plane's rows
  bool packed_down; // the packed index grows as the plane coordinate shrinks
  bool other_down;  // the other index grows as the plane coordinate shrinks
  bool msb_first;   // the smallest packed index in the most significant bit
  unsigned invert;  // 0, or 0xFF to store a lit pixel as 0
  int packed_size;  // the panel's pixels along the packed axis
  int other_size;   // and along the other
#if QUORVANE_PLANES == 2
  const std::uint8_t *source; // the plane read: bit_buffer or colour_buffer
#endif
};

// The plane a transfer of p reads (one plane: bit_buffer itself, the code as it always was).
#if QUORVANE_PLANES == 2
#define SOURCE_PLANE(p) ((p).source)
#else
#define SOURCE_PLANE(p) bit_buffer
#endif

plan make_plan(const panel_format &f) {
  const unsigned turns = unsigned(f.quarter_turns) & 3u; // modulo 4, also for negative values
  const bool pages = f.order == pages_lsb_top || f.order == pages_msb_top;
  // Turns 1 and 2 run u against its plane axis, turns 2 and 3 v.
  const bool u_down = turns == 1 || turns == 2, v_down = turns >= 2;
  plan p{};
  p.pages = pages;
  p.along_x = (turns % 2 == 0) != pages;
  p.packed_down = pages ? v_down : u_down;
  p.other_down = pages ? u_down : v_down;
  p.msb_first = f.order == rows_msb_first || f.order == pages_msb_top;
  p.invert = f.invert ? 0xFFu : 0u;
  p.packed_size = p.along_x ? V_WIDTH : V_HEIGHT;
  p.other_size = p.along_x ? V_HEIGHT : V_WIDTH;
#if QUORVANE_PLANES == 2
  p.source = bit_buffer;
#endif
  return p;
}

// The region once clipped and widened: groups g0 … g1, others o0 … o1, and where each of its
// bytes goes in the output.
struct region {
  int g0, g1, o0, o1;
  std::ptrdiff_t group_step, other_step; // output bytes from one group (other) to the next
};

#if QUORVANE_TRANSFER_AVX2
// With AVX2 (unless QUORVANE_PORTABLE_IMAGES asks for the portable loops, the target's, on the
// host), 32 output bytes at a time. The loops below hand over their longest runs and keep the
// rest.
bool has_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Each byte's bits in the other order: two nibble lookups.
__attribute__((target("avx2"))) inline __m256i reversed_bytes(__m256i v) {
  const __m256i low = _mm256_setr_epi8(0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15, 0, 8,
                                       4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15);
  const __m256i high = _mm256_slli_epi16(low, 4);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  return _mm256_or_si256(
      _mm256_shuffle_epi8(high, _mm256_and_si256(v, nibble)),
      _mm256_shuffle_epi8(low, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
}

// The 32 bytes ending at p (p[-31] … p[0]) in the other order: p[0] first.
__attribute__((target("avx2"))) inline __m256i backward(const std::uint8_t *p) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p - 31));
  const __m256i mirror = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15,
                                          14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, mirror), 0x4E);
}

// The run of row_run<Reverse, Straddle> with step +1 (Down false) or -1, 32 bytes at a time;
// returns the bytes done, a multiple of 32 (the caller does the rest). Going down with a
// straddle each byte also reads the one before it.
template <bool Reverse, bool Down, bool Straddle>
__attribute__((target("avx2"))) int row_run_avx2(std::uint8_t *out, const std::uint8_t *src, int n,
                                                 unsigned invert) {
  const __m256i flip = _mm256_set1_epi8(char(invert));
  const __m256i keep_low = _mm256_set1_epi8(char(0xFFu >> PADDING));
  const __m256i keep_high = _mm256_set1_epi8(char(0xFFu << (8 - PADDING) & 0xFFu));
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i v;
    if (!Down) {
      v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i));
    } else {
      v = backward(src - i);
      if (Straddle) {
        const __m256i before = backward(src - i - 1);
        v = _mm256_or_si256(
            _mm256_and_si256(_mm256_srli_epi16(v, int(PADDING)), keep_low),
            _mm256_and_si256(_mm256_slli_epi16(before, int(8 - PADDING)), keep_high));
      }
    }
    v = _mm256_xor_si256(v, flip);
    if (Reverse) v = reversed_bytes(v);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), v);
  }
  return i;
}

// Eight registers of 32 bytes as 64-bit lanes: byte column j's eight bytes (r[0]'s … r[7]'s)
// in a lane, r[0]'s in its low byte. Register q holds columns 2q, 2q + 1 (its low half) and
// 2q + 16, 2q + 17.
__attribute__((target("avx2"))) inline void interleaved(const __m256i r[8], __m256i s[8]) {
  __m256i p[8], q[8];
  for (int i = 0; i < 4; ++i) {
    p[2 * i] = _mm256_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
    p[2 * i + 1] = _mm256_unpackhi_epi8(r[2 * i], r[2 * i + 1]);
  }
  for (int h = 0; h < 2; ++h) { // rows 0 … 3, then 4 … 7
    q[4 * h + 0] = _mm256_unpacklo_epi16(p[4 * h + 0], p[4 * h + 2]);
    q[4 * h + 1] = _mm256_unpackhi_epi16(p[4 * h + 0], p[4 * h + 2]);
    q[4 * h + 2] = _mm256_unpacklo_epi16(p[4 * h + 1], p[4 * h + 3]);
    q[4 * h + 3] = _mm256_unpackhi_epi16(p[4 * h + 1], p[4 * h + 3]);
  }
  for (int i = 0; i < 4; ++i) {
    s[2 * i] = _mm256_unpacklo_epi32(q[i], q[i + 4]);
    s[2 * i + 1] = _mm256_unpackhi_epi32(q[i], q[i + 4]);
  }
}

// The bytes of eight plane rows (the first at src, each next step bytes on) in 32 byte
// columns from src on, as interleaved() lays them out.
__attribute__((target("avx2"))) inline void columns_of_rows(const std::uint8_t *src,
                                                            std::ptrdiff_t step, __m256i s[8]) {
  __m256i r[8];
  for (int i = 0; i < 8; ++i)
    r[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i * step));
  interleaved(r, s);
}

// Bits of a and b exchanged: a's bits under mask with b's Shift bits higher, in every byte.
template <int Shift>
__attribute__((target("avx2"))) inline void exchange(__m256i &a, __m256i &b, __m256i mask) {
  const __m256i t = _mm256_and_si256(_mm256_xor_si256(a, _mm256_srli_epi16(b, Shift)), mask);
  a = _mm256_xor_si256(a, t);
  b = _mm256_xor_si256(b, _mm256_slli_epi16(t, Shift));
}

// Eight plane rows (rows[0] … rows[7]), 32 bytes of each from column on, as 32 8 × 8
// bit blocks transposed side by side, inverted with flip: afterwards byte j of r[k] holds pixel
// k of the rows' byte j (k = 0 the most significant bit), row i in bit 7 - i. Three exchanges
// of 4 × 4, 2 × 2 and 1 × 1 sub-blocks between the registers, every byte at once.
__attribute__((target("avx2"))) inline void blocks_of_rows(const std::uint8_t *const rows[8],
                                                           int column, __m256i flip, __m256i r[8]) {
  for (int i = 0; i < 8; ++i)
    r[i] = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[i] + column)),
                            flip);
  const __m256i m4 = _mm256_set1_epi8(0x0F), m2 = _mm256_set1_epi8(0x33),
                m1 = _mm256_set1_epi8(0x55);
  for (int i = 0; i < 4; ++i) exchange<4>(r[i], r[i + 4], m4);
  for (int i : {0, 1, 4, 5}) exchange<2>(r[i], r[i + 2], m2);
  for (int i = 0; i < 8; i += 2) exchange<1>(r[i], r[i + 1], m1);
}

// Pages from plane byte columns: 32 whole columns at a time of a group's rows (rows[0], the
// output bits' most significant, … rows[7]) from column start on, its output at out (columns
// one after another, each eight bytes, going right) or ending at out + 8 (going left, the
// columns in the other order). Needs columns >= 32, and does them all; Down: the chunks end at
// column start and go left.
template <bool Down>
__attribute__((target("avx2"))) int page_blocks_avx2(std::uint8_t *out,
                                                     const std::uint8_t *const rows[8], int start,
                                                     int columns, unsigned invert) {
  // Going left, each 128-bit half's two columns and their pixels come in the other order.
  const __m256i mirror = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15,
                                          14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m256i flip = _mm256_set1_epi8(char(invert));
  // A count that is not a multiple of 32 ends with a chunk that overlaps the one before: its
  // bytes are written twice, the same both times.
  for (int chunk = 0; chunk < columns; chunk += 32) {
    const int done = std::min(chunk, columns - 32);
    __m256i r[8], s[8];
    blocks_of_rows(rows, Down ? start - done - 31 : start + done, flip, r);
    interleaved(r, s);
    for (int q = 0; q < 8; ++q) {
      // Going right, chunk column j is output columns j; going left, 31 - j.
      if (!Down) {
        std::uint8_t *at = out + 8 * (done + 2 * q);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(at), _mm256_castsi256_si128(s[q]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(at + 128), _mm256_extracti128_si256(s[q], 1));
      } else {
        const __m256i v = _mm256_shuffle_epi8(s[q], mirror);
        std::uint8_t *at = out + 8 * (done + 31 - 2 * q - 1);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(at), _mm256_castsi256_si128(v));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(at - 128), _mm256_extracti128_si256(v, 1));
      }
    }
  }
  return columns;
}

// Pages along the plane's rows: page g's byte for other o is plane byte g of a row, and 32
// pages at a time take their next eight bytes from eight rows. Writes rows / 8 × 8 bytes of
// each of the pages (page j at out + j * page_bytes, pages >= 32), the rows at src,
// src + row_step …; returns the pages done, all of them; page_step < 0: page j's bytes are at
// src - j.
template <bool Reverse>
__attribute__((target("avx2"))) int row_pages_avx2(std::uint8_t *out, std::ptrdiff_t page_bytes,
                                                   const std::uint8_t *src, std::ptrdiff_t row_step,
                                                   std::ptrdiff_t page_step, int pages, int n,
                                                   unsigned invert) {
  const __m256i flip = _mm256_set1_epi8(char(invert));
  for (int chunk = 0; chunk < pages; chunk += 32) {
    const int done = std::min(chunk, pages - 32); // the last chunk overlaps the one before
    const std::uint8_t *from = page_step > 0 ? src + done : src - done - 31;
    int i = 0;
    for (int next = 0; next < n && n >= 8; next += 8) {
      i = std::min(next, n - 8); // so does the last group of eight rows
      __m256i s[8];
      columns_of_rows(from + i * row_step, row_step, s);
      for (int r = 0; r < 8; ++r) {
        __m256i v = _mm256_xor_si256(s[r], flip);
        if (Reverse) v = reversed_bytes(v);
        // Lanes: chunk columns 2r, 2r + 1, 2r + 16, 2r + 17; going left chunk column j is
        // page done + 31 - j.
        const int columns[4] = {2 * r, 2 * r + 1, 2 * r + 16, 2 * r + 17};
        alignas(32) std::uint64_t lanes[4];
        _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), v);
        for (int k = 0; k < 4; ++k) {
          const int page = page_step > 0 ? done + columns[k] : done + 31 - columns[k];
          std::memcpy(out + page * page_bytes + i, &lanes[k], 8);
        }
      }
    }
    i = n >= 8 ? n : 0;
    // Pages shorter than eight bytes, a byte at a time.
    for (int page = done; page < done + 32; ++page) {
      const std::uint8_t *column = page_step > 0 ? src + page : src - page;
      for (int k = i; k < n; ++k) {
        const unsigned v = column[k * row_step] ^ invert;
        out[page * page_bytes + k] = Reverse ? reversed.b[v] : std::uint8_t(v);
      }
    }
  }
  return pages;
}
#endif

// --- Along the rows: each output byte is eight pixels of one plane row ---

// The plane row that other index o reads.
inline const std::uint8_t *plane_row(const plan &p, int o) {
  return SOURCE_PLANE(p) + std::ptrdiff_t(p.other_down ? V_HEIGHT - 1 - o : o) * ROW_BYTES;
}

// Where group g's byte sits in a plane row: the byte itself going right; going left, the byte
// that holds the group's rightmost pixel (the group reaches PADDING bits into the one before).
inline int row_index(const plan &p, int g) {
  return p.packed_down ? ROW_BYTES - 1 - g : g;
}

// Group g's eight pixels in the plane's bit order: the first packed pixel the most significant
// bit going right, the least significant going left. Pixels off the plane are 0.
inline unsigned row_bits(const plan &p, const std::uint8_t *at, int index) {
  if (!p.packed_down) return at[0];
  unsigned v = at[0];
  if (PADDING != 0 && index > 0) v |= unsigned(at[-1]) << 8;
  return (v >> PADDING) & 0xFFu;
}

// The invert mask of group g: only its pixels on the panel, in the plane's bit order.
inline unsigned group_invert(const plan &p, int g) {
  const int n = std::min(8, p.packed_size - 8 * g);
  const unsigned mask = p.packed_down ? (1u << n) - 1 : (0xFFu << (8 - n)) & 0xFFu;
  return p.invert & mask;
}

// Whether the plane's bit order is the reverse of the output's.
inline bool row_reversed(const plan &p) {
  return p.msb_first == p.packed_down;
}

// n bytes of whole groups, one output byte after another, the plane bytes at src, src + step …
// (and the byte before each when a leftward group straddles two).
template <bool Reverse, bool Straddle>
QUORVANE_INLINE std::uint8_t run_byte(const std::uint8_t *src, unsigned invert) {
  unsigned v = src[0];
  if (Straddle) v = ((unsigned(src[-1]) << 8 | v) >> PADDING) & 0xFFu;
  v ^= invert;
  return Reverse ? reversed.b[v] : std::uint8_t(v);
}

// Four bytes a turn, so that the loop's own steps count little on the target.
template <bool Reverse, bool Straddle>
void row_run(std::uint8_t *out, const std::uint8_t *src, std::ptrdiff_t step, int n,
             unsigned invert) {
  const std::ptrdiff_t step2 = 2 * step, step3 = 3 * step;
  for (; n >= 4; n -= 4, src += 4 * step, out += 4) {
    out[0] = run_byte<Reverse, Straddle>(src, invert);
    out[1] = run_byte<Reverse, Straddle>(src + step, invert);
    out[2] = run_byte<Reverse, Straddle>(src + step2, invert);
    out[3] = run_byte<Reverse, Straddle>(src + step3, invert);
  }
  for (; n > 0; --n, src += step) *out++ = run_byte<Reverse, Straddle>(src, invert);
}

template <bool Reverse>
void row_run(const plan &p, std::uint8_t *out, const std::uint8_t *src, std::ptrdiff_t step, int n,
             unsigned invert) {
  if (PADDING != 0 && p.packed_down)
    row_run<Reverse, true>(out, src, step, n, invert);
  else
    row_run<Reverse, false>(out, src, step, n, invert);
}

void run_of_bytes(const plan &p, std::uint8_t *out, const std::uint8_t *src, std::ptrdiff_t step,
                  int n, unsigned invert) {
#if QUORVANE_TRANSFER_AVX2
  if ((step == 1 || step == -1) && n >= 32 && has_avx2()) {
    const bool straddle = PADDING != 0 && p.packed_down;
    int done;
    if (step == 1)
      done = row_reversed(p) ? row_run_avx2<true, false, false>(out, src, n, invert)
                             : row_run_avx2<false, false, false>(out, src, n, invert);
    else if (straddle)
      done = row_reversed(p) ? row_run_avx2<true, true, true>(out, src, n, invert)
                             : row_run_avx2<false, true, true>(out, src, n, invert);
    else
      done = row_reversed(p) ? row_run_avx2<true, true, false>(out, src, n, invert)
                             : row_run_avx2<false, true, false>(out, src, n, invert);
    out += done, src += done * step, n -= done;
  }
#endif
  if (row_reversed(p))
    row_run<true>(p, out, src, step, n, invert);
  else
    row_run<false>(p, out, src, step, n, invert);
}

// One group's byte, with every check: for the last group, which may reach past the panel.
std::uint8_t edge_byte(const plan &p, const std::uint8_t *row, int g) {
  const int index = row_index(p, g);
  const unsigned v = row_bits(p, row + index, index) ^ group_invert(p, g);
  return row_reversed(p) ? reversed.b[v] : std::uint8_t(v);
}

void transfer_along_rows(const plan &p, const region &r, std::uint8_t *out) {
  // Groups whose eight pixels are all on the panel: every group but a last, partial one.
  const int whole_last = std::min(r.g1, p.packed_size / 8 - 1);
  const std::ptrdiff_t step = p.packed_down ? -1 : 1;
  if (!p.pages) {
    // Whole rows are one run in the plane and in the output (backward in both rows and bytes
    // at a half turn): the plane's padding bits are 0, and the row's last byte is made again
    // where inverting or a straddle at the plane's first byte needs it.
    if (r.g0 == 0 && r.g1 == ROW_BYTES - 1) {
      const int rows = r.o1 - r.o0 + 1;
      const std::uint8_t *src = plane_row(p, r.o0) + row_index(p, 0);
      const int n = rows * ROW_BYTES - (PADDING != 0 && p.packed_down ? 1 : 0);
      if (!p.invert && !row_reversed(p) && !p.packed_down)
        std::memcpy(out, src, std::size_t(n));
      else
        run_of_bytes(p, out, src, step, n, p.invert);
      if (PADDING != 0)
        for (int o = r.o0; o <= r.o1; ++o)
          out[std::ptrdiff_t(o - r.o0 + 1) * ROW_BYTES - 1] = edge_byte(p, plane_row(p, o), r.g1);
      return;
    }
    // Rows: each plane row's groups one after another, forward or backward along it.
    for (int o = r.o0; o <= r.o1; ++o) {
      const std::uint8_t *row = plane_row(p, o);
      std::uint8_t *line = out + std::ptrdiff_t(o - r.o0) * r.other_step;
      const int n = std::max(0, whole_last - r.g0 + 1);
      if (n > 0 && !p.invert && !row_reversed(p) && !p.packed_down) {
        std::memcpy(line, row + r.g0, std::size_t(n));
      } else if (n > 0) {
        run_of_bytes(p, line, row + row_index(p, r.g0), step, n, p.invert);
      }
      for (int g = r.g0 + n; g <= r.g1; ++g) line[g - r.g0] = edge_byte(p, row, g);
    }
    return;
  }
  // Pages: each group down (or up) the plane's rows, the same byte of each.
  const std::ptrdiff_t row_step = p.other_down ? -ROW_BYTES : ROW_BYTES;
  const int n = r.o1 - r.o0 + 1;
  int g = r.g0;
#if QUORVANE_TRANSFER_AVX2
  if (!(PADDING != 0 && p.packed_down) && whole_last - g + 1 >= 32 && has_avx2()) {
    const std::uint8_t *src = plane_row(p, r.o0) + row_index(p, g);
    const int pages = whole_last - g + 1;
    const std::ptrdiff_t page_step = p.packed_down ? -1 : 1;
    const int done = row_reversed(p) ? row_pages_avx2<true>(out, r.group_step, src, row_step,
                                                            page_step, pages, n, p.invert)
                                     : row_pages_avx2<false>(out, r.group_step, src, row_step,
                                                             page_step, pages, n, p.invert);
    g += done;
  }
#endif
  for (; g <= r.g1; ++g) {
    std::uint8_t *page = out + std::ptrdiff_t(g - r.g0) * r.group_step;
    const int index = row_index(p, g);
    const std::uint8_t *src = plane_row(p, r.o0) + index;
    if (g <= whole_last) {
      run_of_bytes(p, page, src, row_step, n, p.invert);
    } else {
      for (int i = 0; i < n; ++i, src += row_step) {
        const unsigned v = row_bits(p, src, index) ^ group_invert(p, g);
        page[i] = row_reversed(p) ? reversed.b[v] : std::uint8_t(v);
      }
    }
  }
}

// --- Down the columns: 8 × 8 blocks of the plane, transposed ---

// The 8 × 8 bit matrix of rows a (bytes 0 … 3, the first in the top byte) and b (bytes 4 … 7)
// transposed: afterwards byte k (same places) holds column k, the first row in its most
// significant bit. Three exchanges of 1 × 1, 2 × 2 and 4 × 4 sub-blocks.
QUORVANE_INLINE void transpose(std::uint32_t &a, std::uint32_t &b) {
  std::uint32_t t = (a ^ (a >> 7)) & 0x00AA00AAu;
  a = a ^ t ^ (t << 7);
  t = (b ^ (b >> 7)) & 0x00AA00AAu;
  b = b ^ t ^ (t << 7);
  t = (a ^ (a >> 14)) & 0x0000CCCCu;
  a = a ^ t ^ (t << 14);
  t = (b ^ (b >> 14)) & 0x0000CCCCu;
  b = b ^ t ^ (t << 14);
  t = (a & 0xF0F0F0F0u) | ((b >> 4) & 0x0F0F0F0Fu);
  b = ((a << 4) & 0xF0F0F0F0u) | (b & 0x0F0F0F0Fu);
  a = t;
}

// The plane rows one block reads: its first row (the output bits' most significant) and the
// direction of the next.
struct block_rows {
  int first, step; // step is +1 or -1
};

inline block_rows rows_of_group(const plan &p, int g) {
  // Packed index a is row packed_down ? H - 1 - a : a; the byte's first bit is a = 8g, or 8g + 7
  // when the least significant bit comes first.
  const int a = p.msb_first ? 8 * g : 8 * g + 7;
  const int first = p.packed_down ? V_HEIGHT - 1 - a : a;
  return {first, p.msb_first != p.packed_down ? 1 : -1};
}

#if QUORVANE_TRANSFER_AVX2
struct blank_rows {
  std::uint8_t dark[ROW_BYTES], lit[ROW_BYTES];
};

constexpr blank_rows make_blank_rows() {
  blank_rows b{};
  for (std::uint8_t &byte : b.lit) byte = 0xFF;
  return b;
}

constexpr blank_rows blank = make_blank_rows();

// Group g's eight plane rows for the wide loops, the output bits' most significant first. A row
// off the plane (only a last group reaches past it) is a blank row that reads as 0 once
// inverted: the panel's bits past its last row stay 0.
void group_rows(const plan &p, int g, const std::uint8_t *rows[8]) {
  const block_rows b = rows_of_group(p, g);
  for (int i = 0; i < 8; ++i) {
    const int y = b.first + i * b.step;
    rows[i] = y >= 0 && y < V_HEIGHT ? SOURCE_PLANE(p) + std::ptrdiff_t(y) * ROW_BYTES
                                     : (p.invert ? blank.lit : blank.dark);
  }
}
#endif

#if QUORVANE_TRANSFER_AVX2
// Rows at odd turns: output row o holds one byte of every group. Eight groups and 32 plane byte
// columns at a time: each group's 256 bytes from blocks_of_rows, then for each pixel k of a
// column the eight groups' bytes interleaved into one 8-byte run of an output row. Covers the
// columns first … last (at least 32) and groups r.g0 … last_group (at least 8); a count that is
// not a multiple of the chunk ends with a chunk that overlaps the one before.
__attribute__((target("avx2"))) void row_blocks_avx2(const plan &p, const region &r,
                                                     std::uint8_t *out, int first, int last,
                                                     int last_group) {
  const __m256i flip = _mm256_set1_epi8(char(p.invert));
  const int columns = last - first + 1, groups = last_group - r.g0 + 1;
  // From plane x to the next, the output moves a row on (going right) or back.
  const std::ptrdiff_t stride = p.other_down ? -r.other_step : r.other_step;
  for (int column_chunk = 0; column_chunk < columns; column_chunk += 32) {
    const int c = first + std::min(column_chunk, columns - 32);
    const int o = p.other_down ? V_WIDTH - 1 - 8 * c : 8 * c;
    for (int group_chunk = 0; group_chunk < groups; group_chunk += 8) {
      const int g = r.g0 + std::min(group_chunk, groups - 8);
      __m256i pixels[8][8]; // [pixel k of a byte][group]
      for (int i = 0; i < 8; ++i) {
        const std::uint8_t *rows[8];
        group_rows(p, g + i, rows);
        __m256i b[8];
        blocks_of_rows(rows, c, flip, b);
        for (int k = 0; k < 8; ++k) pixels[k][i] = b[k];
      }
      std::uint8_t *base = out + (g - r.g0) + std::ptrdiff_t(o - r.o0) * r.other_step;
      for (int k = 0; k < 8; ++k) {
        __m256i s[8];
        interleaved(pixels[k], s);
        // Lanes: columns 2q, 2q + 1, 2q + 16 and 2q + 17 of the chunk; column j's pixel k is
        // plane x = 8 (c + j) + k.
        for (int q = 0; q < 8; ++q) {
          const __m128i low = _mm256_castsi256_si128(s[q]),
                        high = _mm256_extracti128_si256(s[q], 1);
          std::uint8_t *at = base + std::ptrdiff_t(16 * q + k) * stride;
          _mm_storel_epi64(reinterpret_cast<__m128i *>(at), low);
          _mm_storeh_pd(reinterpret_cast<double *>(at + 8 * stride), _mm_castsi128_pd(low));
          _mm_storel_epi64(reinterpret_cast<__m128i *>(at + 128 * stride), high);
          _mm_storeh_pd(reinterpret_cast<double *>(at + 136 * stride), _mm_castsi128_pd(high));
        }
      }
    }
  }
}
#endif

// Four whole blocks at a time in 32-bit words (the Cortex-M's way, and the host's without AVX2):
// byte j of a word is byte j in memory, whatever the CPU's byte order.
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define QUORVANE_LITTLE_ENDIAN 1
#endif

QUORVANE_INLINE std::uint32_t load_word(const std::uint8_t *at) {
#if QUORVANE_LITTLE_ENDIAN
  std::uint32_t w;
  std::memcpy(&w, at, 4);
  return w;
#else
  return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
         std::uint32_t(at[3]) << 24;
#endif
}

// Word w's bytes to at … at + 3, the lowest first (Reverse: the highest first).
template <bool Reverse> QUORVANE_INLINE void store_word(std::uint8_t *at, std::uint32_t w) {
#if QUORVANE_LITTLE_ENDIAN
  if (Reverse) w = __builtin_bswap32(w);
  std::memcpy(at, &w, 4);
#else
  for (int i = 0; i < 4; ++i) at[Reverse ? 3 - i : i] = std::uint8_t(w >> 8 * i);
#endif
}

// Bits of a under Mask exchanged with b's Shift bits higher.
template <int Shift, std::uint32_t Mask>
QUORVANE_INLINE void exchange(std::uint32_t &a, std::uint32_t &b) {
  const std::uint32_t t = (a ^ (b >> Shift)) & Mask;
  a ^= t, b ^= t << Shift;
}

// Four blocks side by side: eight plane rows (at src, src + Step …) of four byte columns, in
// words, inverted, and each byte's 8 × 8 bit block transposed as blocks_of_rows does: byte j of
// r[k] holds pixel k of column j, row i in bit 7 - i. Written out step by step, without arrays
// or loops, so that the words stay in registers where the compiler optimizes for size.
struct quad {
  std::uint32_t r0, r1, r2, r3, r4, r5, r6, r7;
};

template <int Step>
QUORVANE_INLINE quad quad_of_rows(const std::uint8_t *src, std::uint32_t invert) {
  quad q;
  q.r0 = load_word(src), q.r1 = load_word(src + Step);
  q.r2 = load_word(src + 2 * Step), q.r3 = load_word(src + 3 * Step);
  q.r4 = load_word(src + 4 * Step), q.r5 = load_word(src + 5 * Step);
  q.r6 = load_word(src + 6 * Step), q.r7 = load_word(src + 7 * Step);
  q.r0 ^= invert, q.r1 ^= invert, q.r2 ^= invert, q.r3 ^= invert;
  q.r4 ^= invert, q.r5 ^= invert, q.r6 ^= invert, q.r7 ^= invert;
  exchange<4, 0x0F0F0F0Fu>(q.r0, q.r4), exchange<4, 0x0F0F0F0Fu>(q.r1, q.r5);
  exchange<4, 0x0F0F0F0Fu>(q.r2, q.r6), exchange<4, 0x0F0F0F0Fu>(q.r3, q.r7);
  exchange<2, 0x33333333u>(q.r0, q.r2), exchange<2, 0x33333333u>(q.r1, q.r3);
  exchange<2, 0x33333333u>(q.r4, q.r6), exchange<2, 0x33333333u>(q.r5, q.r7);
  exchange<1, 0x55555555u>(q.r0, q.r1), exchange<1, 0x55555555u>(q.r2, q.r3);
  exchange<1, 0x55555555u>(q.r4, q.r5), exchange<1, 0x55555555u>(q.r6, q.r7);
  return q;
}

// Words a0 … a3's bytes transposed: afterwards w0 holds byte 0 of each, a0's lowest, w1 byte 1 …
QUORVANE_INLINE void bytes_transposed(std::uint32_t a0, std::uint32_t a1, std::uint32_t a2,
                                      std::uint32_t a3, std::uint32_t &w0, std::uint32_t &w1,
                                      std::uint32_t &w2, std::uint32_t &w3) {
  const std::uint32_t b0 = (a0 & 0x00FF00FFu) | (a1 & 0x00FF00FFu) << 8;
  const std::uint32_t b1 = (a0 >> 8 & 0x00FF00FFu) | (a1 & 0xFF00FF00u);
  const std::uint32_t b2 = (a2 & 0x00FF00FFu) | (a3 & 0x00FF00FFu) << 8;
  const std::uint32_t b3 = (a2 >> 8 & 0x00FF00FFu) | (a3 & 0xFF00FF00u);
  w0 = (b0 & 0xFFFFu) | b2 << 16, w2 = b0 >> 16 | (b2 & 0xFFFF0000u);
  w1 = (b1 & 0xFFFFu) | b3 << 16, w3 = b1 >> 16 | (b3 & 0xFFFF0000u);
}

// Pages: a group's columns whole columns from src on (its first row, the next Step on), four at
// a time, the last four overlapping the ones before; column c's eight bytes at out + 8 c going
// right, or at out - 8 c and down from there going left (Left).
template <int Step, bool Left>
void page_quads(std::uint8_t *out, const std::uint8_t *src, int columns, std::uint32_t invert) {
  const int d = Left ? -8 : 8, first = Left ? -3 : 0, second = Left ? -7 : 4;
  for (int next = 0; next < columns; next += 4) {
    const int c = std::min(next, columns - 4);
    const quad q = quad_of_rows<Step>(src + c, invert);
    std::uint32_t l0, l1, l2, l3, h0, h1, h2, h3;
    bytes_transposed(q.r0, q.r1, q.r2, q.r3, l0, l1, l2, l3);
    bytes_transposed(q.r4, q.r5, q.r6, q.r7, h0, h1, h2, h3);
    std::uint8_t *at = out + d * c;
    store_word<Left>(at + first, l0), store_word<Left>(at + second, h0);
    store_word<Left>(at + d + first, l1), store_word<Left>(at + d + second, h1);
    store_word<Left>(at + 2 * d + first, l2), store_word<Left>(at + 2 * d + second, h2);
    store_word<Left>(at + 3 * d + first, l3), store_word<Left>(at + 3 * d + second, h3);
  }
}

// Byte Shift / 8 of each word, one a row: pixels 0 … 7 of a column.
QUORVANE_INLINE std::uint8_t *store_column(std::uint8_t *at, std::ptrdiff_t stride, const quad &q,
                                           int shift) {
  at[0] = std::uint8_t(q.r0 >> shift), at[stride] = std::uint8_t(q.r1 >> shift);
  at += 2 * stride;
  at[0] = std::uint8_t(q.r2 >> shift), at[stride] = std::uint8_t(q.r3 >> shift);
  at += 2 * stride;
  at[0] = std::uint8_t(q.r4 >> shift), at[stride] = std::uint8_t(q.r5 >> shift);
  at += 2 * stride;
  at[0] = std::uint8_t(q.r6 >> shift), at[stride] = std::uint8_t(q.r7 >> shift);
  return at + 2 * stride;
}

// Rows: a group's columns whole columns from src on, four at a time as page_quads; column c's
// pixel k at out + (8 c + k) stride, each in its own output row.
template <int Step>
void row_quads(std::uint8_t *out, std::ptrdiff_t stride, const std::uint8_t *src, int columns,
               std::uint32_t invert) {
  for (int next = 0; next < columns; next += 4) {
    const int c = std::min(next, columns - 4);
    const quad q = quad_of_rows<Step>(src + c, invert);
    std::uint8_t *at = out + 8 * c * stride;
    at = store_column(at, stride, q, 0);
    at = store_column(at, stride, q, 8);
    at = store_column(at, stride, q, 16);
    store_column(at, stride, q, 24);
  }
}

// The plane x that other index o reads.
inline int column_x(const plan &p, int o) {
  return p.other_down ? V_WIDTH - 1 - o : o;
}

// Block (g, plane byte column) with every check: rows off the plane read as dark (and stay 0
// inverted), and only the columns of others o0 … o1 are written, at out + (o - o0) * stride.
void edge_block(const plan &p, const region &r, int g, int column, std::uint8_t *out,
                std::ptrdiff_t stride) {
  const block_rows rows = rows_of_group(p, g);
  std::uint32_t bytes[8];
  for (int i = 0; i < 8; ++i) {
    const int y = rows.first + i * rows.step;
    bytes[i] = y >= 0 && y < V_HEIGHT
                   ? (SOURCE_PLANE(p)[std::ptrdiff_t(y) * ROW_BYTES + column] ^ p.invert) & 0xFFu
                   : 0u;
  }
  std::uint32_t a = bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
  std::uint32_t b = bytes[4] << 24 | bytes[5] << 16 | bytes[6] << 8 | bytes[7];
  transpose(a, b);
  const int o_first = p.other_down ? V_WIDTH - 1 - 8 * column : 8 * column;
  if (8 * column + 7 < V_WIDTH && o_first >= r.o0 && o_first <= r.o1 &&
      o_first + (p.other_down ? -7 : 7) >= r.o0 && o_first + (p.other_down ? -7 : 7) <= r.o1) {
    // All eight columns on the panel and in the region, the common case of a last group.
    std::uint8_t *at = out + std::ptrdiff_t(o_first - r.o0) * stride;
    const std::ptrdiff_t step = p.other_down ? -stride : stride;
    for (int k = 0; k < 8; ++k) at[k * step] = std::uint8_t((k < 4 ? a : b) >> (24 - 8 * (k % 4)));
    return;
  }
  for (int k = 0; k < 8; ++k) {
    const int x = 8 * column + k;
    if (x >= V_WIDTH) break;
    const int o = p.other_down ? V_WIDTH - 1 - x : x;
    if (o < r.o0 || o > r.o1) continue;
    const std::uint32_t word = k < 4 ? a : b;
    out[std::ptrdiff_t(o - r.o0) * stride] = std::uint8_t(word >> (24 - 8 * (k % 4)));
  }
}

void transfer_down_columns(const plan &p, const region &r, std::uint8_t *out) {
  // The plane byte columns the others cover, and those of them wholly inside the region.
  const int x_first = std::min(column_x(p, r.o0), column_x(p, r.o1));
  const int x_last = std::max(column_x(p, r.o0), column_x(p, r.o1));
  const int c_first = x_first / 8, c_last = x_last / 8;
  const int whole_first = (x_first + 7) / 8, whole_last = (x_last + 1) / 8 - 1;
  // Whole groups: all eight rows on the plane (only a last group can reach past it).
  const int whole_groups_last = std::min(r.g1, p.packed_size / 8 - 1);
  const std::uint32_t invert = p.invert * 0x01010101u;
  // The output of a whole column's block starts at its lowest other: x = 8c going right,
  // x = 8c + 7 going left, where its columns' bytes come in the other order.
  const std::ptrdiff_t stride = p.other_down ? -r.other_step : r.other_step;
  const auto block_out = [&](int g, int column) {
    const int o = p.other_down ? V_WIDTH - 1 - 8 * column : 8 * column;
    return out + std::ptrdiff_t(g - r.g0) * r.group_step + std::ptrdiff_t(o - r.o0) * r.other_step;
  };
  const auto edge_out = [&](int g) { return out + std::ptrdiff_t(g - r.g0) * r.group_step; };
  if (p.pages) {
    // Pages: along each group, the plane's byte columns one after another.
    for (int g = r.g0; g <= r.g1; ++g) {
      const int count = whole_last - whole_first + 1;
      bool wide = false; // the wide loop, which takes a last group reaching past the plane too
#if QUORVANE_TRANSFER_AVX2
      wide = count >= 32 && has_avx2();
#endif
      if ((g > whole_groups_last && !wide) || whole_first > whole_last) {
        for (int c = c_first; c <= c_last; ++c) edge_block(p, r, g, c, edge_out(g), r.other_step);
        continue;
      }
      for (int c = c_first; c < whole_first; ++c) edge_block(p, r, g, c, edge_out(g), r.other_step);
      for (int c = whole_last + 1; c <= c_last; ++c)
        edge_block(p, r, g, c, edge_out(g), r.other_step);
#if QUORVANE_TRANSFER_AVX2
      if (wide) {
        // Going left, the run starts at the rightmost whole column.
        const int start = p.other_down ? whole_last : whole_first;
        const std::uint8_t *rows[8];
        group_rows(p, g, rows);
        if (p.other_down)
          page_blocks_avx2<true>(block_out(g, start) - 7, rows, start, count, p.invert);
        else
          page_blocks_avx2<false>(block_out(g, start), rows, start, count, p.invert);
        continue;
      }
#endif
      if (count < 4) { // a block at a time
        for (int c = whole_first; c <= whole_last; ++c)
          edge_block(p, r, g, c, edge_out(g), r.other_step);
        continue;
      }
      // Left to right from the leftmost whole column, whichever way the output goes.
      const block_rows rows = rows_of_group(p, g);
      const std::uint8_t *src =
          SOURCE_PLANE(p) + std::ptrdiff_t(rows.first) * ROW_BYTES + whole_first;
      std::uint8_t *at = block_out(g, whole_first);
      if (rows.step > 0 && !p.other_down)
        page_quads<ROW_BYTES, false>(at, src, count, invert);
      else if (rows.step > 0)
        page_quads<ROW_BYTES, true>(at, src, count, invert);
      else if (!p.other_down)
        page_quads<-ROW_BYTES, false>(at, src, count, invert);
      else
        page_quads<-ROW_BYTES, true>(at, src, count, invert);
    }
    return;
  }
  // Rows: down each plane byte column, its groups one after another.
  // The last group whose whole columns are written already (none yet).
  int written = r.g0 - 1;
#if QUORVANE_TRANSFER_AVX2
  // The wide loop takes a last group reaching past the plane as well.
  if (written < r.g0 && r.g1 - r.g0 + 1 >= 8 && whole_last - whole_first + 1 >= 32 && has_avx2()) {
    row_blocks_avx2(p, r, out, whole_first, whole_last, r.g1);
    written = r.g1;
  }
#endif
  if (written < r.g0 && whole_last - whole_first + 1 >= 4) {
    for (int g = r.g0; g <= whole_groups_last; ++g) {
      const block_rows rows = rows_of_group(p, g);
      const std::uint8_t *src =
          SOURCE_PLANE(p) + std::ptrdiff_t(rows.first) * ROW_BYTES + whole_first;
      if (rows.step > 0)
        row_quads<ROW_BYTES>(block_out(g, whole_first), stride, src, whole_last - whole_first + 1,
                             invert);
      else
        row_quads<-ROW_BYTES>(block_out(g, whole_first), stride, src, whole_last - whole_first + 1,
                              invert);
    }
    written = whole_groups_last;
  }
  for (int c = c_first; c <= c_last; ++c) {
    const bool whole = c >= whole_first && c <= whole_last;
    if (whole && written >= r.g0) {
      for (int g = written + 1; g <= r.g1; ++g) edge_block(p, r, g, c, edge_out(g), r.other_step);
      continue;
    }
    // Fewer than four whole columns: a block at a time.
    for (int g = r.g0; g <= r.g1; ++g) edge_block(p, r, g, c, edge_out(g), r.other_step);
  }
}

} // namespace

int panel_width(const panel_format &f) {
  return f.quarter_turns % 2 == 0 ? V_WIDTH : V_HEIGHT;
}

int panel_height(const panel_format &f) {
  return f.quarter_turns % 2 == 0 ? V_HEIGHT : V_WIDTH;
}

std::size_t panel_bytes(const panel_format &f) {
  const plan p = make_plan(f);
  return std::size_t((p.packed_size + 7) / 8) * std::size_t(p.other_size);
}

namespace {

std::size_t transfer(const plan &p, std::uint8_t *out, std::size_t capacity, int x, int y, int w,
                     int h) {
  if (w <= 0 || h <= 0) return 0;
  // The region's ends in 64 bits, clipped to the panel: no int region overflows.
  const std::int64_t u_size = p.pages ? p.other_size : p.packed_size;
  const std::int64_t v_size = p.pages ? p.packed_size : p.other_size;
  const std::int64_t u0 = std::max<std::int64_t>(x, 0);
  const std::int64_t u1 = std::min<std::int64_t>(std::int64_t(x) + w - 1, u_size - 1);
  const std::int64_t v0 = std::max<std::int64_t>(y, 0);
  const std::int64_t v1 = std::min<std::int64_t>(std::int64_t(y) + h - 1, v_size - 1);
  if (u0 > u1 || v0 > v1) return 0;
  // Past the clipping every end is on the panel, so fits in an int.
  const int a0 = int(p.pages ? v0 : u0), a1 = int(p.pages ? v1 : u1);
  const int o0 = int(p.pages ? u0 : v0), o1 = int(p.pages ? u1 : v1);
  region r{a0 / 8, a1 / 8, o0, o1, 0, 0};
  const std::ptrdiff_t groups = r.g1 - r.g0 + 1, others = r.o1 - r.o0 + 1;
  if (p.pages)
    r.group_step = others, r.other_step = 1;
  else
    r.group_step = 1, r.other_step = groups;
  const std::size_t bytes = std::size_t(groups) * std::size_t(others);
  if (capacity < bytes) return 0;
  if (p.along_x)
    transfer_along_rows(p, r, out);
  else
    transfer_down_columns(p, r, out);
  return bytes;
}

} // namespace

std::size_t transfer_region(std::uint8_t *out, std::size_t capacity, const panel_format &f, int x,
                            int y, int w, int h) {
  return transfer(make_plan(f), out, capacity, x, y, w, h);
}

#if QUORVANE_PLANES == 2
std::size_t transfer_colour_region(std::uint8_t *out, std::size_t capacity, const panel_format &f,
                                   int x, int y, int w, int h) {
  plan p = make_plan(f);
  p.source = colour_buffer;
  return transfer(p, out, capacity, x, y, w, h);
}

std::size_t transfer_colour_plane(std::uint8_t *out, std::size_t capacity, const panel_format &f) {
  return transfer_colour_region(out, capacity, f, 0, 0, panel_width(f), panel_height(f));
}
#endif

std::size_t transfer_plane(std::uint8_t *out, std::size_t capacity, const panel_format &f) {
  return transfer_region(out, capacity, f, 0, 0, panel_width(f), panel_height(f));
}
