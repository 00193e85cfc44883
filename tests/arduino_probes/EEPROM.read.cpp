// EEPROM.read: EEPROMClass::read
#include <Arduino.h>
#include <EEPROM.h>

// Reads the first cell, address 0, and drops the byte it gets.
void probe() {
  (void)EEPROM.read(0);
}
