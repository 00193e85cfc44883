#include "drivers/uc81xx.h"

#include "app/bus.h"
#include "display/transfer.h"
#include "drivers/epaper.h"
#include "drivers/glass_box.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr std::size_t BAND_BYTES = 512;

void send(std::uint8_t code, const std::uint8_t *data, std::size_t n) {
  bus_command(code);
  if (n) bus_data(data, n);
}
template <std::size_t N> void send(std::uint8_t code, const std::uint8_t (&data)[N]) {
  send(code, data, N);
}

// Panel settings: black and white, the gates and sources scanned up and right (not mirrored),
// the booster on, no soft reset; with bit 5, the waveform from our tables.
constexpr std::uint8_t PSR_OWN_WAVEFORM = 0x1F, PSR_TABLES = 0x3F;
// VCOM and data interval: a data bit 1 is white, the border white.
constexpr std::uint8_t CDI = 0x97;
// The red mode: panel settings bit 4 (KW/R) 0, the controller's own waveform; the data interval
// with DDX 11 (DTM1 bit 1 white, DTM2 bit 0 red) and the border floating.
constexpr std::uint8_t PSR_RED = PSR_OWN_WAVEFORM & ~0x10, CDI_RED = 0xF7;

// The RAMs' bits are the ink table's: DTM1 = NOT plane 1, DTM2 = NOT plane 2.
static_assert(INK_TABLE[1].uc8176_dtm1 == 0 && INK_TABLE[0].uc8176_dtm1 == 1 &&
                  INK_TABLE[2].uc8176_dtm2 == 0 && INK_TABLE[0].uc8176_dtm2 == 1,
              "the transfers below follow display/ink.h");

bool in_red(const uc81xx_panel *panel) {
  return panel->colours == colours_bwr;
}

// The differential waveform: one group of phases per table (the controller's layout: a level
// byte, four frame counts, a repeat count), the rest zero. A pixel staying white or black is
// not driven (WW, BB); one changing is driven once towards its new colour (BW, WB).
constexpr std::uint8_t LUT_VCOM[44] = {0x00, 0x0E, 0x00, 0x00, 0x00, 0x01};
constexpr std::uint8_t LUT_WW[42] = {0x00, 0x0E, 0x00, 0x00, 0x00, 0x01};
constexpr std::uint8_t LUT_BW[42] = {0x80, 0x0E, 0x00, 0x00, 0x00, 0x01};
constexpr std::uint8_t LUT_WB[42] = {0x40, 0x0E, 0x00, 0x00, 0x00, 0x01};
constexpr std::uint8_t LUT_BB[42] = {0x00, 0x0E, 0x00, 0x00, 0x00, 0x01};

// A BUSY wait past the limit: false; the next refresh begins the panel again and, not knowing
// what the glass shows, is a full one.
bool gave_up(uc81xx_panel *panel) {
  panel->awake = false, panel->full_done = false;
  return false;
}

// The region's bytes (a glass box) into DTM 0x13 (the NEW RAM; red mode: the red plane) or 0x10
// (red mode: the black and white plane), row after row, in bands. The bits are the plane's
// inverted: RAM bit 1 is white (CDI), and in red mode DTM2 bit 0 is red.
void write_ram(const uc81xx_panel *panel, const glass_box &box, std::uint8_t ram, bool colour) {
  bus_command(ram);
  const panel_format format = {rows_msb_first, panel->quarter_turns, true};
  std::uint8_t band[BAND_BYTES];
  const int row_bytes = (box.u1 - 1) / 8 - box.u0 / 8 + 1;
  int rows = int(BAND_BYTES) / row_bytes;
  if (rows < 1) rows = 1;
  for (int v = box.v0; v < box.v1; v += rows) {
    const int n = v + rows <= box.v1 ? rows : box.v1 - v;
    std::size_t bytes;
    if (!colour) {
      bytes = transfer_region(band, sizeof band, format, box.u0, v, box.u1 - box.u0, n);
    } else {
#if QUORVANE_PLANES == 2
      bytes = transfer_colour_region(band, sizeof band, format, box.u0, v, box.u1 - box.u0, n);
#else
      // No second plane: no red anywhere.
      bytes = transfer_region(band, sizeof band, format, box.u0, v, box.u1 - box.u0, n);
      std::memset(band, 0xFF, bytes);
#endif
    }
    bus_data(band, bytes);
  }
}

} // namespace

bool uc81xx_wait() {
  return epaper_wait_while<false>(UC81XX_BUSY_LIMIT_MS);
}

bool uc81xx_wait_for(const uc81xx_panel *panel) {
  std::uint32_t limit = panel->busy_limit_ms;
  if (in_red(panel) && limit < UC81XX_COLOUR_BUSY_LIMIT_MS) limit = UC81XX_COLOUR_BUSY_LIMIT_MS;
  return epaper_wait_while<false>(limit);
}

bool uc81xx_begin(uc81xx_panel *panel, int quarter_turns) {
  panel->quarter_turns = quarter_turns & 3;
  if (!epaper_start<false>(panel->busy_limit_ms)) return false;
  const int width = glass_box_sources(panel->quarter_turns);
  const int height = glass_box_gates(panel->quarter_turns);
  if (in_red(panel)) {
    // The red mode takes the controller's own waveform only: no tables of ours.
    send(0x00, {PSR_RED});
    send(0x61, {std::uint8_t(width >> 8), std::uint8_t(width), std::uint8_t(height >> 8),
                std::uint8_t(height)});
    send(0x50, {CDI_RED});
    panel->awake = true;
    return true;
  }
  send(0x00, {PSR_OWN_WAVEFORM});
  send(0x61, {std::uint8_t(width >> 8), std::uint8_t(width), std::uint8_t(height >> 8),
              std::uint8_t(height)});
  send(0x50, {CDI});
  send(0x20, LUT_VCOM);
  send(0x21, LUT_WW);
  send(0x22, LUT_BW);
  send(0x23, LUT_WB);
  send(0x24, LUT_BB);
  panel->awake = true;
  return true;
}

bool uc81xx_refresh(uc81xx_panel *panel, refresh_mode mode) {
  return uc81xx_refresh_region(panel, mode, 0, 0, V_WIDTH, V_HEIGHT);
}

bool uc81xx_refresh_region(uc81xx_panel *panel, refresh_mode mode, int x, int y, int w, int h) {
  glass_box box;
  if (!plane_to_glass_box(panel->quarter_turns, x, y, w, h, &box)) return true;
  if (!panel->awake && !uc81xx_begin(panel, panel->quarter_turns)) return false;
  const int width = glass_box_sources(panel->quarter_turns);
  const int height = glass_box_gates(panel->quarter_turns);
  if (!panel->full_done) {
    // The RAMs hold what they held at power-up: the first refresh writes and drives it all.
    mode = refresh_full;
    box = {0, width, 0, height};
  }
  const bool red = in_red(panel);
  // In red mode every refresh is the controller's full one (never differential).
  const bool partial = mode == refresh_partial && !red;
  send(0x00, {red ? PSR_RED : partial ? PSR_TABLES : PSR_OWN_WAVEFORM});
  const bool window = box.u0 != 0 || box.u1 != width || box.v0 != 0 || box.v1 != height;
  if (window) {
    const int right = box.u1 - 1, bottom = box.v1 - 1;
    bus_command(0x91); // into the partial mode
    send(0x90, {std::uint8_t(box.u0 >> 8), std::uint8_t(box.u0), std::uint8_t(right >> 8),
                std::uint8_t(right), std::uint8_t(box.v0 >> 8), std::uint8_t(box.v0),
                std::uint8_t(bottom >> 8), std::uint8_t(bottom), 0x01});
  }
  if (red) write_ram(panel, box, 0x10, false); // DTM1: black and white
  write_ram(panel, box, 0x13, red);            // DTM2 (red), or NEW
  // A controller still busy after the limit takes no command: the refresh ends there, and the
  // next one begins the panel again with a reset (out of the partial mode, the power off).
  bus_command(0x04); // power on
  if (!uc81xx_wait_for(panel)) return gave_up(panel);
  bus_command(0x12); // the refresh; OLD then holds NEW over it (black/white mode)
  if (!uc81xx_wait_for(panel)) return gave_up(panel);
  bus_command(0x02); // power off
  if (!uc81xx_wait_for(panel)) return gave_up(panel);
  if (window) bus_command(0x92);
  if (!partial) panel->full_done = true;
  return true;
}

void uc81xx_sleep(uc81xx_panel *panel) {
  send(0x07, {0xA5});
  panel->awake = false;
}

void uc81xx_power_cut(uc81xx_panel *panel) {
  panel->awake = false, panel->full_done = false;
}
