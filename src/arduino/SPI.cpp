#include "quorvane_board.h"

#include "SPI.h"

SPIClass SPI;

namespace {

std::uint8_t reversed(std::uint8_t b) {
  b = std::uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = std::uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return std::uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// One byte on the wire: the controller takes it while its chip select is low (and the bus
// passes its time); a byte with the chip deselected reaches nobody, and the board says so.
void send(const SPISettings &settings, std::uint8_t byte) {
  arduino_tick();
  if (arduino_line_high(wire_cs)) return arduino_bus_spi_deselected();
  arduino_bus_spi(arduino_line_high(wire_dc),
                  settings.bit_order == LSBFIRST ? reversed(byte) : byte);
}

} // namespace

void SPIClass::begin() {
  arduino_tick();
}
void SPIClass::end() {
  arduino_tick();
}
void SPIClass::beginTransaction(SPISettings s) {
  settings = s;
  arduino_tick();
}
void SPIClass::endTransaction() {
  arduino_tick();
}

uint8_t SPIClass::transfer(uint8_t data) {
  send(settings, data);
  return 0xFF;
}

uint16_t SPIClass::transfer16(uint16_t data) {
  // Sixteen bits in the bit order: MSBFIRST sends the high byte first.
  if (settings.bit_order == LSBFIRST) {
    send(settings, uint8_t(data));
    send(settings, uint8_t(data >> 8));
  } else {
    send(settings, uint8_t(data >> 8));
    send(settings, uint8_t(data));
  }
  return 0xFFFF;
}

void SPIClass::transfer(void *buffer, size_t count) {
  std::uint8_t *bytes = static_cast<std::uint8_t *>(buffer);
  for (size_t i = 0; i < count; ++i) {
    send(settings, bytes[i]);
    bytes[i] = 0xFF;
  }
}

void SPIClass::transfer(const void *tx, void *rx, size_t count) {
  const std::uint8_t *out = static_cast<const std::uint8_t *>(tx);
  std::uint8_t *in = static_cast<std::uint8_t *>(rx);
  for (size_t i = 0; i < count; ++i) {
    send(settings, out ? out[i] : 0xFF);
    if (in) in[i] = 0xFF;
  }
}
