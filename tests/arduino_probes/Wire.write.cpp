// Wire.write: TwoWire::write, no call ambiguous
#include <Arduino.h>
#include <Wire.h>

void probe() {
  const uint8_t bytes[2] = {1, 2};
  Wire.write(0x00);
  Wire.write(uint8_t(1));
  Wire.write('c');
  Wire.write(bytes, 2);
  Wire.write("text");
}
