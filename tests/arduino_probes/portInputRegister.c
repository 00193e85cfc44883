// portInputRegister: a fast-pin read
#include <Arduino.h>

int probe(void) {
  return (*portInputRegister(digitalPinToPort(4)) & digitalPinToBitMask(4)) != 0;
}
