// digitalPinToBitMask: a pin's bit in its port
#include <Arduino.h>

uint32_t probe(void) {
  return digitalPinToBitMask(5);
}
