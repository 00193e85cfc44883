// EEPROM: the board's non-volatile bytes as the cores' EEPROM library gives them, kept in memory
// for the run (erased, every byte 0xFF, as each run starts; there is no file behind it). Its
// length is 1024 bytes; begin(size), as the ESP cores' emulated EEPROM takes it, sets another
// one up to 4096, and commit() and end() are accepted. A read outside the length is 0, a write
// there does nothing.
#pragma once

#include "Arduino.h"

#define E2END 0x3FF
#define EEPROM_CAPACITY 4096

// One byte of the EEPROM, as EEPROM[i] gives it: reads and writes go through to the EEPROM.
struct EERef {
  EERef(int index) : index(index) {}
  uint8_t operator*() const;
  operator uint8_t() const { return **this; }
  EERef &operator=(const EERef &ref) { return *this = *ref; }
  EERef &operator=(uint8_t value);
  EERef &operator+=(uint8_t value) { return *this = uint8_t(**this + value); }
  EERef &operator-=(uint8_t value) { return *this = uint8_t(**this - value); }
  EERef &operator*=(uint8_t value) { return *this = uint8_t(**this * value); }
  EERef &operator/=(uint8_t value) { return *this = uint8_t(**this / value); }
  EERef &operator^=(uint8_t value) { return *this = uint8_t(**this ^ value); }
  EERef &operator%=(uint8_t value) { return *this = uint8_t(**this % value); }
  EERef &operator&=(uint8_t value) { return *this = uint8_t(**this & value); }
  EERef &operator|=(uint8_t value) { return *this = uint8_t(**this | value); }
  EERef &operator<<=(uint8_t value) { return *this = uint8_t(**this << value); }
  EERef &operator>>=(uint8_t value) { return *this = uint8_t(**this >> value); }
  EERef &operator++() { return *this += 1; }
  EERef &operator--() { return *this -= 1; }
  uint8_t operator++(int) {
    const uint8_t was = **this;
    ++*this;
    return was;
  }
  uint8_t operator--(int) {
    const uint8_t was = **this;
    --*this;
    return was;
  }
  EERef &update(uint8_t value) { return value != **this ? *this = value : *this; }
  int index;
};

class EEPROMClass {
public:
  uint8_t read(int index) { return EERef(index); }
  void write(int index, uint8_t value) { EERef{index} = value; }
  void update(int index, uint8_t value) { EERef{index}.update(value); }
  EERef operator[](int index) { return EERef(index); }
  uint16_t length();
  bool begin(size_t size);
  bool commit() { return true; }
  void end() {}

  // The bytes of value, from index on (as many as fit before the length).
  template <typename T> T &get(int index, T &value) {
    uint8_t *bytes = reinterpret_cast<uint8_t *>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = read(index + int(i));
    return value;
  }
  template <typename T> const T &put(int index, const T &value) {
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) update(index + int(i), bytes[i]);
    return value;
  }
};

extern EEPROMClass EEPROM;
