// shiftIn: the core function, in C
#include <Arduino.h>

void probe(void) {
  (void)shiftIn(1, 2, LSBFIRST);
}
