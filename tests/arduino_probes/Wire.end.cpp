// Wire.end: TwoWire::end, no call ambiguous
#include <Arduino.h>
#include <Wire.h>

void probe() {
  Wire.end();
}
