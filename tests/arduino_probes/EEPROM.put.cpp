// EEPROM.put: EEPROMClass::put
#include <Arduino.h>
#include <EEPROM.h>

// The f suffix keeps the stored value a float, not a wider double.
void probe() {
  EEPROM.put(4, 1.5f);
}
