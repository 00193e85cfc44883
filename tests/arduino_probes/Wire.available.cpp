// Wire.available: TwoWire::available, no call ambiguous
#include <Arduino.h>
#include <Wire.h>

void probe() {
  (void)Wire.available();
}
