#include "display/span.h"

#include <algorithm>
#include <cstring>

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
