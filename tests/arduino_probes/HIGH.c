// HIGH: a PinStatus (and #ifdef sees it)
#include <Arduino.h>

#ifndef HIGH
#error "HIGH is no macro"
#endif
PinStatus probe_status = HIGH;
