// SPI.endTransaction: SPIClass::endTransaction, no call ambiguous
#include <Arduino.h>
#include <SPI.h>

void probe() {
  SPI.endTransaction();
}
