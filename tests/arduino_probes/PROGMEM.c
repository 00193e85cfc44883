// PROGMEM: program memory
#include <Arduino.h>

const uint8_t probe_table[] PROGMEM = {1, 2};
uint8_t probe(void) {
  return pgm_read_byte(&probe_table[1]);
}
