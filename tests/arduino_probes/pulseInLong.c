// pulseInLong: the core function, in C
#include <Arduino.h>

void probe(void) {
  (void)pulseInLong(4, LOW, 1000UL);
}
