// Wire.setWireTimeout: TwoWire::setWireTimeout, no call ambiguous
#include <Arduino.h>
#include <Wire.h>

void probe() {
  Wire.setWireTimeout(3000, true);
  Wire.setWireTimeout();
}
