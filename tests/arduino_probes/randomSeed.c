// randomSeed: the core function, in C
#include <Arduino.h>

void probe(void) {
  randomSeed(42);
}
