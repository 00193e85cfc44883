// SPI.usingInterrupt: SPIClass::usingInterrupt, no call ambiguous
#include <Arduino.h>
#include <SPI.h>

void probe() {
  SPI.usingInterrupt(digitalPinToInterrupt(27));
}
