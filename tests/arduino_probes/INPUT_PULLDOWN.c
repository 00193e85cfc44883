// INPUT_PULLDOWN: a PinMode (and #ifdef sees it)
#include <Arduino.h>

#ifndef INPUT_PULLDOWN
#error "INPUT_PULLDOWN is no macro"
#endif
void probe(void) {
  pinMode(12, INPUT_PULLDOWN);
}
