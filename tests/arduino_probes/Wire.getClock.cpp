// Wire.getClock: TwoWire::getClock, no call ambiguous
#include <Arduino.h>
#include <Wire.h>

void probe() {
  (void)Wire.getClock();
}
