// pulseIn: the core function, in C
#include <Arduino.h>

void probe(void) {
  (void)pulseIn(4, HIGH, 1000UL);
}
