#include "display/region.h"

#include <cstring>

namespace {

// The bits of a row's last byte that are pixels: all of them when V_WIDTH is a multiple of 8.
constexpr std::uint8_t LAST_BYTE_PIXELS = std::uint8_t(0xFF00u >> ((V_WIDTH - 1) % 8 + 1));
constexpr bool HAS_PADDING = V_WIDTH % 8 != 0;

// Looking for the first or last row that differs, stretches of whole rows, about 1 KB, are
// passed over by memcmp (the C library's fastest compare) while they are equal, then blocks of
// BLOCK bytes, before single words find the byte that differs: one call costs little next to a
// kilobyte.
constexpr int SKIP_BYTES = ROW_BYTES * (ROW_BYTES >= 1024 ? 1 : 1024 / ROW_BYTES);

// Bytes compared at once in the last stretch.
constexpr int BLOCK = 64;

// Whether the BLOCK bytes at a and at b differ: the words' differences gathered without a
// branch, which the compiler keeps in vector registers.
bool block_differs(const std::uint8_t *a, const std::uint8_t *b) {
  std::uint64_t difference = 0;
  for (int k = 0; k < BLOCK; k += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + k, sizeof x);
    std::memcpy(&y, b + k, sizeof y);
    difference |= x ^ y;
  }
  return difference != 0;
}

// The bits that differ between the 8 bytes at a and at b, the byte at the lowest address in the
// lowest bits whatever the byte order.
std::uint64_t difference64(const std::uint8_t *a, const std::uint8_t *b) {
  std::uint64_t x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return __builtin_bswap64(x ^ y);
#else
  return x ^ y;
#endif
}

// The first and the last byte (0 … 7) of a difference that is not 0.
int first_byte(std::uint64_t difference) {
  return __builtin_ctzll(difference) / 8;
}
int last_byte(std::uint64_t difference) {
  return (63 - __builtin_clzll(difference)) / 8;
}

// The first index in [from, to) at which a and b differ, or to. A word at a time; the last word
// ends at to and may overlap bytes already found equal, so no byte is compared by itself unless
// the range is shorter than a word.
int first_difference(const std::uint8_t *a, const std::uint8_t *b, int from, int to) {
  if (to - from < 8) {
    while (from < to && a[from] == b[from]) ++from;
    return from;
  }
  for (int i = from; to - i > 8; i += 8)
    if (const std::uint64_t d = difference64(a + i, b + i)) return i + first_byte(d);
  const std::uint64_t d = difference64(a + to - 8, b + to - 8);
  return d ? to - 8 + first_byte(d) : to;
}

// The last index in [from, to) at which a and b differ, or from - 1: the same from the end.
int last_difference(const std::uint8_t *a, const std::uint8_t *b, int from, int to) {
  if (to - from < 8) {
    while (to > from && a[to - 1] == b[to - 1]) --to;
    return to - 1;
  }
  for (int i = to; i - from > 8; i -= 8)
    if (const std::uint64_t d = difference64(a + i - 8, b + i - 8)) return i - 8 + last_byte(d);
  const std::uint64_t d = difference64(a + from, b + from);
  return d ? from + last_byte(d) : from - 1;
}

// Whether the byte at index i of the planes differs only in padding bits.
bool only_padding_differs(const std::uint8_t *a, const std::uint8_t *b, int i) {
  return HAS_PADDING && i % ROW_BYTES == ROW_BYTES - 1 && ((a[i] ^ b[i]) & LAST_BYTE_PIXELS) == 0;
}

// The first row in which a pixel differs, or -1.
int top_row(const std::uint8_t *a, const std::uint8_t *b) {
  for (int from = 0;;) {
    while (BIT_BUFFER_SIZE - from >= SKIP_BYTES && std::memcmp(a + from, b + from, SKIP_BYTES) == 0)
      from += SKIP_BYTES;
    while (BIT_BUFFER_SIZE - from >= BLOCK && !block_differs(a + from, b + from)) from += BLOCK;
    const int i = first_difference(a, b, from, BIT_BUFFER_SIZE);
    if (i == BIT_BUFFER_SIZE) return -1;
    if (!only_padding_differs(a, b, i)) return i / ROW_BYTES;
    from = i + 1; // the next row's first byte: nothing of this row differed before i
  }
}

// The last row in which a pixel differs, given that row top has one.
int bottom_row(const std::uint8_t *a, const std::uint8_t *b, int top) {
  const int from = top * ROW_BYTES;
  for (int to = BIT_BUFFER_SIZE;;) {
    while (to - from >= SKIP_BYTES &&
           std::memcmp(a + to - SKIP_BYTES, b + to - SKIP_BYTES, SKIP_BYTES) == 0)
      to -= SKIP_BYTES;
    while (to - from >= BLOCK && !block_differs(a + to - BLOCK, b + to - BLOCK)) to -= BLOCK;
    const int i = last_difference(a, b, from, to);
    if (!only_padding_differs(a, b, i)) return i / ROW_BYTES;
    to = i; // the bytes of the same row before its padding may still differ
  }
}

// Widens [*left, *right] (byte columns) to the bytes of one row at a and b that differ, looking
// only at the bytes outside it: once one row has spanned the whole width the others cost
// nothing.
void widen_to_row(const std::uint8_t *a, const std::uint8_t *b, int *left, int *right) {
  const bool last_differs = ((a[ROW_BYTES - 1] ^ b[ROW_BYTES - 1]) & LAST_BYTE_PIXELS) != 0;
  // The last byte is compared apart, through its mask; the bytes before it whole.
  const int whole = ROW_BYTES - 1;
  if (*left > 0) {
    const int end = *left < whole ? *left : whole;
    const int i = first_difference(a, b, 0, end);
    if (i < end)
      *left = i;
    else if (last_differs && *left > whole)
      *left = whole;
  }
  if (*right < whole) {
    if (last_differs)
      *right = whole;
    else
      *right = last_difference(a, b, *right + 1, whole); // *right when none differs
  }
}

} // namespace

bool changed_region(const std::uint8_t *before, const std::uint8_t *after, region *out) {
  const int top = top_row(before, after);
  if (top < 0) return false;
  const int bottom = bottom_row(before, after, top);
  int left = ROW_BYTES, right = -1;
  for (int row = top; row <= bottom; ++row) {
    const int start = row * ROW_BYTES;
    widen_to_row(before + start, after + start, &left, &right);
    if (left == 0 && right == ROW_BYTES - 1) break;
  }
  const int x = left * 8;
  const int x_last = right * 8 + 7 < V_WIDTH - 1 ? right * 8 + 7 : V_WIDTH - 1;
  *out = region{x, top, x_last - x + 1, bottom - top + 1};
  return true;
}
