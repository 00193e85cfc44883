// The panels' tables, shared by the C file that holds them and the C++ classes that use them:
// their layout follows ARDUINO, so both sides must see the same one (the builder defines it for
// every compilation).
#ifndef EPD_TABLES_H
#define EPD_TABLES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct epd_panel_table {
  uint16_t width, height;
  uint8_t border;
#if ARDUINO >= 100
  uint32_t busy_timeout_ms; // the boards of the 1.0 API count time in ms from millis()
#endif
  uint8_t data_entry;
};

extern const struct epd_panel_table epd_gdey042_table;
// sizeof(struct epd_panel_table) as the C file sees it.
size_t epd_panel_table_size(void);
// The controller's reset: rst LOW 10 ms, then HIGH and 10 ms for it to come up (util/delay.h).
void epd_reset_pulse(uint8_t rst_pin);
// A CRC-8 (polynomial 0x07) of the bytes, to check a table arrived whole.
uint8_t epd_crc8(const uint8_t *bytes, size_t n);

#ifdef __cplusplus
}
#endif

#endif
