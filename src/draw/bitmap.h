// 1-bit images: rows top to bottom, each ceil(w / 8) bytes. Every 1 bit sets the pixel
// (x + i, y + j) to on; 0 bits leave the plane alone; w <= 0 or h <= 0 draws nothing. Only the
// rows and columns on the display are read.
#pragma once

#include <cstdint>

// Most significant bit = leftmost pixel: the plane's own layout, and most panel controllers'.
void draw_bitmap(int x, int y, const std::uint8_t *bits, int w, int h, bool on);

// Least significant bit = leftmost pixel: the X bitmap (.xbm) layout that image editors export.
void draw_xbm(int x, int y, const std::uint8_t *bits, int w, int h, bool on);
