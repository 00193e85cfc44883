// The panel's model: what it shows (S, one bit a pixel in the plane's layout), the ghost each
// pixel carries (R, 0 to 3), the refresh in progress with its phases, and the picture of it all
// in a theme. Times are microseconds of the run; a refresh's phases are whole milliseconds.
#pragma once

#include "emulator/run/runtime.h"

#include <cstdint>

// A rectangle of the panel, clipped to it and widened to whole bytes in x.
struct panel_area {
  int x = 0, y = 0, w = 0, h = 0;
};
// The region x … x + w − 1, y … y + h − 1 clipped to the display, x widened down and x + w − 1
// up to byte edges; false when nothing of it is on the display. Safe for every int.
bool panel_clip(int x, int y, int w, int h, panel_area *out);

// All unlit, no residue, no refresh so far; refreshes take timing_ms (by refresh_mode).
void panel_reset(const std::uint32_t timing_ms[3]);

// With on, every refresh from now takes no time, shows no phases and leaves no residue
// (--panel instant: an LCD or OLED without a controller); panel_reset does not change it.
void panel_set_instant(bool on);

// Starts a refresh of mode over area at t0 with the plane as it is now; returns the time it
// takes (µs), which the caller lets pass before the app goes on. A refresh still in progress
// is finished first: its time must be over.
std::uint64_t panel_start(refresh_mode mode, const panel_area &area, std::uint64_t t0_us);

// The phase shown at now (0 …), or -1 when no refresh is in progress then.
int panel_phase(std::uint64_t now_us);

// S at now, in the plane's layout.
const std::uint8_t *panel_bits(std::uint64_t now_us);
// R of the pixel at now.
int panel_residue(int x, int y, std::uint64_t now_us);

// What the panel shows at now as picture_width × picture_height RGBA pixels.
void panel_render(std::uint8_t *rgba, const app_options &options, std::uint64_t now_us);
// Changes whenever what the panel shows may have changed.
std::uint64_t panel_key(std::uint64_t now_us);
// The first time after now at which what the panel shows changes by itself (the refresh in
// progress moving to its next phase, or ending), or UINT64_MAX when it will not.
std::uint64_t panel_next_change(std::uint64_t now_us);

// The colour of an unlit pixel carrying residue r in a theme, per channel: U + (L − U)·r/8,
// rounded toward zero.
std::uint8_t residue_channel(std::uint8_t lit, std::uint8_t unlit, int r);
// The colour of a lit OLED pixel at brightness 0 … 255, per channel: a quarter of the way from U
// to L at 0, all of it at 255, U + (L − U)·(255 + 3·level)/1020 rounded toward zero.
std::uint8_t brightness_channel(std::uint8_t lit, std::uint8_t unlit, int level);
