// strncpy_P: a copy from program memory
#include <Arduino.h>

void probe(char *out) {
  strncpy_P(out, PSTR("abc"), 4);
}
