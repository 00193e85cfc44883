// INPUT_PULLUP: a PinMode (and #ifdef sees it)
#include <Arduino.h>

#ifndef INPUT_PULLUP
#error "INPUT_PULLUP is no macro"
#endif
void probe(void) {
  pinMode(12, INPUT_PULLUP);
}
