// Wire.read: TwoWire::read, no call ambiguous
#include <Arduino.h>
#include <Wire.h>

void probe() {
  (void)Wire.read();
}
