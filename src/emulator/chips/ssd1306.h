// The emulated OLED controllers: SSD1306 (128 × 64 or 128 × 32 modules) and SH1106 (128 × 64,
// a 132-column RAM), over 4-wire SPI or I2C. One file for both: they share the RAM's pages, the
// rows' mapping and most commands, and differ in their RAM's width, their addressing and the
// commands each knows.
#pragma once

#include "emulator/board/board.h"

extern const controller_model SSD1306_CONTROLLER; // "ssd1306"
extern const controller_model SH1106_CONTROLLER;  // "sh1106"

// The glass's rows of a controller that the build's display, turned by turns, fits: 64 or 32
// (SSD1306), 64 (SH1106); 0 when it fits none.
int oled_glass_rows(const controller_model &model, int turns);

// Whether c is one of these (nullptr is not).
bool oled_controller(const controller_model *c);
