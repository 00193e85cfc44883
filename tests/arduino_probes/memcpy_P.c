// memcpy_P: a copy from program memory
#include <Arduino.h>

void probe(char *out) {
  memcpy_P(out, PSTR("abc"), 3);
}
