// bitWrite: a bit macro, in C
#include <Arduino.h>

unsigned long probe(unsigned long x) {
  return bitWrite(x, 3, 1);
}
