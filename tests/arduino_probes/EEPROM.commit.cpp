// EEPROM.commit: EEPROMClass::commit
#include <Arduino.h>
#include <EEPROM.h>

// Compiles whether commit returns a value or nothing, because of the cast.
void probe() {
  (void)EEPROM.commit();
}
