// analogWrite: the core function, in C
#include <Arduino.h>

void probe(void) {
  analogWrite(5, 128);
}
