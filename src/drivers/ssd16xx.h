// Our driver for the SSD16xx e-paper controllers (SSD1680, SSD1681, SSD1683): the plane, or a
// region of it, sent over app/bus.h into the controller's RAM and refreshed with the full, fast
// or partial (differential) waveform. Portable like the toolkit: no allocation, at most 512
// bytes of buffer on the stack; board_millis and board_delay (app/app.h) time the BUSY waits.
#pragma once

#include "app/app.h"

#include <cstdint>

// The BUSY line's longest wait by default; a longer one is reported as false.
constexpr std::uint32_t SSD16XX_BUSY_LIMIT_MS = 10000;
// The least BUSY limit of a colour (black/white/red) or grey refresh, whatever busy_limit_ms says:
// their full refreshes last 15 to 27 s.
constexpr std::uint32_t SSD16XX_COLOUR_BUSY_LIMIT_MS = 40000;

// A panel: the build's display on a glass turned quarter_turns (transfer.h's quarter turns;
// 1 for a 296 × 128 display on a 128 × 296 panel), the longest BUSY wait for it (a module's
// own, from its preset) and its glass's colours. The driver keeps the rest.
//
// colours_bw: the plane into both RAMs, refreshed full, fast or partial as asked.
// colours_bwr: BW RAM 0x24 = NOT plane 1, RED RAM 0x26 = plane 2 (colour_buffer; all 0, no red,
//   in a one-plane build); every refresh a full one (22 F7, 20), never a fast or partial one.
// colours_grey4 (SSD1680 / SSD1681): our grey waveform into 0x32, the RAMs as for colours_bwr,
//   then 22 C7 (display mode 1 with the waveform of 0x32) and 20: four greys (docs/colour.md).
//   Four greys need two planes: a one-plane build drives a grey panel as colours_bw.
struct ssd16xx_panel {
  int quarter_turns = 0;
  std::uint32_t busy_limit_ms = SSD16XX_BUSY_LIMIT_MS;
  panel_colour_set colours = colours_bw;
  bool awake = false;        // begun, and not put to sleep since
  bool full_done = false;    // a full (or fast) refresh since power-up: partial ones may follow
  bool red_bypassed = false; // the last fast refresh left the RED RAM read as 0
};

// A hardware reset, then the controller set up for the panel: a software reset, the gates in
// use, the data-entry mode (X and Y increment, X first), the whole RAM window, the border and the
// internal temperature sensor. false when BUSY stayed high.
bool ssd16xx_begin(ssd16xx_panel *panel, int quarter_turns);
// The whole plane, refreshed in mode; the first refresh after power-up is always a full one of
// the whole plane.
bool ssd16xx_refresh(ssd16xx_panel *panel, refresh_mode mode);
// The plane's region x … x + w − 1, y … y + h − 1 (clipped to the display, widened to whole RAM
// bytes): written into the BW RAM and refreshed, then into the RED RAM, so that the next partial
// refresh compares against what the glass shows. Powers the analog supply off afterwards. A
// panel asleep is begun again first. An empty region sends nothing. false when BUSY stayed high
// past the limit: nothing more is sent, and the next refresh begins the panel again, in full.
bool ssd16xx_refresh_region(ssd16xx_panel *panel, refresh_mode mode, int x, int y, int w, int h);
// Deep sleep mode 1 (the RAM kept): the next refresh begins the panel again.
void ssd16xx_sleep(ssd16xx_panel *panel);
// The module's supply was cut (a module power-gated while the board slept): the controller is in
// its power-on state, so the next refresh begins the panel again and is a full one.
void ssd16xx_power_cut(ssd16xx_panel *panel);

// The steps the refreshes are made of, for drivers of one's own.
// The region's bytes (plane coordinates, as above) into RAM 0x24 (BW) or 0x26 (RED): the RAM
// window and the address counters set for it, the bytes through transfer_region in bands. On a
// colour or grey panel the RED RAM receives the second plane (display/ink.h's table).
void ssd16xx_write_region(const ssd16xx_panel *panel, std::uint8_t ram, int x, int y, int w, int h);
// Our four-grey waveform, as 0x32 takes it (docs/colour.md): every pixel driven black, then
// white, then each group to its level (black 20, dark grey 8, light grey 3, white 0).
constexpr int SSD16XX_WAVEFORM_BYTES = 153;
#if QUORVANE_PLANES == 2
extern const std::uint8_t (&SSD16XX_GREY_WAVEFORM)[SSD16XX_WAVEFORM_BYTES];
#endif
// Waits while BUSY is high: false after SSD16XX_BUSY_LIMIT_MS (ssd16xx_wait_for: after the
// panel's busy_limit_ms, and for a colour or grey panel at least SSD16XX_COLOUR_BUSY_LIMIT_MS).
bool ssd16xx_wait();
bool ssd16xx_wait_for(const ssd16xx_panel *panel);
