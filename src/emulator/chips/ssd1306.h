// The OLED controllers as values: SSD1306 (128 × 64 or 128 × 32 modules) and SH1106 (128 × 64,
// a 132-column RAM), over 4-wire SPI or I2C. One file for both: they share the RAM's pages, the
// rows' mapping and most commands, and differ in their RAM's width, their addressing and the
// commands each knows.
#pragma once

#include "emulator/chips/chip.h"
#include "emulator/glass/glass.h"

#include <cstddef>
#include <cstdint>

enum oled_kind { oled_ssd1306, oled_sh1106 };

constexpr int OLED_PAGES = 8;
constexpr int OLED_MAX_COLUMNS = 132; // the SH1106's RAM; the SSD1306's is 128

// What an OLED chip is built with: a module's preset fills it.
struct ssd1306_params {
  oled_kind kind = oled_ssd1306;
  glass *screen = nullptr;     // the glass it drives
  int turns = 0;               // the build's display as the glass holds it
  std::uint8_t address = 0x3C; // its I2C address
  bool external_vcc = false;   // the module needs no charge pump
  chip_sink sink;              // where its faults and trace go
};

struct ssd1306_chip {
  ssd1306_params p;
  std::uint64_t now = 0; // the time as last told

  oled_kind kind = oled_ssd1306;
  int columns = 128;           // the RAM's columns
  int rows = 64;               // the glass's rows: 64 or 32
  int turns = 0;               // the display as the glass holds it
  std::uint8_t address = 0x3C; // the I2C address
  bool external_vcc = false;
  std::uint8_t ram[OLED_PAGES][OLED_MAX_COLUMNS];
  bool in_reset = false;

  // The registers.
  int mode = 2; // 0 horizontal, 1 vertical, 2 page
  int column = 0, page = 0;
  int column_start = 0, column_end = 127, page_start = 0, page_end = 7;
  int saved_column = 0; // SH1106's read-modify-write: the column at E0, back at EE
  int start_line = 0, contrast = 0x7F, multiplex = 64, offset = 0;
  std::uint8_t com_pins = 0x12;
  bool pump = false; // SSD1306: 8D's bit 2; SH1106: AD's bit 0 (its DC-DC converter)
  bool remap = false, com_from_last = false, all_lit = false, inverse = false, on = false;
  std::uint8_t clock = 0x80, precharge = 0x22, vcomh = 0x20, dcdc = 0x8B, pump_voltage = 0x32;

  // The parser: a command waiting for its parameters.
  std::uint8_t pending = 0;
  int wanted = 0, got = 0;
  std::uint8_t params[6];

  // Data past the RAM in the current run of data bytes, reported once at its end.
  int past_ram = 0, past_column = 0, past_page = 0;
  // A run of data bytes for the trace: its length and where it began.
  int data_run = 0, data_column = 0, data_page = 0;
  bool changed = false; // what the glass shows may have changed

  std::uint8_t picture[BIT_BUFFER_SIZE]; // the glass in the plane's layout
};

// The glass's rows of a chip that the build's display, turned by turns, fits: 64 or 32
// (SSD1306), 64 (SH1106); 0 when it fits none.
int oled_glass_rows(oled_kind kind, int turns);
// Whether the glass fits the chip; false with error set to one line.
bool ssd1306_fits(const ssd1306_params &params, std::string *error);

// Power-up: the RAM holds its fixed pseudo-random pattern, the registers their reset values, the
// glass is dark.
void ssd1306_power_on(ssd1306_chip *chip, const ssd1306_params &params, std::uint64_t now_us);
// The reset line: low holds the chip in reset; the rising edge ends the reset.
void ssd1306_reset_line(ssd1306_chip *chip, bool low, std::uint64_t now_us);
// One byte over SPI with D/C low (a command or its parameters) or high (data); a run of data.
void ssd1306_spi_byte(ssd1306_chip *chip, bool data, std::uint8_t byte, std::uint64_t now_us);
void ssd1306_spi_data(ssd1306_chip *chip, const std::uint8_t *bytes, std::size_t n,
                      std::uint64_t now_us);
// One I2C transfer (START, address, bytes, STOP); false when the address is not the chip's (no
// acknowledge).
bool ssd1306_i2c_write(ssd1306_chip *chip, std::uint8_t address, const std::uint8_t *bytes,
                       std::size_t n, std::uint64_t now_us);

// The command table (ssd1306_commands.cpp): the parameters command byte b takes on a chip of
// kind, or -1 for a byte that is not one of its commands (the SH1106 ignores the SSD1306's
// addressing, scrolling and charge-pump commands: -2); and its name in the trace.
int ssd1306_parameters(oled_kind kind, std::uint8_t b);
const char *ssd1306_command_name(std::uint8_t b);
