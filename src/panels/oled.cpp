/*
 * Sends command and data bytes to the panel over the bus, and works out which part of the glass a
 * changed rectangle of the plane covers. On I2C both kinds of bytes share one chunked writer and
 * differ only in the control byte; on other wiring they go to separate bus calls, and true is
 * returned without a check.
 */
#include "panels/oled.h"

#include "app/bus.h"
#include "display/bit_buffer.h"
#include "display/transfer.h"

#include <cstring>

namespace {

// The control byte leads every chunk, so each carries at most OLED_I2C_CHUNK - 1 payload bytes. A
// failed write stops the loop with earlier chunks already sent; n of 0 sends nothing and succeeds.
bool i2c_chunks(const oled_setup &setup, std::uint8_t control, const std::uint8_t *bytes,
                std::size_t n) {
  std::uint8_t chunk[OLED_I2C_CHUNK];
  chunk[0] = control;
  for (std::size_t i = 0; i < n;) {
    const std::size_t k = n - i < OLED_I2C_CHUNK - 1 ? n - i : OLED_I2C_CHUNK - 1;
    std::memcpy(chunk + 1, bytes + i, k);
    if (!bus_i2c_write(setup.address, chunk, k + 1)) return false;
    i += k;
  }
  return true;
}

} // namespace

bool oled_commands(const oled_setup &setup, const std::uint8_t *codes, std::size_t n) {
  if (setup.wires == oled_i2c) return i2c_chunks(setup, 0x00, codes, n);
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
  if (w <= 0 || h <= 0) return false;
  // Worked out in 64 bits so that x + w - 1 cannot overflow before clipping.
  std::int64_t x0 = x, y0 = y, x1 = std::int64_t(x) + w - 1, y1 = std::int64_t(y) + h - 1;
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > V_WIDTH - 1) x1 = V_WIDTH - 1;
  if (y1 > V_HEIGHT - 1) y1 = V_HEIGHT - 1;
  if (x0 > x1 || y0 > y1) return false;
  // The glass's pixel (u, v) holds plane pixel (u, v) at 0 turns, (v, H − 1 − u) at 1,
  // (W − 1 − u, H − 1 − v) at 2 and (W − 1 − v, u) at 3 (transfer.h).
  int u0, u1, v0, v1;
  switch (setup.quarter_turns & 3) {
  case 0:
    u0 = int(x0), u1 = int(x1), v0 = int(y0), v1 = int(y1);
    break;
  case 1:
    // Mirroring swaps the ends, so y1 gives u0: rows 0 to 7 become columns V_HEIGHT - 8 to
    // V_HEIGHT - 1.
    u0 = V_HEIGHT - 1 - int(y1), u1 = V_HEIGHT - 1 - int(y0), v0 = int(x0), v1 = int(x1);
    break;
  case 2:
    u0 = V_WIDTH - 1 - int(x1), u1 = V_WIDTH - 1 - int(x0);
    v0 = V_HEIGHT - 1 - int(y1), v1 = V_HEIGHT - 1 - int(y0);
    break;
  default:
    u0 = int(y0), u1 = int(y1), v0 = V_WIDTH - 1 - int(x1), v1 = V_WIDTH - 1 - int(x0);
    break;
  }
  // Pages are 8 rows high, so v from 5 to 17 widens to pages 0 to 2.
  out->u0 = u0, out->u1 = u1, out->p0 = v0 / 8, out->p1 = v1 / 8;
  return true;
}
