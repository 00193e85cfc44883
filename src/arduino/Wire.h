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
#define WIRE_HAS_TIMEOUT 1

#include <type_traits>

// The overloads of beginTransmission and requestFrom that the common cores declare, and beside
// them one template for every mix of integer (and enum and bool) arguments: a template's exact
// match is never ambiguous with them (where one of theirs is exact too, theirs is taken), so no
// call a library makes with bytes, ints, size_t or bool is ambiguous under either compiler.
template <class... T>
using quorvane_wire_integers =
    typename std::enable_if<(... && (std::is_integral<T>::value || std::is_enum<T>::value)),
                            int>::type;

class TwoWire : public Stream {
public:
  void begin() {}
  void begin(uint8_t address) { (void)address; }
  void begin(int address) { (void)address; }
  // The ESP cores' form: the pins and frequency are accepted (the emulated bus has no pins).
  bool begin(int sda, int scl, uint32_t frequency = 0) {
    (void)sda, (void)scl;
    if (frequency) setClock(frequency);
    return true;
  }
  void end() {}
  void setClock(uint32_t frequency) { clock = frequency ? frequency : 100000; }
  uint32_t getClock() { return clock; }
  // The AVR core's timeouts: kept, and never reached (every transfer ends at once).
  void setWireTimeout(uint32_t timeout_us = 25000, bool reset_with_timeout = false) {
    timeout = timeout_us, (void)reset_with_timeout;
  }
  bool getWireTimeoutFlag() { return false; }
  void clearWireTimeoutFlag() {}
  // The ESP cores' timeout in ms: kept.
  void setTimeOut(uint16_t timeout_ms) { timeout = uint32_t(timeout_ms) * 1000; }
  uint16_t getTimeOut() { return uint16_t(timeout / 1000); }
  // A target's callbacks: accepted, never called (the board is always the controller).
  void onReceive(void (*handler)(int)) { (void)handler; }
  void onRequest(void (*handler)(void)) { (void)handler; }

  void beginTransmission(uint8_t address);
  void beginTransmission(int address) { beginTransmission(uint8_t(address)); }
  template <class A, quorvane_wire_integers<A> = 0> void beginTransmission(A address) {
    beginTransmission(uint8_t(address));
  }
  uint8_t endTransmission(bool stop = true);

  uint8_t requestFrom(uint8_t address, uint8_t quantity, bool stop);
  uint8_t requestFrom(uint8_t address, uint8_t quantity) {
    return requestFrom(address, quantity, true);
  }
  uint8_t requestFrom(uint8_t address, uint8_t quantity, uint8_t stop) {
    return requestFrom(address, quantity, stop != 0);
  }
  uint8_t requestFrom(int address, int quantity) { return requestFrom(address, quantity, 1); }
  uint8_t requestFrom(int address, int quantity, int stop) {
    return requestFrom(uint8_t(address), uint8_t(quantity), stop != 0);
  }
  // The AVR core's read of a register: its address (isize bytes, high first) sent, then the read.
  uint8_t requestFrom(uint8_t address, uint8_t quantity, uint32_t iaddress, uint8_t isize,
                      uint8_t stop);
  template <class A, class Q, quorvane_wire_integers<A, Q> = 0>
  uint8_t requestFrom(A address, Q quantity) {
    return requestFrom(uint8_t(address), uint8_t(quantity), true);
  }
  template <class A, class Q, class S, quorvane_wire_integers<A, Q, S> = 0>
  uint8_t requestFrom(A address, Q quantity, S stop) {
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
  uint32_t timeout = 25000;
};

extern TwoWire Wire;
