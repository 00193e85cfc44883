// The UC81xx family (UC8176, also sold as IL0398) as a value: the OLD and NEW RAMs, the panel
// settings, the data polarity, the resolution, the partial window, the waveform tables as
// written, the power, sleep, BUSY_N, and the refresh that shows NEW on its glass.
#pragma once

#include "emulator/chips/chip.h"
#include "emulator/glass/glass.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The bytes of a RAM row: 400 sources, eight to a byte; and its 300 rows.
constexpr int UC81XX_RAM_ROW_BYTES = 50;
constexpr int UC81XX_RAM_SOURCES = 400, UC81XX_RAM_GATES = 300;
// The waveform tables' lengths: the VCOM table (20), and WW, BW, WB, BB (21 … 24).
constexpr int UC81XX_VCOM_TABLE_BYTES = 44, UC81XX_TABLE_BYTES = 42;

// What a chip of the family is built with: a panel preset fills it.
struct uc81xx_params {
  const char *name = "uc8176";
  glass *screen = nullptr; // the glass it drives
  int turns = 0;           // the build's display as the glass holds it
  chip_sink sink;          // where its faults and trace go
  // The glass on the chip (the panel's colours, not the chip's): black/white, black/white/red
  // or four-grey; the glass named by screen shows the same.
  panel_colour_set colours = colours_bw;
  // The BUSY_N times (µs): after a reset, after power on and after power off.
  std::uint64_t reset_busy_us = 1000, power_on_busy_us = 20000, power_off_busy_us = 2000;
};

struct uc81xx_chip {
  uc81xx_params p;
  int sources = 0, gates = 0; // the glass: the display turned by p.turns
  std::uint8_t old_ram[UC81XX_RAM_ROW_BYTES * UC81XX_RAM_GATES];
  std::uint8_t new_ram[UC81XX_RAM_ROW_BYTES * UC81XX_RAM_GATES];
  epaper_core core;

  std::uint8_t psr = 0x1F, cdi = 0x97;
  int tres_w = 0, tres_h = 0;
  int px0 = 0, px1 = 0, py0 = 0, py1 = 0; // the partial window (pixels, inclusive; x on bytes)
  bool partial_mode = false, powered = false, full_done = false;
  bool was_powered = false;            // a power on (04) since the reset
  std::vector<std::uint8_t> tables[5]; // 0x20 … 0x24 as last written, at most their lengths
  // A DTM write's place: the byte column and the row, within its window.
  int dtm_x = 0, dtm_y = 0;
  int win_x0 = 0, win_x1 = 0, win_y0 = 0, win_y1 = 0; // the DTM window (bytes, rows, inclusive)

  std::uint8_t picture[BIT_BUFFER_SIZE], driven[BIT_BUFFER_SIZE], red_picture[BIT_BUFFER_SIZE];
};

// Whether the glass (the build's display turned by turns) fits the chip's RAM; false with error
// set to one line.
bool uc81xx_fits(const uc81xx_params &params, std::string *error);
// Power-up: the RAMs hold their fixed pseudo-random patterns, the registers their reset values.
void uc81xx_power_on(uc81xx_chip *chip, const uc81xx_params &params, std::uint64_t now_us);
// The reset line: low holds the chip in reset; the rising edge ends the reset.
void uc81xx_reset_line(uc81xx_chip *chip, bool low, std::uint64_t now_us);
// A command byte (D/C low), and a run of data bytes (D/C high).
void uc81xx_command(uc81xx_chip *chip, std::uint8_t code, std::uint64_t now_us);
void uc81xx_data(uc81xx_chip *chip, const std::uint8_t *bytes, std::size_t n, std::uint64_t now_us);
// The bus falls quiet (the board goes to sleep with the module powered, the run ends): a deep
// sleep command still waiting for its check byte ends here, with its fault (the chip stays awake).
void uc81xx_bus_rests(uc81xx_chip *chip, std::uint64_t now_us);
// The BUSY_N line now: true = high (idle).
bool uc81xx_busy_n(uc81xx_chip *chip, std::uint64_t now_us);
