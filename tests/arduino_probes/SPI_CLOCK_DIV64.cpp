// SPI_CLOCK_DIV64: a clock divider
#include <Arduino.h>
#include <SPI.h>

void probe() {
  SPI.setClockDivider(SPI_CLOCK_DIV64);
}
