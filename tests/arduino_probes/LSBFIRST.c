// LSBFIRST: a BitOrder (and #ifdef sees it)
#include <Arduino.h>

#ifndef LSBFIRST
#error "LSBFIRST is no macro"
#endif
uint8_t probe(void) {
  return shiftIn(1, 2, LSBFIRST);
}
