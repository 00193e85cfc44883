// PRIu32: <inttypes.h>'s format macros from Arduino.h
#include <Arduino.h>

void probe(uint32_t n) {
  Serial.printf("%" PRIu32 " ms\n", n);
}
