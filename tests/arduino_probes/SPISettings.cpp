// SPISettings: clock, a BitOrder or an integer, a mode
#include <Arduino.h>
#include <SPI.h>

void probe(uint8_t order) {
  BitOrder bit_order = MSBFIRST;
  SPI.beginTransaction(SPISettings(8000000, bit_order, SPI_MODE0));
  SPI.beginTransaction(SPISettings(4000000UL, order, SPI_MODE3));
  SPI.beginTransaction(SPISettings(1000000, LSBFIRST, 1));
}
