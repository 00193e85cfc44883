// EEPROM.begin: EEPROMClass::begin
#include <Arduino.h>
#include <EEPROM.h>

// Discards the result with a void cast, so any return type compiles.
void probe() {
  (void)EEPROM.begin(512);
}
