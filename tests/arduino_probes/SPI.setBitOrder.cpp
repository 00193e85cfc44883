// SPI.setBitOrder: SPIClass::setBitOrder, no call ambiguous
#include <Arduino.h>
#include <SPI.h>

void probe() {
  SPI.setBitOrder(MSBFIRST);
  SPI.setBitOrder(uint8_t(0));
}
