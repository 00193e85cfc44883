// The plane in the layout and orientation of a panel controller's memory: rows or vertical
// pages of eight pixels a byte, either bit first, turned by quarter turns, 1 for lit or for dark.
// A two-plane build (display/bit_buffer.h) sends its second plane, colour_buffer, the same way
// with transfer_colour_region and transfer_colour_plane.
// What goes out over the wire to the panel is then one run of bytes that the controller takes as
// it is. No allocation: the caller gives the memory, and its size.
#pragma once

#include "display/ink.h"

#include <cstddef>
#include <cstdint>

// How the panel's memory packs its pixels, eight to a byte.
//   rows_msb_first: rows of ceil(width / 8) bytes, the most significant bit the leftmost pixel
//                   (the plane's own layout; e-paper and memory LCD controllers).
//   rows_lsb_first: the same, the least significant bit the leftmost pixel.
//   pages_lsb_top:  pages of eight rows, one byte a column, the least significant bit the top
//                   pixel (SSD1306-like OLED controllers).
//   pages_msb_top:  the same, the most significant bit the top pixel.
enum byte_order { rows_msb_first, rows_lsb_first, pages_lsb_top, pages_msb_top };

struct panel_format {
  byte_order order;
  int quarter_turns; // 0 to 3: the panel's memory holds the plane turned this many quarter turns
                     // clockwise (any other value is taken modulo 4: -1 is 3)
  bool invert;       // true: a lit pixel is a 0 bit (most e-paper controllers store 1 for white)
};

// The panel's size in its own pixels: the plane's, or its sides swapped for odd quarter turns.
int panel_width(const panel_format &f);
int panel_height(const panel_format &f);
// The bytes of the panel's whole memory: height rows of ceil(width / 8) bytes, or
// ceil(height / 8) pages of width bytes.
std::size_t panel_bytes(const panel_format &f);

// Panel pixel (u, v) is plane pixel (u, v) at 0 turns, (v, H - 1 - u) at 1, (W - 1 - u,
// H - 1 - v) at 2 and (W - 1 - v, u) at 3 (W × H the plane's size). Its bit is 1 when that pixel
// is lit (0 with invert); the bits past the panel's last column (rows) or last row (pages) are
// always 0.

// Writes the panel's whole memory, panel_bytes(f) bytes, to out; returns that count, or 0 and
// writes nothing when capacity is smaller.
std::size_t transfer_plane(std::uint8_t *out, std::size_t capacity, const panel_format &f);

// Writes the panel's pixels x … x + w - 1, y … y + h - 1 (panel coordinates), clipped to the
// panel and widened to whole bytes along the packed axis (x for rows, y for pages: down to a
// multiple of 8, up to one less than a multiple of 8): its rows (or pages) one after another,
// each only the region's bytes of that row (or page). Returns the bytes written: 0 for an empty
// region, and 0, writing nothing, when capacity is smaller than the region's bytes. Any int
// region is safe.
std::size_t transfer_region(std::uint8_t *out, std::size_t capacity, const panel_format &f, int x,
                            int y, int w, int h);

#if QUORVANE_PLANES == 2
// The same of colour_buffer, the second plane: bit 1 where its bit is 1 (0 with invert), in the
// same layouts, turns and regions.
std::size_t transfer_colour_plane(std::uint8_t *out, std::size_t capacity, const panel_format &f);
std::size_t transfer_colour_region(std::uint8_t *out, std::size_t capacity, const panel_format &f,
                                   int x, int y, int w, int h);
#endif
