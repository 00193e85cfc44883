// SPI.notUsingInterrupt: SPIClass::notUsingInterrupt, no call ambiguous
#include <Arduino.h>
#include <SPI.h>

void probe() {
  SPI.notUsingInterrupt(27);
}
