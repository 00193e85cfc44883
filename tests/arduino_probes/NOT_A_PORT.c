// NOT_A_PORT: no port
#include <Arduino.h>

int probe(void) {
  return digitalPinToPort(200) == NOT_A_PORT;
}
