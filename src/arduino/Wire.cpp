/*
 * Collects the bytes of one I2C transmission in a fixed buffer and hands them to the emulated bus
 * in one call. beginTransmission opens and empties the buffer, write fills it, and endTransmission
 * closes and sends it. Reads give no bytes.
 */
#include "quorvane_board.h"

#include "Wire.h"

TwoWire Wire;

void TwoWire::beginTransmission(uint8_t to) {
  arduino_tick();
  address = to, length = 0, transmitting = true;
}

size_t TwoWire::write(uint8_t byte) {
  if (!transmitting || length >= BUFFER_LENGTH) {
    setWriteError();
    return 0;
  }
  buffer[length++] = byte;
  return 1;
}

size_t TwoWire::write(const uint8_t *bytes, size_t n) {
  size_t written = 0;
  while (written < n && write(bytes[written])) ++written;
  return written;
}

uint8_t TwoWire::endTransmission(bool stop) {
  (void)stop;
  // 4 reports an end without a beginTransmission; nothing is sent.
  if (!transmitting) return 4;
  transmitting = false;
  arduino_tick();
  return arduino_bus_i2c(address, buffer, length) ? 0 : 2;
}

uint8_t TwoWire::requestFrom(uint8_t from, uint8_t quantity, bool stop) {
  (void)from, (void)quantity, (void)stop;
  arduino_tick();
  return 0;
}

uint8_t TwoWire::requestFrom(uint8_t from, uint8_t quantity, uint32_t iaddress, uint8_t isize,
                             uint8_t stop) {
  if (isize > 0) {
    beginTransmission(from);
    // At most three address bytes go out: 0x1234 with isize 2 sends 0x12, then 0x34.
    for (int i = (isize > 3 ? 3 : isize) - 1; i >= 0; --i) write(uint8_t(iaddress >> (8 * i)));
    endTransmission(false);
  }
  return requestFrom(from, quantity, stop != 0);
}
