#include "drivers/ssd16xx.h"

#include "app/bus.h"
#include "display/transfer.h"
#include "drivers/epaper.h"
#include "drivers/glass_box.h"

#include <cstddef>

namespace {

constexpr std::size_t BAND_BYTES = 512;

void send(std::uint8_t code, const std::uint8_t *data, std::size_t n) {
  bus_command(code);
  if (n) bus_data(data, n);
}
template <std::size_t N> void send(std::uint8_t code, const std::uint8_t (&data)[N]) {
  send(code, data, N);
}

// The display step's sequences (display update control 2).
constexpr std::uint8_t FULL_SEQUENCE = 0xF7;    // clock, analog, temperature, waveform, display,
                                                // analog and clock off
constexpr std::uint8_t FAST_SEQUENCE = 0xD7;    // the same without reading the temperature
constexpr std::uint8_t PARTIAL_SEQUENCE = 0xFC; // clock, analog, temperature, waveform, mode 2
constexpr std::uint8_t POWER_OFF_SEQUENCE = 0x83;
// The temperature that selects the controller's fast (high-temperature) waveform: 110 °C.
constexpr std::uint8_t FAST_TEMPERATURE = 0x6E;

// A controller still busy after the limit takes no command: the refresh ends there, and the
// next one begins the panel again with a reset and, not knowing what the glass shows or the RED
// RAM holds, is a full one.
bool activate(ssd16xx_panel *panel, std::uint8_t sequence) {
  send(0x22, {sequence});
  bus_command(0x20);
  if (ssd16xx_wait_for(panel)) return true;
  panel->awake = false, panel->full_done = false;
  return false;
}

} // namespace

bool ssd16xx_wait() {
  return epaper_wait_while<true>(SSD16XX_BUSY_LIMIT_MS);
}

bool ssd16xx_wait_for(const ssd16xx_panel *panel) {
  return epaper_wait_while<true>(panel->busy_limit_ms);
}

bool ssd16xx_begin(ssd16xx_panel *panel, int quarter_turns) {
  panel->quarter_turns = quarter_turns & 3;
  panel->red_bypassed = false;
  if (!epaper_start<true>(panel->busy_limit_ms)) return false;
  bus_command(0x12); // software reset
  if (!ssd16xx_wait_for(panel)) return false;
  const int sources = glass_box_sources(panel->quarter_turns);
  const int last_gate = glass_box_gates(panel->quarter_turns) - 1;
  const int last_byte = (sources + 7) / 8 - 1;
  send(0x01, {std::uint8_t(last_gate), std::uint8_t(last_gate >> 8), 0x00}); // gates, TB 0
  send(0x11, {0x03});                                                        // X, Y increment
  send(0x44, {0x00, std::uint8_t(last_byte)});
  send(0x45, {0x00, 0x00, std::uint8_t(last_gate), std::uint8_t(last_gate >> 8)});
  send(0x3C, {0x05}); // border: follows the white of the LUT
  send(0x18, {0x80}); // the internal temperature sensor
  send(0x4E, {0x00});
  send(0x4F, {0x00, 0x00});
  panel->awake = true;
  return true;
}

void ssd16xx_write_region(const ssd16xx_panel *panel, std::uint8_t ram, int x, int y, int w,
                          int h) {
  glass_box box;
  if (!plane_to_glass_box(panel->quarter_turns, x, y, w, h, &box)) return;
  const int first = box.u0 / 8, last = (box.u1 - 1) / 8;
  const int top = box.v0, bottom = box.v1 - 1;
  send(0x44, {std::uint8_t(first), std::uint8_t(last)});
  send(0x45, {std::uint8_t(top), std::uint8_t(top >> 8), std::uint8_t(bottom),
              std::uint8_t(bottom >> 8)});
  send(0x4E, {std::uint8_t(first)});
  send(0x4F, {std::uint8_t(top), std::uint8_t(top >> 8)});
  bus_command(ram);
  // RAM bit 1 is white: the plane's lit pixels are 0 bits.
  const panel_format format = {rows_msb_first, panel->quarter_turns, true};
  std::uint8_t band[BAND_BYTES];
  const int row_bytes = last - first + 1;
  int rows = int(BAND_BYTES) / row_bytes;
  if (rows < 1) rows = 1;
  for (int v = box.v0; v < box.v1; v += rows) {
    const int n = v + rows <= box.v1 ? rows : box.v1 - v;
    const std::size_t bytes =
        transfer_region(band, sizeof band, format, box.u0, v, box.u1 - box.u0, n);
    bus_data(band, bytes);
  }
}

bool ssd16xx_refresh(ssd16xx_panel *panel, refresh_mode mode) {
  return ssd16xx_refresh_region(panel, mode, 0, 0, V_WIDTH, V_HEIGHT);
}

bool ssd16xx_refresh_region(ssd16xx_panel *panel, refresh_mode mode, int x, int y, int w, int h) {
  glass_box box;
  if (!plane_to_glass_box(panel->quarter_turns, x, y, w, h, &box)) return true;
  if (!panel->awake && !ssd16xx_begin(panel, panel->quarter_turns)) return false;
  if (!panel->full_done) {
    // The RAMs hold what they held at power-up: the first refresh writes and drives it all.
    mode = refresh_full;
    x = 0, y = 0, w = V_WIDTH, h = V_HEIGHT;
  }
  if (mode == refresh_partial) {
    if (panel->red_bypassed) send(0x21, {0x00, 0x00});
    panel->red_bypassed = false;
    ssd16xx_write_region(panel, 0x24, x, y, w, h);
    if (!activate(panel, PARTIAL_SEQUENCE)) return false;
    // The old picture for the next partial refresh: what the glass shows now.
    ssd16xx_write_region(panel, 0x26, x, y, w, h);
    return activate(panel, POWER_OFF_SEQUENCE);
  }
  // Mode 1 drives every pixel from the BW RAM; the RED RAM is written too, for the next partial.
  ssd16xx_write_region(panel, 0x24, x, y, w, h);
  ssd16xx_write_region(panel, 0x26, x, y, w, h);
  bool done;
  if (mode == refresh_fast) {
    send(0x21, {0x40, 0x00}); // RED RAM bypassed
    panel->red_bypassed = true;
    send(0x1A, {FAST_TEMPERATURE});
    done = activate(panel, FAST_SEQUENCE);
  } else {
    if (panel->red_bypassed) send(0x21, {0x00, 0x00});
    panel->red_bypassed = false;
    done = activate(panel, FULL_SEQUENCE);
  }
  if (done) panel->full_done = true;
  return done;
}

void ssd16xx_sleep(ssd16xx_panel *panel) {
  send(0x10, {0x01});
  panel->awake = false;
}

void ssd16xx_power_cut(ssd16xx_panel *panel) {
  panel->awake = false, panel->full_done = false;
  panel->red_bypassed = false;
}
