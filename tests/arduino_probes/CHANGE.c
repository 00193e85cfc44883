// CHANGE: a PinStatus (and #ifdef sees it)
#include <Arduino.h>

#ifndef CHANGE
#error "CHANGE is no macro"
#endif
PinStatus probe_status = CHANGE;
