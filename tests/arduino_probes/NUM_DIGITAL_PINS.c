// NUM_DIGITAL_PINS: the pins there are
#include <Arduino.h>

static uint8_t probe_levels[NUM_DIGITAL_PINS];
uint8_t *probe(void) {
  return probe_levels;
}
