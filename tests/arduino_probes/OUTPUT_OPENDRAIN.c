// OUTPUT_OPENDRAIN: a PinMode (and #ifdef sees it)
#include <Arduino.h>

#ifndef OUTPUT_OPENDRAIN
#error "OUTPUT_OPENDRAIN is no macro"
#endif
void probe(void) {
  pinMode(12, OUTPUT_OPENDRAIN);
}
