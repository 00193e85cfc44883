// utoa: a number as text (avr-libc), in C
#include <Arduino.h>

char *probe(char *out) {
  return utoa(12u, out, 16);
}
