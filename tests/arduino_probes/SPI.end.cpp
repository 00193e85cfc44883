// SPI.end: SPIClass::end, no call ambiguous
#include <Arduino.h>
#include <SPI.h>

void probe() {
  SPI.end();
}
