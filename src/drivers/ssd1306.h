// Our driver for An SSD1306 OLED module, 128 × 64 or 128 × 32,
// over 4-wire SPI or I2C (chosen at begin) through app/bus.h's functions. The plane goes to the
// controller's pages through transfer_region (pages_lsb_top, turned by the mounting). Portable
// like the toolkit: no allocation; a 128-byte buffer. Each function returns false when the
// module does not answer (I2C: no acknowledge); begin also when the display, turned by the
// mounting, is not the module's glass.
#pragma once

#include "drivers/oled.h"

#include <cstdint>

// Resets the module (bus_reset), sets it up for its glass, clears its RAM (which holds noise
// after power-up) and turns the display on.
bool ssd1306_begin(const oled_setup &setup);
// The whole plane, or the region x … x + w − 1, y … y + h − 1 of it (widened to the glass's
// pages: whole bytes in the glass's columns; any int is safe, an empty region sends nothing).
bool ssd1306_write_plane();
bool ssd1306_write_region(int x, int y, int w, int h);
bool ssd1306_contrast(std::uint8_t level); // 0 … 255
bool ssd1306_invert(bool on);              // lit pixels dark and dark ones lit
// The picture turned 180° by the controller (segment remap and COM scan). The SSD1306 remaps
// only the data written after it, so this writes the whole plane again.
bool ssd1306_flip(bool on);
bool ssd1306_sleep(); // display off, charge pump off; the RAM kept
bool ssd1306_wake();
