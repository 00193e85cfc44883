/*
 * Gives a sketch's serial port a shared input string, consumed from the front, and standard
 * output. Every method here but availableForWrite calls arduino_tick() before it touches either.
 * What is written also goes to runtime_serial_output.
 */
#include "quorvane_board.h"

#include <cstdio>
#include <cstring>

#include "HardwareSerial.h"

HardwareSerial Serial;

int HardwareSerial::available() {
  arduino_tick();
  return int(arduino_serial_input().size());
}

int HardwareSerial::peek() {
  arduino_tick();
  const std::string &input = arduino_serial_input();
  return input.empty() ? -1 : (unsigned char)input[0];
}

int HardwareSerial::read() {
  arduino_tick();
  std::string &input = arduino_serial_input();
  if (input.empty()) return -1;
  // The unsigned cast keeps byte 0xFF at 255, apart from the -1 that means no input.
  const int c = (unsigned char)input[0];
  input.erase(0, 1);
  return c;
}

int HardwareSerial::availableForWrite() {
  return 256;
}

void HardwareSerial::flush() {
  arduino_tick();
  std::fflush(stdout);
}

// Each line reaches the output when it ends, as a serial monitor shows it, also into a pipe.
size_t HardwareSerial::write(uint8_t byte) {
  arduino_tick();
  std::fputc(byte, stdout);
  runtime_serial_output(reinterpret_cast<const char *>(&byte), 1); // for the script's expects
  if (byte == '\n') std::fflush(stdout);
  return 1;
}

size_t HardwareSerial::write(const uint8_t *buffer, size_t size) {
  arduino_tick();
  const size_t n = std::fwrite(buffer, 1, size, stdout);
  // Only the n bytes that stdout accepted are passed on.
  runtime_serial_output(reinterpret_cast<const char *>(buffer), n);
  if (std::memchr(buffer, '\n', size)) std::fflush(stdout);
  return n;
}
