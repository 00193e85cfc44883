// MOSI: the board pin, a constant
#include <Arduino.h>

uint8_t probe_pin = MOSI;
void probe(void) {
  pinMode(MOSI, OUTPUT);
}
