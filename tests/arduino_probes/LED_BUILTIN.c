// LED_BUILTIN: the LED pin
#include <Arduino.h>

void probe(void) {
  digitalWrite(LED_BUILTIN, HIGH);
}
