// digitalPinToInterrupt: the core function, in C
#include <Arduino.h>

void probe(void) {
  (void)digitalPinToInterrupt(27);
}
