// FALLING: a PinStatus (and #ifdef sees it)
#include <Arduino.h>

#ifndef FALLING
#error "FALLING is no macro"
#endif
PinStatus probe_status = FALLING;
