// Our driver for An SH1106 OLED module, 128 × 64 (its RAM 132 columns wide, the glass on columns 2
// … 129), over 4-wire SPI or I2C (chosen at begin) through app/bus.h's functions. The plane goes to
// the controller's pages through transfer_region (pages_lsb_top, turned by the mounting). Portable
// like the toolkit: no allocation; a 128-byte buffer. Each function returns false when the
// module does not answer (I2C: no acknowledge); begin also when the display, turned by the
// mounting, is not the module's glass.
#pragma once

#include "drivers/oled.h"

#include <cstdint>

// Resets the module (bus_reset), sets it up for its glass, clears its RAM (which holds noise
// after power-up) and turns the display on.
bool sh1106_begin(const oled_setup &setup);
// The whole plane, or the region x … x + w − 1, y … y + h − 1 of it (widened to the glass's
// pages: whole bytes in the glass's columns; any int is safe, an empty region sends nothing).
bool sh1106_write_plane();
bool sh1106_write_region(int x, int y, int w, int h);
bool sh1106_contrast(std::uint8_t level); // 0 … 255
bool sh1106_invert(bool on);              // lit pixels dark and dark ones lit
// The picture turned 180° by the controller (segment remap and COM scan); the SH1106 remaps as
// it shows the RAM, so nothing is written again.
bool sh1106_flip(bool on);
bool sh1106_sleep(); // display off, DC-DC off; the RAM kept
bool sh1106_wake();
