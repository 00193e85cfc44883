// SPI.transfer: SPIClass::transfer, no call ambiguous
#include <Arduino.h>
#include <SPI.h>

// The literal 0x00 is also a null pointer constant, so pointer overloads must not make it
// ambiguous. The last call sends and receives in one buffer.
void probe() {
  uint8_t buffer[4] = {0};
  (void)SPI.transfer(0x00);
  (void)SPI.transfer(uint8_t(1));
  (void)SPI.transfer('c');
  SPI.transfer(buffer, sizeof buffer);
  SPI.transfer(buffer, buffer, 4);
}
