// itoa: a number as text (avr-libc), in C
#include <Arduino.h>

char *probe(char *out) {
  return itoa(-12, out, 10);
}
