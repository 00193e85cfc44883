// Serial: the serial port
#include <Arduino.h>

void probe() {
  Serial.begin(115200);
  if (Serial) Serial.println("ok");
}
