// digitalPinToPort: a pin's port
#include <Arduino.h>

uint8_t probe(void) {
  return digitalPinToPort(5);
}
