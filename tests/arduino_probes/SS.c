// SS: the board pin, a constant
#include <Arduino.h>

uint8_t probe_pin = SS;
void probe(void) {
  pinMode(SS, OUTPUT);
}
