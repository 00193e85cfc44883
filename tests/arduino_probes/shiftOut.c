// shiftOut: the core function, in C
#include <Arduino.h>

void probe(void) {
  shiftOut(1, 2, MSBFIRST, 3);
}
