// Wire.begin: TwoWire::begin, no call ambiguous
#include <Arduino.h>
#include <Wire.h>

void probe() {
  Wire.begin();
  Wire.begin(0x3C);
  (void)Wire.begin(21, 22);
  (void)Wire.begin(21, 22, 400000);
}
