// detachInterrupt: the core function, in C
#include <Arduino.h>

void probe(void) {
  detachInterrupt(27);
}
