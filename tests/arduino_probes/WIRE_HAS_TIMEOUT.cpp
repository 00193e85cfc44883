// WIRE_HAS_TIMEOUT: Wire.h tells what it has
#include <Arduino.h>
#include <Wire.h>

#if !defined(WIRE_HAS_TIMEOUT)
#error "WIRE_HAS_TIMEOUT"
#endif
int probe_has = 1;
