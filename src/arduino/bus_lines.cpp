// The Arduino core's lines to the emulated panel controller: the runtime's bus (controller.h),
// which passes the bus's time itself.
#include "emulator/board/board.h"
#include "quorvane_board.h"

void arduino_bus_spi(bool data, std::uint8_t byte) {
  controller_spi(data, &byte, 1);
}
void arduino_bus_spi_deselected() {
  controller_spi_deselected(1, runtime_options().pins[wire_cs], arduino_driven_cs());
}
bool arduino_bus_i2c(std::uint8_t address, const std::uint8_t *bytes, std::size_t n) {
  return controller_i2c(address, bytes, n);
}
void arduino_bus_reset_line(bool low) {
  controller_reset_line(low);
}
bool arduino_bus_busy() {
  return controller_busy();
}
