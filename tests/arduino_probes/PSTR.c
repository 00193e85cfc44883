// PSTR: a literal in program memory
#include <Arduino.h>

const char *probe(void) {
  return PSTR("abc");
}
