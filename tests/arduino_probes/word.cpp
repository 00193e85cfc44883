// word: the type and word(high, low)
#include <Arduino.h>

word probe_word = 65535;
unsigned probe(void) {
  return word(0x12, 0x34);
}
