// An app: the program a panel's microcontroller runs, written once for the device and the desktop.
// The app defines app_setup and app_loop; whoever runs it defines the rest: the desktop runners
// (a window, a headless run on an emulated clock, a browser page), or the device's own board code.
// Portable like the toolkit: no allocation, no windowing library.
#pragma once

#include <cstdint>

// Defined by the app:
void app_setup(); // once, before the first loop
void app_loop();  // again and again, until the program ends

// Defined by the runner:
enum button { button_up, button_down, button_left, button_right, button_select, button_back };
constexpr int BUTTON_COUNT = 6;

std::uint32_t board_millis();       // milliseconds since the app started
void board_delay(std::uint32_t ms); // returns ms later
bool button_held(button b);         // held now
int button_presses(
    button b);       // presses since the last call for b (none is lost, even during a delay)
int encoder_steps(); // encoder detents since the last call, clockwise positive

// The panel shows what the app drew into bit_buffer only when the app refreshes it. A full
// refresh flashes the panel and clears its ghosts; a fast one flashes less; a partial one is
// quick, does not flash, and leaves a ghost of what it erased. The app is busy while the panel
// refreshes: these return when the refresh is done.
enum refresh_mode { refresh_full, refresh_fast, refresh_partial };
void panel_refresh(); // the whole panel, refresh_full
void panel_refresh(refresh_mode mode);
// The region x … x + w − 1, y … y + h − 1 of the plane, clipped to the display and widened to
// whole bytes in x; an empty region refreshes nothing and takes no time.
void panel_refresh_region(refresh_mode mode, int x, int y, int w, int h);
