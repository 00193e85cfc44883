// memcmp_P: a comparison with program memory
#include <Arduino.h>

int probe(const char *in) {
  return memcmp_P(in, PSTR("abc"), 3);
}
