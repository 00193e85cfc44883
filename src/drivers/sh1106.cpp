#include "drivers/sh1106.h"

#include "app/bus.h"
#include "display/transfer.h"

#include <initializer_list>

namespace {

oled_setup module;
std::uint8_t page_bytes[128];
constexpr int RAM_COLUMNS = 132;
// Glass column u is RAM column u + 2 under A1 (and shows turned, at 127 − u, under A0).
constexpr int FIRST_COLUMN = 2;

bool commands(std::initializer_list<std::uint8_t> codes) {
  return oled_commands(module, codes.begin(), codes.size());
}

// The page pointer and the column pointer's two nibbles: the SH1106 addresses pages only.
bool place(int page, int column) {
  return commands(
      {std::uint8_t(0xB0 | page), std::uint8_t(column & 0x0F), std::uint8_t(0x10 | (column >> 4))});
}

} // namespace

bool sh1106_begin(const oled_setup &setup) {
  module = setup;
  if (!oled_fits(module) || module.rows != 64) return false;
  bus_reset();
  // Off while it is set up; the clock's default; multiplex, offset and start line; the DC-DC
  // converter (an external supply needs none); upright (A1, C8); COM pins; contrast,
  // pre-charge, VCOMH; the RAM shown, not inverted.
  if (!commands({0xAE, 0xD5, 0x80, 0xA8, 0x3F,
                 0xD3, 0x00, 0x40, 0xAD, std::uint8_t(module.external_vcc ? 0x8A : 0x8B),
                 0xA1, 0xC8, 0xDA, 0x12, 0x81,
                 0x80, 0xD9, 0x22, 0xDB, 0x35,
                 0xA4, 0xA6}))
    return false;
  // The RAM holds noise after power-up: all 132 columns cleared before the display goes on.
  for (std::uint8_t &b : page_bytes) b = 0;
  for (int p = 0; p < 8; ++p)
    if (!place(p, 0) || !oled_data(module, page_bytes, sizeof page_bytes) ||
        !oled_data(module, page_bytes, RAM_COLUMNS - sizeof page_bytes))
      return false;
  return commands({0xAF});
}

bool sh1106_write_region(int x, int y, int w, int h) {
  if (!oled_fits(module)) return false; // not begun for this display
  oled_span span;
  if (!oled_region(module, x, y, w, h, &span)) return true;
  const panel_format f{pages_lsb_top, module.quarter_turns, false};
  for (int p = span.p0; p <= span.p1; ++p) {
    const std::size_t n =
        transfer_region(page_bytes, sizeof page_bytes, f, span.u0, 8 * p, span.u1 - span.u0 + 1, 8);
    if (!place(p, span.u0 + FIRST_COLUMN) || !oled_data(module, page_bytes, n)) return false;
  }
  return true;
}

bool sh1106_write_plane() {
  return sh1106_write_region(0, 0, 0x7FFFFFFF, 0x7FFFFFFF);
}

bool sh1106_contrast(std::uint8_t level) {
  return commands({0x81, level});
}

bool sh1106_invert(bool on) {
  return commands({std::uint8_t(on ? 0xA7 : 0xA6)});
}

bool sh1106_flip(bool on) {
  return commands({std::uint8_t(on ? 0xA0 : 0xA1), std::uint8_t(on ? 0xC0 : 0xC8)});
}

bool sh1106_sleep() {
  if (module.external_vcc) return commands({0xAE});
  return commands({0xAE, 0xAD, 0x8A});
}

bool sh1106_wake() {
  if (module.external_vcc) return commands({0xAF});
  return commands({0xAD, 0x8B, 0xAF});
}
