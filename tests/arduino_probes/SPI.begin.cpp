// SPI.begin: SPIClass::begin, no call ambiguous
#include <Arduino.h>
#include <SPI.h>

void probe() {
  SPI.begin();
  SPI.begin(18, 19, 23, 5);
}
