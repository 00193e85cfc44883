// ultoa: a number as text (avr-libc), in C
#include <Arduino.h>

char *probe(char *out) {
  return ultoa(12ul, out, 8);
}
