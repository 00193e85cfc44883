// pgm_read_word: a read of program memory
#include <Arduino.h>

const uint8_t probe_data[8] PROGMEM = {1, 2, 3, 4};
unsigned long probe(void) {
  return pgm_read_word(probe_data);
}
