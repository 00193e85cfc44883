// SPI.setDataMode: SPIClass::setDataMode, no call ambiguous
#include <Arduino.h>
#include <SPI.h>

void probe() {
  SPI.setDataMode(SPI_MODE0);
}
