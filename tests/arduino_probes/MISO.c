// MISO: the board pin, a constant
#include <Arduino.h>

uint8_t probe_pin = MISO;
void probe(void) {
  pinMode(MISO, OUTPUT);
}
