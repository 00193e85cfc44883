// RISING: a PinStatus (and #ifdef sees it)
#include <Arduino.h>

#ifndef RISING
#error "RISING is no macro"
#endif
PinStatus probe_status = RISING;
