// EEPROM.end: EEPROMClass::end
#include <Arduino.h>
#include <EEPROM.h>

void probe() {
  EEPROM.end();
}
