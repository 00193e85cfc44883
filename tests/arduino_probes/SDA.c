// SDA: the board pin, a constant
#include <Arduino.h>

uint8_t probe_pin = SDA;
void probe(void) {
  pinMode(SDA, OUTPUT);
}
