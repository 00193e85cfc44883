// Wire.setTimeOut: TwoWire::setTimeOut, no call ambiguous
#include <Arduino.h>
#include <Wire.h>

void probe() {
  Wire.setTimeOut(50);
  (void)Wire.getTimeOut();
}
