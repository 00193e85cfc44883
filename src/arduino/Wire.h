// Wire: the emulated board's I2C bus, wired to the emulated panel controller. A transmission
// (beginTransmission, write, endTransmission) is one I2C transfer to the controller with all its
// bytes (control bytes and all); endTransmission returns 0 when the address is acknowledged
// (the emulated OLED's), 2 otherwise (no acknowledge, also with nothing on the bus). The buffer
// holds 128 bytes, as the common cores' do: the bytes of a longer transmission past them are
// cut (write returns 0 for them). Nothing answers reads: requestFrom returns 0 bytes.
#pragma once

#include "Arduino.h"

#define BUFFER_LENGTH 128
#define I2C_BUFFER_LENGTH 128
#define WIRE_HAS_END 1

class TwoWire : public Stream {
public:
  void begin() {}
  void begin(uint8_t address) { (void)address; }
  void begin(int sda, int scl) { (void)sda, (void)scl; }
  void end() {}
  void setClock(uint32_t frequency) { clock = frequency ? frequency : 100000; }
  void beginTransmission(uint8_t address);
  void beginTransmission(int address) { beginTransmission(uint8_t(address)); }
  uint8_t endTransmission(bool stop = true);
  uint8_t requestFrom(uint8_t address, uint8_t quantity, bool stop = true);
  uint8_t requestFrom(int address, int quantity, int stop = 1) {
    return requestFrom(uint8_t(address), uint8_t(quantity), stop != 0);
  }
  size_t write(uint8_t byte) override;
  size_t write(const uint8_t *bytes, size_t n) override;
  using Print::write;
  // An integer literal is a byte (0x00 is no null pointer here).
  size_t write(int n) { return write(uint8_t(n)); }
  size_t write(unsigned int n) { return write(uint8_t(n)); }
  size_t write(long n) { return write(uint8_t(n)); }
  size_t write(unsigned long n) { return write(uint8_t(n)); }
  int available() override { return 0; }
  int read() override { return -1; }
  int peek() override { return -1; }
  void flush() override {}

private:
  uint8_t address = 0;
  bool transmitting = false;
  uint8_t buffer[BUFFER_LENGTH];
  size_t length = 0;
  uint32_t clock = 100000;
};

extern TwoWire Wire;
