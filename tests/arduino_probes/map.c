// map: the core function, in C
#include <Arduino.h>

void probe(void) {
  (void)map(5, 0, 10, 0, 100);
}
