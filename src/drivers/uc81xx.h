// Our driver for the UC81xx e-paper controllers (UC8176, also sold as IL0398): the plane, or a
// region of it, sent over app/bus.h into the NEW RAM and refreshed with the controller's own
// full waveform or, for a partial refresh, differential waveform tables of our own. Portable like
// the toolkit: no allocation, at most 512 bytes of buffer on the stack; board_millis and
// board_delay (app/app.h) time the BUSY waits.
#pragma once

#include "app/app.h"

#include <cstdint>

// The BUSY_N line's longest wait by default; a longer one is reported as false.
constexpr std::uint32_t UC81XX_BUSY_LIMIT_MS = 10000;
// The least BUSY_N limit of a black/white/red refresh, whatever busy_limit_ms says: it lasts
// about 16 s.
constexpr std::uint32_t UC81XX_COLOUR_BUSY_LIMIT_MS = 40000;

// A panel: the build's display on a glass turned quarter_turns (transfer.h's quarter turns), the
// longest BUSY_N wait for it (a module's own, from its preset) and its glass's colours.
//
// colours_bw: the plane into the NEW RAM (0x13), refreshed full, or partial with our tables.
// colours_bwr: the red mode (panel settings bit 4 = 0, data interval 0xF7): DTM1 (0x10) = NOT
//   plane 1, DTM2 (0x13) = NOT plane 2 (colour_buffer; all 1, no red, in a one-plane build);
//   every refresh the controller's own full waveform, never our partial tables.
// colours_grey4: the UC8176 has no grey waveform of ours; driven as colours_bw.
struct uc81xx_panel {
  int quarter_turns = 0;
  std::uint32_t busy_limit_ms = UC81XX_BUSY_LIMIT_MS;
  panel_colour_set colours = colours_bw;
  bool awake = false;     // begun, and not put to sleep since
  bool full_done = false; // a full refresh since power-up: partial ones may follow
};

// A hardware reset, then the controller set up for the panel: the panel settings (black and
// white, not mirrored), the resolution, the data polarity and the waveform tables. false when
// BUSY_N stayed low.
bool uc81xx_begin(uc81xx_panel *panel, int quarter_turns);
// The whole plane, refreshed in mode; the first refresh after power-up is always a full one. A
// fast refresh is a full one: the controller's own waveform is the only one that drives every
// pixel.
bool uc81xx_refresh(uc81xx_panel *panel, refresh_mode mode);
// The plane's region (clipped to the display, widened to whole RAM bytes), through the partial
// window unless it is the whole glass: written into the NEW RAM, the power on, the refresh, the
// power off. The controller itself then holds the region in its OLD RAM for the next partial
// refresh. A panel asleep is begun again first. An empty region sends nothing. false when BUSY_N
// stayed low past the limit: nothing more is sent, and the next refresh begins the panel again,
// in full.
bool uc81xx_refresh_region(uc81xx_panel *panel, refresh_mode mode, int x, int y, int w, int h);
// Deep sleep: the next refresh begins the panel again.
void uc81xx_sleep(uc81xx_panel *panel);
// The module's supply was cut (a module power-gated while the board slept): the controller is in
// its power-on state, so the next refresh begins the panel again and is a full one.
void uc81xx_power_cut(uc81xx_panel *panel);
// Waits while BUSY_N is low: false after UC81XX_BUSY_LIMIT_MS (uc81xx_wait_for: after the
// panel's busy_limit_ms, and for a black/white/red panel at least UC81XX_COLOUR_BUSY_LIMIT_MS).
bool uc81xx_wait();
bool uc81xx_wait_for(const uc81xx_panel *panel);
