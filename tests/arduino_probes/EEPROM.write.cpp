// EEPROM.write: EEPROMClass::write
#include <Arduino.h>
#include <EEPROM.h>

// Address comes first, then value; swapping them would still compile here.
void probe() {
  EEPROM.write(0, 1);
}
