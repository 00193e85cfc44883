// dtostrf: a double as text (avr-libc), in C
#include <Arduino.h>

char *probe(char *out) {
  return dtostrf(3.14159, 7, 2, out);
}
