// A0: the analog inputs A0 … A7
#include <Arduino.h>

int probe(void) {
  return analogRead(A0) + analogRead(A7);
}
