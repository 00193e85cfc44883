/*
 * Drives an e-paper controller over SPI: begin() allocates the frame buffer, resets the chip and
 * sends the panel's settings, and display() streams the buffer into controller RAM, starts a
 * refresh and waits on BUSY. begin() has to succeed before display(), as it creates the buffer,
 * the SPI settings and, where used, the port registers. Each transfer starts with command(code),
 * which leaves data/command high so that the bytes after it count as data.
 */
#include "EpdBase.h"

#include <inttypes.h>

EpdBase::EpdBase(const epd_panel_table &panel, int8_t cs, int8_t dc, int8_t rst, int8_t busy)
    : MonoGfx(panel.width, panel.height), table(panel), cs_pin(cs), dc_pin(dc), rst_pin(rst),
      busy_pin(busy) {}

// Chip select and data/command through the port registers where the core has them, as the fast
// display libraries drive them; digitalWrite elsewhere.
void EpdBase::csLow() {
#ifdef portOutputRegister
  *cs_port &= ~cs_mask;
#else
  digitalWrite(cs_pin, LOW);
#endif
}
void EpdBase::csHigh() {
#ifdef portOutputRegister
  *cs_port |= cs_mask;
#else
  digitalWrite(cs_pin, HIGH);
#endif
}
void EpdBase::dcCommand() {
#ifdef portOutputRegister
  *dc_port &= ~dc_mask;
#else
  digitalWrite(dc_pin, LOW);
#endif
}
void EpdBase::dcData() {
#ifdef portOutputRegister
  *dc_port |= dc_mask;
#else
  digitalWrite(dc_pin, HIGH);
#endif
}

bool EpdBase::waitIdle() {
  const uint32_t start = millis();
  while (digitalRead(busy_pin) == HIGH) {
#if ARDUINO >= 100
    // Unsigned subtraction keeps the elapsed time right when millis() wraps: from 0xFFFFFFF0 to
    // 0x10 is 32 ms.
    if (millis() - start > table.busy_timeout_ms) {
      Serial.printf("PanelKit: busy for more than %" PRIu32 " ms\n", table.busy_timeout_ms);
      return false;
    }
#endif
    delay(1);
  }
  busy_ms = millis() - start;
  return true;
}

void EpdBase::command(uint8_t code) {
  SPI.beginTransaction(settings);
  dcCommand();
  csLow();
  SPI.transfer(code);
  csHigh();
  dcData();
  SPI.endTransaction();
}

void EpdBase::command(uint8_t code, const uint8_t *bytes, size_t n) {
  command(code);
  SPI.beginTransaction(settings);
  csLow();
  for (size_t i = 0; i < n; i++) SPI.transfer(bytes[i]);
  csHigh();
  SPI.endTransaction();
}

bool EpdBase::begin(uint32_t spi_clock) {
  // busy_timeout_ms exists only for ARDUINO >= 100, so a C file built with a lower value would
  // place data_entry elsewhere; unequal sizes reveal that before the field is read.
  if (epd_panel_table_size() != sizeof(epd_panel_table)) {
    Serial.println(F("PanelKit: the C tables were compiled for another ARDUINO"));
    return false;
  }
  settings = SPISettings(spi_clock, bit_order, SPI_MODE0);
  if (!allocate()) return false;
  pinMode(cs_pin, OUTPUT);
  digitalWrite(cs_pin, HIGH);
  pinMode(dc_pin, OUTPUT);
  digitalWrite(dc_pin, HIGH);
  pinMode(rst_pin, OUTPUT);
  pinMode(busy_pin, INPUT);
#ifdef portOutputRegister
  cs_port = portOutputRegister(digitalPinToPort(cs_pin));
  cs_mask = digitalPinToBitMask(cs_pin);
  dc_port = portOutputRegister(digitalPinToPort(dc_pin));
  dc_mask = digitalPinToBitMask(dc_pin);
#endif
  SPI.begin();
  epd_reset_pulse(rst_pin);
  if (!waitIdle()) return false;
  command(0x12); // software reset
  if (!waitIdle()) return false;
  // Gates count from 0: 300 rows give 299, 0x012B, sent low byte first as 0x2B, 0x01.
  const uint16_t last_gate = table.height - 1;
  const uint8_t output[] = {lowByte(last_gate), highByte(last_gate), 0x00};
  command(0x01, output, sizeof output);
  command(0x11, &table.data_entry, 1);
  command(0x3C, &table.border, 1);
  const uint8_t sensor = 0x80; // the internal temperature sensor
  command(0x18, &sensor, 1);
  return true;
}

void EpdBase::sendBuffer() {
  const uint16_t bytes = rowBytes();
  // The x window counts bytes, not pixels: 400 pixels are 50 bytes, so it runs from 0 to 49.
  const uint8_t x_window[] = {0, uint8_t(bytes - 1)};
  command(0x44, x_window, sizeof x_window);
  const uint8_t y_window[] = {0, 0, lowByte(h - 1), highByte(h - 1)};
  command(0x45, y_window, sizeof y_window);
  const uint8_t zero[] = {0, 0};
  command(0x4E, zero, 1);
  command(0x4F, zero, 2);
  command(0x24);
  SPI.beginTransaction(settings);
  csLow();
  uint8_t row[64];
  for (int16_t y = 0; y < h; y++) {
    for (uint16_t b = 0; b < bytes;) {
      size_t n = 0;
      // Inverted because ink is 1 in the buffer but 0 in the RAM. The copy in row also protects
      // the frame, since SPI.transfer(row, n) overwrites its array with the bytes received.
      for (; n < sizeof row && b < bytes; n++, b++) row[n] = ~buffer[size_t(y) * bytes + b];
      SPI.transfer(row, n);
    }
  }
  csHigh();
  SPI.endTransaction();
}

bool EpdBase::display() {
  sendBuffer();
  const uint8_t sequence = 0xF7;
  command(0x22, &sequence, 1);
  command(0x20);
  if (!waitIdle()) return false;
  refresh_count++;
  return true;
}
