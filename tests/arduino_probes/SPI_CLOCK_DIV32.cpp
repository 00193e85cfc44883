// SPI_CLOCK_DIV32: a clock divider
#include <Arduino.h>
#include <SPI.h>

void probe() {
  SPI.setClockDivider(SPI_CLOCK_DIV32);
}
