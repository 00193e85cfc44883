// The SSD16xx family (SSD1680, SSD1681, SSD1683) as a value: its BW and RED RAMs with their
// windows, address counters and data-entry modes, the display update controls, the waveform
// loaded and the temperature it was loaded at, sleep, BUSY, and the display step that refreshes
// its glass.
#pragma once

#include "emulator/chips/chip.h"
#include "emulator/glass/glass.h"

#include <cstddef>
#include <cstdint>

// The largest RAM of the family: the SSD1683's 400 sources (50 bytes) × 300 gates.
constexpr int SSD16XX_MOST_RAM_BYTES = 50 * 300;
// The longest waveform 32 takes, and the length of the one a four-grey panel is driven with.
constexpr int SSD16XX_LUT_MOST = 227, SSD16XX_GREY_LUT_BYTES = 153;

// What a chip of the family is built with: a panel preset fills it.
struct ssd16xx_params {
  const char *name = "ssd1683";
  int ram_sources = 400, ram_gates = 300; // the RAM's size: at most the SSD1683's
  glass *screen = nullptr;                // the glass it drives
  int turns = 0;                          // the build's display as the glass holds it
  chip_sink sink;                         // where its faults and trace go
  // The glass on the chip (the panel's colours, not the chip's): black/white, black/white/red
  // or four-grey; the glass named by screen shows the same.
  panel_colour_set colours = colours_bw;
  // The BUSY times (µs): after a reset, and for an activation without a display step: one that
  // turns the analog supply on (power on), one that turns it off (power off), both (their sum),
  // or neither.
  std::uint64_t reset_busy_us = 1000, no_display_busy_us = 2000;
  std::uint64_t power_on_busy_us = 2000, power_off_busy_us = 2000;
};
// The family's RAM sizes.
ssd16xx_params ssd16xx_preset(const char *name); // "ssd1680", "ssd1681", "ssd1683"; else ram 0

struct ssd16xx_chip {
  ssd16xx_params p;
  int sources = 0, gates = 0; // the glass: the display turned by p.turns
  int row_bytes = 50;         // the RAM's bytes per gate
  std::uint8_t bw[SSD16XX_MOST_RAM_BYTES], red[SSD16XX_MOST_RAM_BYTES];
  epaper_core core;

  // The registers.
  int entry = 3;                // data entry mode: bit 0 X +, bit 1 Y +, bit 2 Y first
  int x_start = 0, x_end = 0;   // the X window (bytes), as written
  int y_start = 0, y_end = 0;   // the Y window (gates)
  int x_count = 0, y_count = 0; // the address counters
  int mux = 0;                  // gates in use
  bool tb = false;              // gates scanned from the last
  std::uint8_t control1[2] = {};
  std::uint8_t control2 = 0xFF;
  int temperature = 25;
  bool analog = false, clock_on = false, waveform = false;
  bool analog_was_on = false; // the analog supply turned on since the reset
  int waveform_t = 25;
  bool custom = false;                     // the waveform is one written by 32
  std::uint8_t lut[SSD16XX_LUT_MOST] = {}; // 32's bytes, as written
  int lut_bytes = 0;
  bool full_done = false;
  int sleep_mode = 0;       // while core.asleep: the deep sleep mode, 1 (RAM kept) or 2 (RAM lost)
  int run_x = 0, run_y = 0; // the counters when a RAM write began

  std::uint8_t picture[BIT_BUFFER_SIZE], driven[BIT_BUFFER_SIZE], red_picture[BIT_BUFFER_SIZE];
  std::uint8_t levels[std::size_t(V_WIDTH) * V_HEIGHT]; // a grey refresh's ink levels
};

// A four-grey waveform of 32 (SSD16XX_GREY_LUT_BYTES bytes) decoded: the ink level (0 white …
// 20 black) each of the pixel groups 0 … 3 (2 × RED + BW) ends at from each level it starts at,
// and its frames (at 50 Hz, 20 ms each).
struct ssd16xx_grey_waveform {
  std::uint8_t end_level[4][GLASS_LEVELS];
  std::uint64_t frames;
};
ssd16xx_grey_waveform ssd16xx_decode_grey(const std::uint8_t *lut);

// Whether the glass (the build's display turned by turns) fits the chip's RAM; false with error
// set to one line.
bool ssd16xx_fits(const ssd16xx_params &params, std::string *error);
// Power-up: the RAMs hold their fixed pseudo-random patterns, the registers their reset values.
void ssd16xx_power_on(ssd16xx_chip *chip, const ssd16xx_params &params, std::uint64_t now_us);
// The reset line: low holds the chip in reset; the rising edge ends the reset.
void ssd16xx_reset_line(ssd16xx_chip *chip, bool low, std::uint64_t now_us);
// A command byte (D/C low), and a run of data bytes (D/C high).
void ssd16xx_command(ssd16xx_chip *chip, std::uint8_t code, std::uint64_t now_us);
void ssd16xx_data(ssd16xx_chip *chip, const std::uint8_t *bytes, std::size_t n,
                  std::uint64_t now_us);
// The bus falls quiet (the board goes to sleep with the module powered, the run ends): a deep
// sleep command still waiting for its data byte ends here, with its fault (the chip stays awake).
void ssd16xx_bus_rests(ssd16xx_chip *chip, std::uint64_t now_us);
// The BUSY line now: true = high (busy).
bool ssd16xx_busy(ssd16xx_chip *chip, std::uint64_t now_us);
