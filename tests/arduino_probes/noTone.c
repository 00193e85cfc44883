// noTone: the core function, in C
#include <Arduino.h>

void probe(void) {
  noTone(25);
}
