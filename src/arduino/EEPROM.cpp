/*
 * Keeps the bytes in one static array and checks each access against the current length, not the
 * capacity. begin only moves that bound, so bytes beyond a shortened length stay until
 * arduino_eeprom_start erases them.
 */
#include "quorvane_board.h"

#include "EEPROM.h"

#include <cstring>

EEPROMClass EEPROM;

namespace {

uint8_t bytes[EEPROM_CAPACITY];
int length_now = E2END + 1;

bool inside(int index) {
  return index >= 0 && index < length_now;
}

} // namespace

void arduino_eeprom_start() {
  std::memset(bytes, 0xFF, sizeof bytes);
  length_now = E2END + 1;
}

uint8_t EERef::operator*() const {
  return inside(index) ? bytes[index] : 0;
}
EERef &EERef::operator=(uint8_t value) {
  if (inside(index)) bytes[index] = value;
  return *this;
}

uint16_t EEPROMClass::length() {
  return uint16_t(length_now);
}
bool EEPROMClass::begin(size_t size) {
  if (size == 0 || size > EEPROM_CAPACITY) return false;
  length_now = int(size);
  return true;
}
