// E2END: the last address
#include <Arduino.h>
#include <EEPROM.h>

int probe_last = E2END;
