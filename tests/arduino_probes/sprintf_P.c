// sprintf_P: a format in program memory
#include <Arduino.h>

void probe(char *out) {
  sprintf_P(out, PSTR("%d"), 5);
}
