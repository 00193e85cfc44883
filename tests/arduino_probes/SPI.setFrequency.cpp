// SPI.setFrequency: SPIClass::setFrequency, no call ambiguous
#include <Arduino.h>
#include <SPI.h>

void probe() {
  SPI.setFrequency(1000000);
}
