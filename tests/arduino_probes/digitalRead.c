// digitalRead: the core function, in C
#include <Arduino.h>

void probe(void) {
  (void)digitalRead(4);
}
