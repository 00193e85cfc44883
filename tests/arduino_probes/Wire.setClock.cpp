// Wire.setClock: TwoWire::setClock, no call ambiguous
#include <Arduino.h>
#include <Wire.h>

void probe() {
  Wire.setClock(400000);
}
