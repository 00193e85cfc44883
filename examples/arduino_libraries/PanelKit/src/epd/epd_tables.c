// The panels' tables and the C helpers, as libraries keep them: compiled as C, including only
// what they need (never Arduino.h's C++ part).
#include "epd_tables.h"

#include <Arduino.h>
#include <util/delay.h>

const struct epd_panel_table epd_gdey042_table = {400, 300, 0x05,
#if ARDUINO >= 100
                                                  10000,
#endif
                                                  0x03};

size_t epd_panel_table_size(void) {
  return sizeof(struct epd_panel_table);
}

void epd_reset_pulse(uint8_t rst_pin) {
  digitalWrite(rst_pin, LOW);
  _delay_ms(10);
  digitalWrite(rst_pin, HIGH);
  _delay_ms(10);
}

uint8_t epd_crc8(const uint8_t *bytes, size_t n) {
  uint8_t crc = 0;
  for (size_t i = 0; i < n; i++) {
    crc ^= bytes[i];
    for (int b = 0; b < 8; b++) crc = (uint8_t)((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}
