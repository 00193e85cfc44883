// Wire.endTransmission: TwoWire::endTransmission, no call ambiguous
#include <Arduino.h>
#include <Wire.h>

void probe() {
  (void)Wire.endTransmission();
  (void)Wire.endTransmission(false);
  (void)Wire.endTransmission(uint8_t(1));
}
