// strlen_P: a length in program memory
#include <Arduino.h>

size_t probe(void) {
  return strlen_P(PSTR("abc"));
}
