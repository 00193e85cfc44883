// millis: the time in ms
#include <Arduino.h>

unsigned long probe(void) {
  return millis();
}
