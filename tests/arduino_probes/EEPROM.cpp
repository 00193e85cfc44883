// EEPROM: the EEPROM and its bytes by []
#include <Arduino.h>
#include <EEPROM.h>

uint8_t probe() {
  EEPROM[0] = 5;
  EEPROM[1] += 2;
  EEPROM[2]++;
  return EEPROM[0];
}
