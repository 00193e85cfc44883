// pinMode: the core function, in C
#include <Arduino.h>

void probe(void) {
  pinMode(5, OUTPUT);
}
