// Our driver for the SSD16xx e-paper controllers (SSD1680, SSD1681, SSD1683): the plane, or a
// region of it, sent over app/bus.h into the controller's RAM and refreshed with the full, fast
// or partial (differential) waveform. Portable like the toolkit: no allocation, at most 512
// bytes of buffer on the stack; board_millis and board_delay (app/app.h) time the BUSY waits.
#pragma once

#include "app/app.h"

#include <cstdint>

// The BUSY line's longest wait by default; a longer one is reported as false.
constexpr std::uint32_t SSD16XX_BUSY_LIMIT_MS = 10000;

// A panel: the build's display on a glass turned quarter_turns (transfer.h's quarter turns;
// 1 for a 296 × 128 display on a 128 × 296 panel), and the longest BUSY wait for it (a module's
// own, from its preset). The driver keeps the rest.
struct ssd16xx_panel {
  int quarter_turns = 0;
  std::uint32_t busy_limit_ms = SSD16XX_BUSY_LIMIT_MS;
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
// window and the address counters set for it, the bytes through transfer_region in bands.
void ssd16xx_write_region(const ssd16xx_panel *panel, std::uint8_t ram, int x, int y, int w, int h);
// Waits while BUSY is high: false after SSD16XX_BUSY_LIMIT_MS (ssd16xx_wait_for: after the
// panel's busy_limit_ms).
bool ssd16xx_wait();
bool ssd16xx_wait_for(const ssd16xx_panel *panel);
