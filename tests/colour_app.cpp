// A test app that drives a black/white/red SSD1683 module itself over app/bus.h, as a colour
// driver does: both RAMs written (the RED RAM's bit 1 red), a colour full refresh (22 F7), then
// at 20 s a black/white differential (22 DC) with the old picture in the RED RAM. Its pictures:
// a black block and a red block overlapping (red wins), then the black block erased, which takes
// the red of the overlap with it and leaves the rest of the red as it was. It does nothing but
// on a black/white/red glass (panel_colours()).
#include "app/app.h"
#include "app/bus.h"
#include "display/bit_buffer.h"

#include <cstdint>
#include <initializer_list>

namespace {

std::uint8_t ram[BIT_BUFFER_SIZE];
bool erased = false;

void wait_busy() {
  while (bus_busy()) board_delay(10);
}
void command(std::uint8_t code, std::initializer_list<std::uint8_t> data = {}) {
  bus_command(code);
  if (data.size()) bus_data(data.begin(), data.size());
}
bool black(int x, int y) {
  return x >= 40 && x < 240 && y >= 40 && y < 140;
}
bool red(int x, int y) {
  return x >= 200 && x < 360 && y >= 100 && y < 260;
}
// A RAM written whole from bit_of (bit 1 at (x, y) when it says so).
void write_ram(std::uint8_t code, bool (*bit_of)(int, int)) {
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < V_WIDTH; ++x) {
      std::uint8_t &byte = ram[y * ROW_BYTES + x / 8];
      const std::uint8_t mask = std::uint8_t(0x80 >> x % 8);
      byte = bit_of(x, y) ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
    }
  command(0x4E, {0x00});
  command(0x4F, {0x00, 0x00});
  bus_command(code);
  bus_data(ram, sizeof ram);
}
bool white_where_not_black(int x, int y) {
  return !black(x, y);
}
bool all_white(int, int) {
  return true;
}

} // namespace

void app_setup() {
  // Only on the glass it is written for: what the run says it is.
  if (panel_colours() != colours_bwr) return;
  bus_reset();
  wait_busy();
  command(0x12);
  wait_busy();
  command(0x01, {std::uint8_t(V_HEIGHT - 1), std::uint8_t((V_HEIGHT - 1) >> 8), 0x00});
  command(0x11, {0x03});
  command(0x44, {0x00, std::uint8_t(ROW_BYTES - 1)});
  command(0x45, {0x00, 0x00, std::uint8_t(V_HEIGHT - 1), std::uint8_t((V_HEIGHT - 1) >> 8)});
  write_ram(0x24, white_where_not_black);
  write_ram(0x26, red);
  command(0x22, {0xF7});
  command(0x20);
  wait_busy();
}

void app_loop() {
  if (panel_colours() != colours_bwr) return board_delay(100);
  if (!erased && board_millis() >= 20000) {
    erased = true;
    write_ram(0x24, all_white);
    write_ram(0x26, white_where_not_black); // the old picture, as black and white
    command(0x22, {0xDC});
    command(0x20);
    wait_busy();
  }
  board_delay(100);
}
