/*
 * Holds the display memory the drawing functions write, and blanks it.
 */
#include "display/bit_buffer.h"

#include <cstring>

std::uint8_t bit_buffer[BIT_BUFFER_SIZE];

#if QUORVANE_PLANES == 2
std::uint8_t colour_buffer[BIT_BUFFER_SIZE];
// Equals what set_ink(ink_black) stores, so drawing works before any set_ink call.
ink_state drawing_ink = {ink_black, 0xFF, 0};
#endif

void clear_bit_buffer() {
  std::memset(bit_buffer, 0, sizeof bit_buffer);
#if QUORVANE_PLANES == 2
  std::memset(colour_buffer, 0, sizeof colour_buffer);
#endif
}
