// delayMicroseconds: a short wait
#include <Arduino.h>

void probe(void) {
  delayMicroseconds(5);
}
