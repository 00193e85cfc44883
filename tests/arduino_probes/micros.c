// micros: the time in µs
#include <Arduino.h>

unsigned long probe(void) {
  return micros();
}
