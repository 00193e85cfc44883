// __FlashStringHelper: the flash strings' type
#include <Arduino.h>

void probe(const __FlashStringHelper *text) {
  String s(text);
  Serial.print(s);
}
