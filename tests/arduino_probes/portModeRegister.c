// portModeRegister: a fast-pin mode
#include <Arduino.h>

void probe(void) {
  *portModeRegister(digitalPinToPort(5)) |= digitalPinToBitMask(5);
}
