// INPUT: a PinMode (and #ifdef sees it)
#include <Arduino.h>

#ifndef INPUT
#error "INPUT is no macro"
#endif
void probe(void) {
  pinMode(12, INPUT);
}
