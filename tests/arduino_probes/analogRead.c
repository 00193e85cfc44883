// analogRead: the core function, in C
#include <Arduino.h>

void probe(void) {
  (void)analogRead(A0);
}
