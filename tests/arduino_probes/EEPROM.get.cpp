// EEPROM.get: EEPROMClass::get
#include <Arduino.h>
#include <EEPROM.h>

// The float argument sets the read's width: four bytes from address 4.
void probe() {
  float f;
  EEPROM.get(4, f);
}
