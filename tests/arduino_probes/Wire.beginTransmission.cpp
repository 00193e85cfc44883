// Wire.beginTransmission: TwoWire::beginTransmission, no call ambiguous
#include <Arduino.h>
#include <Wire.h>

// Passes one address in five integer types; each must pick a single overload, without casts at the
// caller.
void probe() {
  Wire.beginTransmission(0x3C);
  Wire.beginTransmission(uint8_t(0x3C));
  Wire.beginTransmission(uint16_t(0x3C));
  Wire.beginTransmission(0x3Cu);
  Wire.beginTransmission(size_t(0x3C));
}
