// SCK: the board pin, a constant
#include <Arduino.h>

uint8_t probe_pin = SCK;
void probe(void) {
  pinMode(SCK, OUTPUT);
}
