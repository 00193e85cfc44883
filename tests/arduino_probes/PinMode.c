// PinMode: the type of the pin modes
#include <Arduino.h>

void probe(void) {
  PinMode m = INPUT_PULLUP;
  pinMode(27, m);
}
