// byte: uint8_t
#include <Arduino.h>

byte probe_byte = 200;
