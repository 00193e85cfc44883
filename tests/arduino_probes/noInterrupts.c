// noInterrupts: the core function, in C
#include <Arduino.h>

void probe(void) {
  noInterrupts();
}
