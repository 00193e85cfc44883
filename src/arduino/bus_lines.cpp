// The Arduino core's lines to the emulated panel controller.
#include "board.h"

void arduino_bus_spi(bool, std::uint8_t) {}
bool arduino_bus_i2c(std::uint8_t, const std::uint8_t *, std::size_t) {
  return false;
}
void arduino_bus_reset_line(bool) {}
bool arduino_bus_busy() {
  return false;
}
