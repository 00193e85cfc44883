// Wire.getWireTimeoutFlag: TwoWire::getWireTimeoutFlag, no call ambiguous
#include <Arduino.h>
#include <Wire.h>

void probe() {
  (void)Wire.getWireTimeoutFlag();
}
