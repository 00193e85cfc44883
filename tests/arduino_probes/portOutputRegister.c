// portOutputRegister: a fast-pin write
#include <Arduino.h>

void probe(void) {
  volatile uint32_t *port = portOutputRegister(digitalPinToPort(5));
  *port &= ~digitalPinToBitMask(5);
}
