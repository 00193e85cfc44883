// WIRE_HAS_END: Wire.h tells what it has
#include <Arduino.h>
#include <Wire.h>

#if !defined(WIRE_HAS_END)
#error "WIRE_HAS_END"
#endif
int probe_has = 1;
