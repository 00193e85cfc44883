// SPI.transfer16: SPIClass::transfer16, no call ambiguous
#include <Arduino.h>
#include <SPI.h>

void probe() {
  (void)SPI.transfer16(0x1234);
}
