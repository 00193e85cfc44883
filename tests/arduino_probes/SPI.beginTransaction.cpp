// SPI.beginTransaction: SPIClass::beginTransaction, no call ambiguous
#include <Arduino.h>
#include <SPI.h>

void probe() {
  SPI.beginTransaction(SPISettings());
}
