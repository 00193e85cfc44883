#include "display/span.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// A span is written a word at a time, words read and written at any byte: a word over its first
// byte, one over its last and whole words between, so that its cost hardly depends on its length
// and no branch on its byte count is taken (such branches follow no pattern from one row of a
// shape to the next). A span within one word is one masked word. The word is the machine's (8
// bytes on 64-bit machines, 4 on 32-bit ones), or the widest that a row holds.
template <int BYTES> struct word_of_bytes;
template <> struct word_of_bytes<1> { using type = std::uint8_t; };
template <> struct word_of_bytes<2> { using type = std::uint16_t; };
template <> struct word_of_bytes<4> { using type = std::uint32_t; };
template <> struct word_of_bytes<8> { using type = std::uint64_t; };
constexpr int MACHINE_WORD_BYTES = UINTPTR_MAX > 0xFFFFFFFFu ? 8 : 4;
constexpr int WORD_BYTES = ROW_BYTES >= MACHINE_WORD_BYTES ? MACHINE_WORD_BYTES
                           : ROW_BYTES >= 4                ? 4
                           : ROW_BYTES >= 2                ? 2
                                                           : 1;
using span_word = word_of_bytes<WORD_BYTES>::type;
constexpr unsigned WORD_BITS = 8 * WORD_BYTES;
constexpr span_word ALL_PIXELS = span_word(~span_word(0));

inline span_word load_word(const std::uint8_t *p) {
  span_word word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
inline void store_word(std::uint8_t *p, span_word word) {
  std::memcpy(p, &word, sizeof word);
}

// The mask of pixels first … last of a word read from memory (0 <= first <= last < WORD_BITS).
// Its bytes hold the pixels leftmost first, the order of a big-endian word; the byte loop is a
// byte swap, or nothing, to the compiler.
inline span_word window_mask(unsigned first, unsigned last) {
  const span_word pixels =
      span_word(ALL_PIXELS >> first) & span_word(ALL_PIXELS << (WORD_BITS - 1 - last));
  std::uint8_t bytes[WORD_BYTES];
  for (int i = 0; i < WORD_BYTES; ++i) bytes[i] = std::uint8_t(pixels >> (WORD_BITS - 8 - 8 * i));
  return load_word(bytes);
}

inline span_word written(span_word word, span_word mask, bool on) {
  return on ? span_word(word | mask) : span_word(word & ~mask);
}

// The span first … last of one row (both ends on the display).
inline void write_span(std::uint8_t *row, unsigned first, unsigned last, bool on) {
  const unsigned first_byte = first / 8, last_byte = last / 8;
  if (first_byte == last_byte) { // an outline's run of a pixel or a few: one byte
    const unsigned mask = (0xFFu >> first % 8) & (0xFFu << (7 - last % 8));
    row[first_byte] = std::uint8_t(on ? row[first_byte] | mask : row[first_byte] & ~mask);
    return;
  }
  if (last_byte - first_byte < unsigned(WORD_BYTES)) { // one word, moved left to stay in the row
    const unsigned at = std::min(first_byte, unsigned(ROW_BYTES - WORD_BYTES));
    std::uint8_t *word = row + at;
    store_word(word, written(load_word(word), window_mask(first - 8 * at, last - 8 * at), on));
    return;
  }
  // Both end words are read before either is written: the bytes they share lie wholly in the
  // span, which each sets alike. So do the bytes the whole words between share with them. The
  // last whole word ends where the tail's begins, so that a word read next from the tail's
  // place (the same span drawn again) is one the processor still holds whole.
  std::uint8_t *head = row + first_byte, *tail = row + last_byte + 1 - WORD_BYTES;
  const span_word head_word = load_word(head), tail_word = load_word(tail);
  store_word(head, written(head_word, window_mask(first % 8, WORD_BITS - 1), on));
  store_word(tail, written(tail_word, window_mask(0, WORD_BITS - 8 + last % 8), on));
  if (tail - head > WORD_BYTES) {
    const span_word whole = on ? ALL_PIXELS : 0;
    std::uint8_t *const last_whole = tail - WORD_BYTES;
    // A handful of words at most: a vector loop's set-up would cost more than it saves.
#if defined(__clang__)
#pragma clang loop vectorize(disable) interleave(disable)
#endif
    for (std::uint8_t *word = head + WORD_BYTES; word < last_whole; word += WORD_BYTES)
      store_word(word, whole);
    store_word(last_whole, whole);
  }
}

} // namespace

void write_row_span(int y, int first, int last, bool on) {
  write_span(bit_buffer + y * ROW_BYTES, unsigned(first), unsigned(last), on);
}

void fill_span(std::int64_t x_first, std::int64_t x_last, std::int64_t y, bool on) {
  fill_block(x_first, x_last, y, y, on);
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
