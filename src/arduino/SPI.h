// SPI: the emulated board's SPI bus, wired to the emulated panel controller. A byte reaches the
// controller only while the panel's chip-select pin (--pins cs) is LOW, with the level its
// data/command pin (dc) has at that moment (LOW: a command or its parameters, HIGH: data); with
// LSBFIRST each byte's bits are reversed on the wire, as the controller then receives them.
// The panels' MISO is not wired: every byte read back is 0xFF. Each byte takes the emulated
// bus's time (1 µs, whatever the settings' clock).
#pragma once

#include "Arduino.h"

#define SPI_MODE0 0x00
#define SPI_MODE1 0x01
#define SPI_MODE2 0x02
#define SPI_MODE3 0x03

#define SPI_CLOCK_DIV2 2
#define SPI_CLOCK_DIV4 4
#define SPI_CLOCK_DIV8 8
#define SPI_CLOCK_DIV16 16
#define SPI_CLOCK_DIV32 32
#define SPI_CLOCK_DIV64 64
#define SPI_CLOCK_DIV128 128

#define SPI_HAS_TRANSACTION 1
#define SPI_HAS_NOTUSINGINTERRUPT 1

// The bit order is a BitOrder (LSBFIRST, MSBFIRST) or any integer holding one, the mode a
// SPI_MODE constant or an integer.
class SPISettings {
public:
  SPISettings() = default;
  SPISettings(uint32_t clock, uint8_t bit_order, uint8_t data_mode)
      : clock(clock), bit_order(bit_order), data_mode(data_mode) {}
  uint32_t clock = 4000000;
  uint8_t bit_order = MSBFIRST;
  uint8_t data_mode = SPI_MODE0;
};

class SPIClass {
public:
  void begin();
  // The ESP cores' form: the pins are accepted (the emulated bus has no pins).
  void begin(int8_t sck, int8_t miso = -1, int8_t mosi = -1, int8_t ss = -1) {
    (void)sck, (void)miso, (void)mosi, (void)ss;
    begin();
  }
  void end();
  void beginTransaction(SPISettings settings);
  void endTransaction();
  uint8_t transfer(uint8_t data);
  uint16_t transfer16(uint16_t data);
  // Sends count bytes, each replaced by the byte read back (0xFF).
  void transfer(void *buffer, size_t count);
  // Sends count bytes of tx (none sent when it is null), the bytes read back (0xFF) into rx when
  // it is not null.
  void transfer(const void *tx, void *rx, size_t count);
  void setBitOrder(uint8_t bit_order) { settings.bit_order = bit_order; }
  void setDataMode(uint8_t data_mode) { settings.data_mode = data_mode; }
  // The clock as a division of the emulated board's 16 MHz system clock.
  void setClockDivider(uint8_t divider) { settings.clock = 16000000u / (divider ? divider : 1); }
  void setFrequency(uint32_t frequency) { settings.clock = frequency; }
  void usingInterrupt(int interrupt) { (void)interrupt; }
  void notUsingInterrupt(int interrupt) { (void)interrupt; }

  SPISettings settings;
};

extern SPIClass SPI;
