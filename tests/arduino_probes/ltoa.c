// ltoa: a number as text (avr-libc), in C
#include <Arduino.h>

char *probe(char *out) {
  return ltoa(-12L, out, 2);
}
