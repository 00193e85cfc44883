#include "drivers/ssd16xx.h"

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

// The display step's sequences (display update control 2).
constexpr std::uint8_t FULL_SEQUENCE = 0xF7;    // clock, analog, temperature, waveform, display,
                                                // analog and clock off
constexpr std::uint8_t FAST_SEQUENCE = 0xD7;    // the same without reading the temperature
constexpr std::uint8_t PARTIAL_SEQUENCE = 0xFC; // clock, analog, temperature, waveform, mode 2
constexpr std::uint8_t POWER_OFF_SEQUENCE = 0x83;
// The temperature that selects the controller's fast (high-temperature) waveform: 110 °C.
constexpr std::uint8_t FAST_TEMPERATURE = 0x6E;
// Display mode 1 with the waveform of 0x32, not loaded from the panel's memory (the grey one).
constexpr std::uint8_t OWN_WAVEFORM_SEQUENCE = 0xC7;

// The RAMs' bits are the ink table's: BW = NOT plane 1, RED = plane 2.
static_assert(INK_TABLE[1].ssd16xx_bw == 0 && INK_TABLE[0].ssd16xx_bw == 1 &&
                  INK_TABLE[2].ssd16xx_red == 1 && INK_TABLE[0].ssd16xx_red == 0,
              "the transfers below follow display/ink.h");

// Four greys need the second plane: a one-plane build drives a grey panel (a black and white
// glass) in black and white, as colours_bw.
bool in_colour(const ssd16xx_panel *panel) {
  return panel->colours == colours_bwr || (QUORVANE_PLANES == 2 && panel->colours == colours_grey4);
}

// A band of RAM bytes of the second plane: colour_buffer as it is (RED RAM bit 1 = plane 2 bit
// 1); with one plane there is none, and the band is all 0 (no red, the grey of a 0 bit).
std::size_t colour_band(std::uint8_t *band, std::size_t capacity, const panel_format &format, int u,
                        int v, int w, int h) {
  const panel_format as_it_is = {format.order, format.quarter_turns, false};
#if QUORVANE_PLANES == 2
  return transfer_colour_region(band, capacity, as_it_is, u, v, w, h);
#else
  const std::size_t bytes = transfer_region(band, capacity, as_it_is, u, v, w, h);
  std::memset(band, 0, bytes);
  return bytes;
#endif
}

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
  std::uint32_t limit = panel->busy_limit_ms;
  if (in_colour(panel) && limit < SSD16XX_COLOUR_BUSY_LIMIT_MS)
    limit = SSD16XX_COLOUR_BUSY_LIMIT_MS;
  return epaper_wait_while<true>(limit);
}

#if QUORVANE_PLANES == 2
// Phases: 0 drives every group towards black for 20 frames (level 20 whatever it was), 1 towards
// white for 20 (level 0), 2 each group up to its level in 3 + 5 + 12 frames: light grey the first
// 3, dark grey the first 8, black all 20, white none. A byte's levels are A B C D from the most
// significant bits: 00 VSS, 01 VSH1, 10 VSL, 11 VSH2. Group 4 (VCOM) stays at VSS; phases 3 to
// 11 have no frames.
namespace {

struct waveform {
  std::uint8_t bytes[SSD16XX_WAVEFORM_BYTES];
};
constexpr int PHASES = 12, VS_BYTES = 5 * PHASES, PHASE_BYTES = 7;
constexpr waveform make_grey_waveform() {
  waveform w{};
  // VS[group][phase]: groups 0 black, 1 white, 2 dark grey, 3 light grey.
  constexpr std::uint8_t VSH1_ALL = 0x55, VSL_ALL = 0xAA;
  constexpr std::uint8_t RISE[4] = {0x54, 0x00, 0x50, 0x40}; // A B C, none, A B, A at VSH1
  for (int group = 0; group < 4; ++group) {
    w.bytes[group * PHASES + 0] = VSH1_ALL;
    w.bytes[group * PHASES + 1] = VSL_ALL;
    w.bytes[group * PHASES + 2] = RISE[group];
  }
  // Per phase TPA TPB SRAB TPC TPD SRCD RP.
  constexpr std::uint8_t TIMES[3][PHASE_BYTES] = {
      {10, 10, 0, 0, 0, 0, 0}, {10, 10, 0, 0, 0, 0, 0}, {3, 5, 0, 12, 0, 0, 0}};
  for (int phase = 0; phase < 3; ++phase)
    for (int i = 0; i < PHASE_BYTES; ++i)
      w.bytes[VS_BYTES + phase * PHASE_BYTES + i] = TIMES[phase][i];
  // The frame rates (50 Hz) and the gate and source levels that follow: recorded only.
  for (int i = VS_BYTES + PHASES * PHASE_BYTES; i < VS_BYTES + PHASES * PHASE_BYTES + 6; ++i)
    w.bytes[i] = 0x22;
  return w;
}
static_assert(VS_BYTES + PHASES * PHASE_BYTES + 9 == SSD16XX_WAVEFORM_BYTES, "153 bytes");
constexpr waveform grey_waveform = make_grey_waveform();

} // namespace

const std::uint8_t (&SSD16XX_GREY_WAVEFORM)[SSD16XX_WAVEFORM_BYTES] = grey_waveform.bytes;
#endif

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
  const bool colour = ram == 0x26 && in_colour(panel);
  std::uint8_t band[BAND_BYTES];
  const int row_bytes = last - first + 1;
  int rows = int(BAND_BYTES) / row_bytes;
  if (rows < 1) rows = 1;
  for (int v = box.v0; v < box.v1; v += rows) {
    const int n = v + rows <= box.v1 ? rows : box.v1 - v;
    const std::size_t bytes =
        colour ? colour_band(band, sizeof band, format, box.u0, v, box.u1 - box.u0, n)
               : transfer_region(band, sizeof band, format, box.u0, v, box.u1 - box.u0, n);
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
  if (in_colour(panel)) {
    // A partial refresh would wipe red (mode 2 compares black and white only), and the fast
    // waveform bypasses the RED RAM: a colour or grey refresh is always a full one, of the
    // whole glass, from both RAMs.
    if (panel->red_bypassed) send(0x21, {0x00, 0x00});
    panel->red_bypassed = false;
    const bool grey = panel->colours == colours_grey4;
#if QUORVANE_PLANES == 2
    if (grey) send(0x32, SSD16XX_GREY_WAVEFORM);
#endif
    ssd16xx_write_region(panel, 0x24, x, y, w, h);
    ssd16xx_write_region(panel, 0x26, x, y, w, h);
    const bool done = activate(panel, grey ? OWN_WAVEFORM_SEQUENCE : FULL_SEQUENCE);
    if (done) panel->full_done = true;
    return done;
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
