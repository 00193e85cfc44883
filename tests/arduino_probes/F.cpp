// F: a flash string
#include <Arduino.h>

void probe() {
  Serial.println(F("text"));
}
