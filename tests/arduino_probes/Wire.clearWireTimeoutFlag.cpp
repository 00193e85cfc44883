// Wire.clearWireTimeoutFlag: TwoWire::clearWireTimeoutFlag, no call ambiguous
#include <Arduino.h>
#include <Wire.h>

void probe() {
  Wire.clearWireTimeoutFlag();
}
