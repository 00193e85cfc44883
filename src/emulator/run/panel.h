// The run's glass: the one panel of the board the run drives, its refreshes through the glass
// room's functions at the run's time, and its picture in the run's looks.
#pragma once

#include "emulator/glass/glass.h"
#include "emulator/run/runtime.h"

#include <cstdint>

// The run's glass, which the board's controller drives.
glass *run_glass();

// All unlit, no residue, no refresh so far; refreshes take timing_ms (by refresh_mode).
void panel_reset(const std::uint32_t timing_ms[3]);
// With on, every refresh from now takes no time, shows no phases and leaves no residue
// (--panel instant: an LCD or OLED without a controller); panel_reset does not change it.
void panel_set_instant(bool on);
// Starts a refresh of mode over area at t0 with the plane as it is now; returns the time it
// takes (µs), which the caller lets pass before the app goes on. A refresh still in progress
// is finished first: its time must be over.
std::uint64_t panel_start(refresh_mode mode, const panel_area &area, std::uint64_t t0_us);
// The colours the glass shows (--panel-colours); panel_reset does not change them.
void panel_set_colours(panel_colour_set colours);
// The phase shown at now (0 …), or -1 when no refresh is in progress then.
int panel_phase(std::uint64_t now_us);
// S at now, in the plane's layout.
const std::uint8_t *panel_bits(std::uint64_t now_us);
// R of the pixel at now.
int panel_residue(int x, int y, std::uint64_t now_us);
// Whether the panel shows anything but black and white at now: false, or true with the first
// such pixel and what it is ("red", "grey").
bool panel_shows_colour(std::uint64_t now_us, int *x, int *y, const char **what);
// What the panel shows at now as picture_width × picture_height RGBA pixels.
void panel_render(std::uint8_t *rgba, const app_options &options, std::uint64_t now_us);
// Changes whenever what the panel shows may have changed.
std::uint64_t panel_key(std::uint64_t now_us);
// The first time after now at which what the panel shows changes by itself (the refresh in
// progress moving to its next phase, or ending), or UINT64_MAX when it will not.
std::uint64_t panel_next_change(std::uint64_t now_us);
