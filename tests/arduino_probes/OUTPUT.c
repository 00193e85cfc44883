// OUTPUT: a PinMode (and #ifdef sees it)
#include <Arduino.h>

#ifndef OUTPUT
#error "OUTPUT is no macro"
#endif
void probe(void) {
  pinMode(12, OUTPUT);
}
