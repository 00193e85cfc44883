// LOW: a PinStatus (and #ifdef sees it)
#include <Arduino.h>

#ifndef LOW
#error "LOW is no macro"
#endif
PinStatus probe_status = LOW;
