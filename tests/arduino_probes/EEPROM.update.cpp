// EEPROM.update: EEPROMClass::update
#include <Arduino.h>
#include <EEPROM.h>

// Both arguments are plain int literals, so update must accept them by conversion.
void probe() {
  EEPROM.update(0, 1);
}
