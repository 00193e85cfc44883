// MSBFIRST: a BitOrder (and #ifdef sees it)
#include <Arduino.h>

#ifndef MSBFIRST
#error "MSBFIRST is no macro"
#endif
uint8_t probe(void) {
  return shiftIn(1, 2, MSBFIRST);
}
