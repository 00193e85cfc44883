// An app for the recording tests that refreshes in every way there is: up moves a block along by
// a partial refresh of the two places (leaving a ghost where it was), down is a fast refresh of
// the whole panel, select a full one, left a partial refresh that changes nothing, and right
// shows a bar and takes it away again at once (two full refreshes a microsecond apart: with a
// full refresh of no time, a picture never shown). It asks the time, so its refreshes begin between
// whole milliseconds. A checkerboard shows the theme and the gaps between pixels.
#include "app/app.h"
#include "display/bit_buffer.h"
#include "draw/rect.h"

namespace {

constexpr int BLOCK = 6;
int block = 0; // the block's place, counted in blocks

int block_x(int n) {
  return 2 + n * (BLOCK + 2) % (V_WIDTH - BLOCK - 4);
}

void draw(bool bar) {
  clear_bit_buffer();
  fill_rect(block_x(block), 2, BLOCK, BLOCK, true);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if ((x + y) % 2 == 0) set_pixel(2 + x, BLOCK + 6 + y, true);
  if (bar) fill_rect(0, V_HEIGHT - 6, V_WIDTH, 4, true);
}

} // namespace

void app_setup() {
  draw(false);
  panel_refresh();
}

void app_loop() {
  // Each call of board_millis moves the emulated clock on by a microsecond: the refreshes then
  // start between whole milliseconds, as a busy app's do.
  for (int n = 0; n < 3; ++n) board_millis();
  for (int n = button_presses(button_up); n > 0; --n) {
    const int from = block_x(block);
    ++block;
    draw(false);
    const int to = block_x(block);
    panel_refresh_region(refresh_partial, from, 2, BLOCK, BLOCK);
    panel_refresh_region(refresh_partial, to, 2, BLOCK, BLOCK);
  }
  if (button_presses(button_down) > 0) panel_refresh(refresh_fast);
  if (button_presses(button_select) > 0) panel_refresh(refresh_full);
  if (button_presses(button_left) > 0) panel_refresh_region(refresh_partial, 0, 0, V_WIDTH, 2);
  if (button_presses(button_right) > 0) {
    draw(true);
    panel_refresh();
    board_millis();
    draw(false);
    panel_refresh();
  }
  board_delay(7);
}
