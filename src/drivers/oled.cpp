/*
 * Frames command and data bytes for whichever bus the setup selects, and turns plane regions into
 * inclusive glass columns and pages.
 */
#include "drivers/oled.h"

#include "app/bus.h"
#include "display/bit_buffer.h"
#include "display/transfer.h"
#include "drivers/glass_box.h"

#include <cstring>

namespace {

bool i2c_chunks(const oled_setup &setup, std::uint8_t control, const std::uint8_t *bytes,
                std::size_t n) {
  std::uint8_t chunk[OLED_I2C_CHUNK];
  chunk[0] = control;
  for (std::size_t i = 0; i < n;) {
    // The control byte takes one place in each transfer, leaving 31: 128 data bytes go as four
    // transfers of 31 and one of 4.
    const std::size_t k = n - i < OLED_I2C_CHUNK - 1 ? n - i : OLED_I2C_CHUNK - 1;
    std::memcpy(chunk + 1, bytes + i, k);
    // Chunks already sent stay sent when a later one fails.
    if (!bus_i2c_write(setup.address, chunk, k + 1)) return false;
    i += k;
  }
  return true;
}

} // namespace

bool oled_commands(const oled_setup &setup, const std::uint8_t *codes, std::size_t n) {
  if (setup.wires == oled_i2c) return i2c_chunks(setup, 0x00, codes, n);
  // SPI has no acknowledge, so this path can only report success.
  for (std::size_t i = 0; i < n; ++i) bus_command(codes[i]);
  return true;
}

bool oled_data(const oled_setup &setup, const std::uint8_t *bytes, std::size_t n) {
  if (setup.wires == oled_i2c) return i2c_chunks(setup, 0x40, bytes, n);
  bus_data(bytes, n);
  return true;
}

bool oled_fits(const oled_setup &setup) {
  const panel_format f{pages_lsb_top, setup.quarter_turns, false};
  return panel_width(f) == 128 && panel_height(f) == setup.rows &&
         (setup.rows == 64 || setup.rows == 32);
}

bool oled_region(const oled_setup &setup, int x, int y, int w, int h, oled_span *out) {
  glass_box box;
  if (!plane_to_glass(setup.quarter_turns, x, y, w, h, &box)) return false;
  // The box's ends are exclusive, the span's inclusive: v0 = 5, v1 = 16 gives pages 0 to 1, not 2.
  out->u0 = box.u0, out->u1 = box.u1 - 1, out->p0 = box.v0 / 8, out->p1 = (box.v1 - 1) / 8;
  return true;
}
