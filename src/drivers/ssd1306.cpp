#include "drivers/ssd1306.h"

#include "app/bus.h"
#include "display/transfer.h"

#include <initializer_list>

namespace {

oled_setup module;
bool flipped = false;
std::uint8_t page_bytes[128];

bool commands(std::initializer_list<std::uint8_t> codes) {
  return oled_commands(module, codes.begin(), codes.size());
}

// Upright (A1: column c on segment 127 − c; C8: from the last COM line), or turned 180°.
bool orientation() {
  return commands({std::uint8_t(flipped ? 0xA0 : 0xA1), std::uint8_t(flipped ? 0xC0 : 0xC8)});
}

} // namespace

bool ssd1306_begin(const oled_setup &setup) {
  module = setup;
  flipped = false;
  if (!oled_fits(module)) return false;
  bus_reset();
  const bool tall = module.rows == 64, pump = !module.external_vcc;
  const std::uint8_t pages = std::uint8_t(module.rows / 8 - 1);
  // Off while it is set up; the clock's default; the multiplex and COM pins of the glass; the
  // charge pump (an external supply needs none); horizontal addressing.
  if (!commands({0xAE, 0xD5, 0x80, 0xA8, std::uint8_t(module.rows - 1), 0xD3, 0x00, 0x40, 0x8D,
                 std::uint8_t(pump ? 0x14 : 0x10), 0x20, 0x00}) ||
      !orientation() ||
      !commands({0xDA, std::uint8_t(tall ? 0x12 : 0x02), 0x81, std::uint8_t(tall ? 0xCF : 0x8F),
                 0xD9, std::uint8_t(pump ? 0xF1 : 0x22), 0xDB, 0x40, 0xA4, 0xA6}))
    return false;
  // The RAM holds noise after power-up: cleared before the display goes on.
  for (std::uint8_t &b : page_bytes) b = 0;
  if (!commands({0x21, 0x00, 0x7F, 0x22, 0x00, pages})) return false;
  for (int p = 0; p <= pages; ++p)
    if (!oled_data(module, page_bytes, sizeof page_bytes)) return false;
  return commands({0xAF});
}

bool ssd1306_write_region(int x, int y, int w, int h) {
  if (!oled_fits(module)) return false; // not begun for this display
  oled_span span;
  if (!oled_region(module, x, y, w, h, &span)) return true;
  const panel_format f{pages_lsb_top, module.quarter_turns, false};
  // The window in horizontal addressing: the region's pages one after another, as
  // transfer_region lays them out.
  if (!commands({0x21, std::uint8_t(span.u0), std::uint8_t(span.u1), 0x22, std::uint8_t(span.p0),
                 std::uint8_t(span.p1)}))
    return false;
  for (int p = span.p0; p <= span.p1; ++p) {
    const std::size_t n =
        transfer_region(page_bytes, sizeof page_bytes, f, span.u0, 8 * p, span.u1 - span.u0 + 1, 8);
    if (!oled_data(module, page_bytes, n)) return false;
  }
  return true;
}

bool ssd1306_write_plane() {
  return ssd1306_write_region(0, 0, 0x7FFFFFFF, 0x7FFFFFFF);
}

bool ssd1306_contrast(std::uint8_t level) {
  return commands({0x81, level});
}

bool ssd1306_invert(bool on) {
  return commands({std::uint8_t(on ? 0xA7 : 0xA6)});
}

bool ssd1306_flip(bool on) {
  flipped = on;
  return orientation() && ssd1306_write_plane();
}

bool ssd1306_sleep() {
  if (module.external_vcc) return commands({0xAE});
  return commands({0xAE, 0x8D, 0x10});
}

bool ssd1306_wake() {
  if (module.external_vcc) return commands({0xAF});
  return commands({0x8D, 0x14, 0xAF});
}
