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

// Deep sleep, as a battery device lives: the board sleeps ms and its RAM is lost, so the app
// starts again at app_setup() with its globals at their first values and board_millis() from 0.
// board_deep_sleep_ms does not return. What must survive is marked QUORVANE_KEEP (retained
// memory: at most QUORVANE_KEEP_BYTES in all, or the program does not link); it holds its first
// value only at power-on. Survivors are plain data: no constructors, no pointers into the heap.
[[noreturn]] void board_deep_sleep_ms(std::uint32_t ms);
enum wake_cause { wake_power_on, wake_timer, wake_button };
wake_cause board_wake_cause(); // why the app is running now
// A press of b wakes the next sleeps early (their cause wake_button; the press counts for
// button_presses); on, until the RAM is lost, so an app asks again after each wake.
void board_wake_on_button(button b);
constexpr unsigned QUORVANE_KEEP_BYTES = 8192;
#ifndef QUORVANE_KEEP
// The section the link checks against QUORVANE_KEEP_BYTES and keeps through the sleep; a device's
// board code places it in its retained RAM (or defines QUORVANE_KEEP as its own attribute).
#define QUORVANE_KEEP __attribute__((section("quorvane_keep"), used))
#endif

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

// The glass on the panel's controller: black and white, black/white/red, or four greys.
enum panel_colour_set { colours_bw, colours_bwr, colours_grey4 };
// What the app runs on: the emulator's --panel-colours (colours_bw on a device build unless
// the build says otherwise).
panel_colour_set panel_colours();
