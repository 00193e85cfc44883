// bitRead: a bit macro, in C
#include <Arduino.h>

unsigned long probe(unsigned long x) {
  return bitRead(x, 3);
}
