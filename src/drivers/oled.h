// What our SSD1306 and SH1106 drivers share: the module's wiring (4-wire SPI or I2C, its
// address, its glass's rows, its mounting), the bytes framed for either bus, and a region of the
// plane as the glass's columns and pages. Portable like the toolkit: no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

enum oled_wires { oled_spi, oled_i2c };

struct oled_setup {
  oled_wires wires = oled_i2c;
  std::uint8_t address = 0x3C; // I2C: the module's address, 0x3C or 0x3D
  int rows = 64;               // the glass's rows: 64, or 32 (SSD1306 modules only)
  int quarter_turns = 0;       // the mounting: the glass holds the plane turned this many times
  bool external_vcc = false;   // the module has its own panel supply: no charge pump
};

// Command bytes (each command with its parameters): over SPI with D/C low; over I2C in
// transfers of at most OLED_I2C_CHUNK bytes, each a control byte 0x00 and the commands (a
// command's parameters may fall in the next transfer: the controller waits for them). False
// when the module does not answer.
bool oled_commands(const oled_setup &setup, const std::uint8_t *codes, std::size_t n);
// Data bytes: over SPI with D/C high; over I2C in transfers of a control byte 0x40 and at most
// OLED_I2C_CHUNK - 1 bytes.
bool oled_data(const oled_setup &setup, const std::uint8_t *bytes, std::size_t n);
// The transfers' size, an Arduino Wire buffer's.
constexpr std::size_t OLED_I2C_CHUNK = 32;

// The region x … x + w − 1, y … y + h − 1 of the plane (clipped to it; any int is safe) as the
// glass's columns u0 … u1 and pages p0 … p1 under the mounting; false when nothing of it is on
// the display.
struct oled_span {
  int u0, u1, p0, p1;
};
bool oled_region(const oled_setup &setup, int x, int y, int w, int h, oled_span *out);

// Whether the display turned by the mounting is the glass: 128 columns by setup.rows.
bool oled_fits(const oled_setup &setup);
