// snprintf_P: a bounded format in program memory
#include <Arduino.h>

void probe(char *out) {
  snprintf_P(out, 8, PSTR("%d"), 5);
}
