#include "display/bit_buffer.h"

#include <cstring>

std::uint8_t bit_buffer[BIT_BUFFER_SIZE];

void clear_bit_buffer() {
  std::memset(bit_buffer, 0, sizeof bit_buffer);
}
