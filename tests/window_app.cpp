// An app for the window tests whose picture is its input: a bar per button, 4 pixels long per
// press counted so far, a block at the right end of the button's band while it is held, and a
// bar from the middle, 4 pixels per encoder step (rightwards clockwise). Below them, a
// checkerboard of single pixels shows the theme's colours and the gaps between pixels.
// Every change is one full refresh.
#include "app/app.h"
#include "display/bit_buffer.h"
#include "draw/rect.h"

namespace {

int presses[BUTTON_COUNT];
bool held[BUTTON_COUNT];
int steps;

constexpr int BAND = 6; // rows per button: a bar 4 rows tall and 2 rows between bars
constexpr int ENCODER_Y = BAND * BUTTON_COUNT + 4;
constexpr int CHECKER_Y = ENCODER_Y + BAND + 2;

void draw() {
  clear_bit_buffer();
  for (int b = 0; b < BUTTON_COUNT; ++b) {
    const int y = 2 + b * BAND;
    fill_rect(0, y, 4 * presses[b], 4, true);
    if (held[b]) fill_rect(V_WIDTH - 4, y, 4, 4, true);
  }
  // Negative steps: the bar reaches leftwards from the middle.
  const int middle = V_WIDTH / 2;
  if (steps >= 0)
    fill_rect(middle, ENCODER_Y, 4 * steps + 1, 4, true);
  else
    fill_rect(middle + 4 * steps, ENCODER_Y, -4 * steps + 1, 4, true);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if ((x + y) % 2 == 0) set_pixel(x, CHECKER_Y + y, true);
}

} // namespace

void app_setup() {
  draw();
  panel_refresh();
}

void app_loop() {
  bool changed = false;
  for (int b = 0; b < BUTTON_COUNT; ++b) {
    const int n = button_presses(button(b));
    const bool h = button_held(button(b));
    changed = changed || n != 0 || h != held[b];
    presses[b] += n, held[b] = h;
  }
  const int turned = encoder_steps();
  steps += turned;
  if (changed || turned != 0) {
    draw();
    panel_refresh();
  }
  board_delay(5);
}
