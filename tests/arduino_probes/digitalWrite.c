// digitalWrite: the core function, in C
#include <Arduino.h>

void probe(void) {
  digitalWrite(5, HIGH);
}
