// Serial: what a sketch prints goes to the runner's standard output (the page's console); what
// it reads comes from the script's "serial" lines and the page's input box, each line's bytes
// available from the time it is taken. The baud rate is accepted and has no effect.
#pragma once

#include "Stream.h"

#define SERIAL_5N1 0x00
#define SERIAL_6N1 0x02
#define SERIAL_7N1 0x04
#define SERIAL_8N1 0x06
#define SERIAL_8N2 0x0E
#define SERIAL_8E1 0x26
#define SERIAL_8O1 0x36

class HardwareSerial : public Stream {
public:
  void begin(unsigned long baud, uint8_t config = SERIAL_8N1) { (void)baud, (void)config; }
  void end() {}
  int available() override;
  int peek() override;
  int read() override;
  int availableForWrite() override;
  void flush() override;
  size_t write(uint8_t byte) override;
  size_t write(const uint8_t *buffer, size_t size) override;
  using Print::write;
  // An integer literal is a byte (0x00 is no null pointer here).
  size_t write(int n) { return write(uint8_t(n)); }
  size_t write(unsigned int n) { return write(uint8_t(n)); }
  size_t write(long n) { return write(uint8_t(n)); }
  size_t write(unsigned long n) { return write(uint8_t(n)); }
  // A serial port always connected, as a USB one with its monitor open.
  explicit operator bool() const { return true; }
};

extern HardwareSerial Serial;
