// SPI.setClockDivider: SPIClass::setClockDivider, no call ambiguous
#include <Arduino.h>
#include <SPI.h>

void probe() {
  SPI.setClockDivider(4);
}
