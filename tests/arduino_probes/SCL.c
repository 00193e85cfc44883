// SCL: the board pin, a constant
#include <Arduino.h>

uint8_t probe_pin = SCL;
void probe(void) {
  pinMode(SCL, OUTPUT);
}
