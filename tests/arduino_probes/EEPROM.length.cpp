// EEPROM.length: EEPROMClass::length
#include <Arduino.h>
#include <EEPROM.h>

// Calls length without arguments and drops the value; no size is checked.
void probe() {
  (void)EEPROM.length();
}
