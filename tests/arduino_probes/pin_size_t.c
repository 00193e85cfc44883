// pin_size_t: a pin number
#include <Arduino.h>

void probe(void) {
  pin_size_t pin = 5;
  pinMode(pin, OUTPUT);
}
