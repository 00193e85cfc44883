#include "display/span.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Masks of the pixels of a byte from bit position first on, and up to bit position last.
inline std::uint8_t mask_from(unsigned first) {
  return std::uint8_t(0xFFu >> (first & 7));
}
inline std::uint8_t mask_to(unsigned last) {
  return std::uint8_t(0xFFu << (7 - (last & 7)));
}

inline void write_masked(std::uint8_t &byte, std::uint8_t mask, bool on) {
  byte = on ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
}

// n bytes from p on set to value, n at most a row: two to four stores of eight bytes (or of four,
// two, one) that overlap in the middle, and before them 32 bytes at a time. Written out rather
// than as memset, whose call costs more than these stores for a row's few dozen bytes, and with
// no byte loop, which a compiler would turn back into that call.
inline void fill_bytes(std::uint8_t *p, std::size_t n, std::uint8_t value) {
  const std::uint64_t eight = value * std::uint64_t(0x0101010101010101);
  const std::uint32_t four = std::uint32_t(eight);
  const std::uint16_t two = std::uint16_t(eight);
  for (; n > 32; n -= 32, p += 32) {
    std::memcpy(p, &eight, 8), std::memcpy(p + 8, &eight, 8);
    std::memcpy(p + 16, &eight, 8), std::memcpy(p + 24, &eight, 8);
  }
  if (n >= 16) {
    std::memcpy(p, &eight, 8), std::memcpy(p + 8, &eight, 8);
    std::memcpy(p + n - 16, &eight, 8), std::memcpy(p + n - 8, &eight, 8);
  } else if (n >= 8) {
    std::memcpy(p, &eight, 8), std::memcpy(p + n - 8, &eight, 8);
  } else if (n >= 4) {
    std::memcpy(p, &four, 4), std::memcpy(p + n - 4, &four, 4);
  } else if (n >= 2) {
    std::memcpy(p, &two, 2), std::memcpy(p + n - 2, &two, 2);
  } else if (n == 1) {
    *p = value;
  }
}

// The span first … last of one row (both ends on the display), a byte at a time: a masked first
// byte, whole middle bytes, a masked last byte. The way of 32-bit machines, where each of these
// is an instruction or two.
[[maybe_unused]] inline void write_span_bytes(std::uint8_t *row, unsigned first, unsigned last,
                                              bool on) {
  const unsigned first_byte = first / 8, last_byte = last / 8;
  if (first_byte == last_byte) {
    write_masked(row[first_byte], mask_from(first) & mask_to(last), on);
    return;
  }
  write_masked(row[first_byte], mask_from(first), on);
  fill_bytes(row + first_byte + 1, last_byte - first_byte - 1, on ? 0xFF : 0);
  write_masked(row[last_byte], mask_to(last), on);
}

// On 64-bit machines a span is written eight bytes at a time, words read and written at any
// byte: a masked word over its first byte, one over its last and whole words between, so that
// its cost hardly depends on its length and hardly a branch depends on its byte count (such
// branches follow no pattern from one row of a shape to the next and cost more than the
// stores). A span within eight bytes is one masked word; within a byte, the byte.
constexpr bool SPAN_WORDS = UINTPTR_MAX > 0xFFFFFFFFu && ROW_BYTES >= 8;
constexpr std::uint64_t ALL_PIXELS = ~std::uint64_t(0);

inline std::uint64_t load_word(const std::uint8_t *p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
inline void store_word(std::uint8_t *p, std::uint64_t word) {
  std::memcpy(p, &word, sizeof word);
}

// The mask of pixels first … last of a word read from memory (0 <= first <= last < 64). Its
// bytes hold the pixels leftmost first, the order of a big-endian word; the byte loop is a byte
// swap, or nothing, to the compiler.
inline std::uint64_t window_mask(unsigned first, unsigned last) {
  const std::uint64_t pixels = (ALL_PIXELS >> first) & (ALL_PIXELS << (63 - last));
  std::uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = std::uint8_t(pixels >> (56 - 8 * i));
  return load_word(bytes);
}

inline std::uint64_t written(std::uint64_t word, std::uint64_t mask, bool on) {
  return on ? word | mask : word & ~mask;
}

[[maybe_unused]] __attribute__((always_inline)) inline void
write_span_words(std::uint8_t *row, unsigned first, unsigned last, bool on) {
  const unsigned first_byte = first / 8, last_byte = last / 8;
  if (first_byte == last_byte) { // an outline's run of a pixel or a few
    write_masked(row[first_byte], mask_from(first) & mask_to(last), on);
    return;
  }
  if (last_byte - first_byte < 8) { // one word, moved left to stay in the row
    const unsigned at = std::min(first_byte, unsigned(ROW_BYTES - 8));
    std::uint8_t *word = row + at;
    store_word(word, written(load_word(word), window_mask(first - 8 * at, last - 8 * at), on));
    return;
  }
  // Both end words are read before either is written: the bytes they share lie wholly in the
  // span, which each sets alike. So do the bytes the whole words between share with them. The
  // last whole word ends where the tail's begins, so that a word read next from the tail's
  // place (the same span drawn again) is one the processor still holds whole.
  std::uint8_t *head = row + first_byte, *tail = row + last_byte - 7;
  const std::uint64_t head_word = load_word(head), tail_word = load_word(tail);
  store_word(head, written(head_word, window_mask(first % 8, 63), on));
  store_word(tail, written(tail_word, window_mask(0, 56 + last % 8), on));
  if (tail - head > 8) {
    const std::uint64_t whole = on ? ALL_PIXELS : 0;
    std::uint8_t *const last_whole = tail - 8;
    // A handful of words at most: a vector loop's set-up would cost more than it saves.
#if defined(__clang__)
#pragma clang loop vectorize(disable) interleave(disable)
#endif
    for (std::uint8_t *word = head + 8; word < last_whole; word += 8) store_word(word, whole);
    store_word(last_whole, whole);
  }
}

__attribute__((always_inline)) inline void write_span(std::uint8_t *row, unsigned first,
                                                      unsigned last, bool on) {
  if constexpr (SPAN_WORDS)
    write_span_words(row, first, last, on);
  else
    write_span_bytes(row, first, last, on);
}

// The pixels of mask in rows bytes one below the other from p on: the same byte of each row. The
// loop is written once for lighting and once for darkening, so that neither picks between the
// two bytes on every row. On 64-bit machines four rows a turn, each at its own offset from one
// pointer (a row then costs a fraction of a cycle); 32-bit ones keep the plain loop, whose
// copies would cost flash.
// Each row's byte is found from the first as p[n ROW_BYTES], so that no pointer past the plane
// is ever formed.
template <typename Write> inline void write_column_rows(std::uint8_t *p, int rows, Write write) {
  int n = 0;
  if constexpr (SPAN_WORDS)
    for (; n + 4 <= rows; n += 4)
      write(p[n * ROW_BYTES]), write(p[(n + 1) * ROW_BYTES]), write(p[(n + 2) * ROW_BYTES]),
          write(p[(n + 3) * ROW_BYTES]);
  for (; n < rows; ++n) write(p[n * ROW_BYTES]);
}

// Out of line: one copy for columns and for blocks within a byte.
__attribute__((noinline)) void write_column_bytes(std::uint8_t *p, std::uint8_t mask, int rows,
                                                  bool on) {
  if (on) {
    write_column_rows(p, rows, [mask](std::uint8_t &byte) { byte = std::uint8_t(byte | mask); });
  } else {
    const std::uint8_t keep = std::uint8_t(~mask);
    write_column_rows(p, rows, [keep](std::uint8_t &byte) { byte = std::uint8_t(byte & keep); });
  }
}

// Two planes: every writer writes each plane's bit of the ink, the one-plane way (on for a 1
// bit, off for a 0), so a span costs two spans and a whole block two memsets.
#if QUORVANE_PLANES == 2
// A clipped block: rows rows from row on, columns first … last (on the display): as the
// one-plane fill_block below.
__attribute__((always_inline)) inline void write_block(std::uint8_t *row, int rows, unsigned first,
                                                       unsigned last, bool on) {
  if (first == 0 && last == V_WIDTH - 1) { // whole rows lie one after another in the plane
    std::memset(row, on ? 0xFF : 0, std::size_t(rows) * ROW_BYTES);
    // Where the rows end in padding, it goes back to 0 (a constant test: no code at 8k wide).
    if (ROW_LAST_BYTE_MASK != 0xFF && on)
      for (int n = 1; n <= rows; ++n) row[n * ROW_BYTES - 1] = ROW_LAST_BYTE_MASK;
  } else if (first / 8 == last / 8) { // one byte's mask on every row
    write_column_bytes(row + first / 8, mask_from(first) & mask_to(last), rows, on);
  } else {
    for (int n = 0; n < rows; ++n, row += ROW_BYTES) write_span(row, first, last, on);
  }
}

inline bool plane1_on(bool on) {
  return ink_plane1(on) != 0;
}
inline bool plane2_on(bool on) {
  return ink_plane2(on) != 0;
}
__attribute__((always_inline)) inline void write_span_planes(int offset, unsigned first,
                                                             unsigned last, bool on) {
  write_span(bit_buffer + offset, first, last, plane1_on(on));
  write_span(colour_buffer + offset, first, last, plane2_on(on));
}
#endif

} // namespace

#if QUORVANE_PLANES == 2

void write_row_span(int y, int first, int last, bool on) {
  write_span_planes(y * ROW_BYTES, unsigned(first), unsigned(last), on);
}

void fill_span(std::int64_t x_first, std::int64_t x_last, std::int64_t y, bool on) {
  const std::int64_t first = std::max<std::int64_t>(x_first, 0);
  const std::int64_t last = std::min<std::int64_t>(x_last, V_WIDTH - 1);
  if (first > last || y < 0 || y >= V_HEIGHT) return; // narrowing only past this
  write_span_planes(int(y) * ROW_BYTES, unsigned(first), unsigned(last), on);
}

void fill_block(std::int64_t x_first, std::int64_t x_last, std::int64_t y_first,
                std::int64_t y_last, bool on) {
  const std::int64_t first = std::max<std::int64_t>(x_first, 0);
  const std::int64_t last = std::min<std::int64_t>(x_last, V_WIDTH - 1);
  const std::int64_t top = std::max<std::int64_t>(y_first, 0);
  const std::int64_t bottom = std::min<std::int64_t>(y_last, V_HEIGHT - 1);
  if (first > last || top > bottom) return; // empty, or off the display: narrowing only past this
  const int offset = int(top) * ROW_BYTES, rows = int(bottom - top) + 1;
  write_block(bit_buffer + offset, rows, unsigned(first), unsigned(last), plane1_on(on));
  write_block(colour_buffer + offset, rows, unsigned(first), unsigned(last), plane2_on(on));
}

void write_row_span_twice(int y, int other_y, int first, int last, bool on) {
  write_span_planes(y * ROW_BYTES, unsigned(first), unsigned(last), on);
  if (other_y >= 0) write_span_planes(other_y * ROW_BYTES, unsigned(first), unsigned(last), on);
}

#else

void write_row_span(int y, int first, int last, bool on) {
  write_span(bit_buffer + y * ROW_BYTES, unsigned(first), unsigned(last), on);
}

// A run of its own, not a block of one row: most are an outline's pixel or few, for which a
// block's set-up for many rows costs more than the write.
void fill_span(std::int64_t x_first, std::int64_t x_last, std::int64_t y, bool on) {
  const std::int64_t first = std::max<std::int64_t>(x_first, 0);
  const std::int64_t last = std::min<std::int64_t>(x_last, V_WIDTH - 1);
  if (first > last || y < 0 || y >= V_HEIGHT) return; // narrowing only past this
  write_span(bit_buffer + int(y) * ROW_BYTES, unsigned(first), unsigned(last), on);
}

void fill_block(std::int64_t x_first, std::int64_t x_last, std::int64_t y_first,
                std::int64_t y_last, bool on) {
  const std::int64_t first = std::max<std::int64_t>(x_first, 0);
  const std::int64_t last = std::min<std::int64_t>(x_last, V_WIDTH - 1);
  const std::int64_t top = std::max<std::int64_t>(y_first, 0);
  const std::int64_t bottom = std::min<std::int64_t>(y_last, V_HEIGHT - 1);
  if (first > last || top > bottom) return; // empty, or off the display: narrowing only past this
  std::uint8_t *row = bit_buffer + int(top) * ROW_BYTES;
  const int rows = int(bottom - top) + 1;
  if (first == 0 && last == V_WIDTH - 1) { // whole rows lie one after another in the plane
    std::memset(row, on ? 0xFF : 0, std::size_t(rows) * ROW_BYTES);
    // Where the rows end in padding, it goes back to 0 (a constant test: no code at 8k wide).
    if (ROW_LAST_BYTE_MASK != 0xFF && on)
      for (int n = 1; n <= rows; ++n) row[n * ROW_BYTES - 1] = ROW_LAST_BYTE_MASK;
  } else if (unsigned(first) / 8 == unsigned(last) / 8) { // one byte's mask on every row
    write_column_bytes(row + unsigned(first) / 8,
                       mask_from(unsigned(first)) & mask_to(unsigned(last)), rows, on);
  } else {
    for (int n = 0; n < rows; ++n, row += ROW_BYTES)
      write_span(row, unsigned(first), unsigned(last), on);
  }
}

void write_row_span_twice(int y, int other_y, int first, int last, bool on) {
  write_span(bit_buffer + y * ROW_BYTES, unsigned(first), unsigned(last), on);
  if (other_y >= 0)
    write_span(bit_buffer + other_y * ROW_BYTES, unsigned(first), unsigned(last), on);
}

#endif
