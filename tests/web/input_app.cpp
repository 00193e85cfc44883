// An app that shows its input: a box per button, filled while it is held, with a tick below it
// for each press so far; and a marker that moves one step per encoder detent. Every change is a
// partial refresh, so the residue of what it erases shows too. The web tests drive it with keys,
// the wheel and the page's buttons and compare it with the headless runner.
#include "app/app.h"
#include "display/bit_buffer.h"
#include "draw/rect.h"

namespace {

constexpr int BOX = 20, PITCH = 30, LEFT = 10, TOP = 10, TICK_ROWS = 12;
bool held[BUTTON_COUNT];
int presses[BUTTON_COUNT];
int position = 0;

void draw() {
  clear_bit_buffer();
  for (int b = 0; b < BUTTON_COUNT; ++b) {
    const int x = LEFT + b * PITCH;
    if (held[b])
      fill_rect(x, TOP, BOX, BOX, true);
    else
      draw_rect(x, TOP, BOX, BOX, true);
    for (int k = 0; k < presses[b] % (2 * TICK_ROWS); ++k)
      fill_rect(x + (k / TICK_ROWS) * (BOX / 2 + 1), TOP + BOX + 4 + 3 * (k % TICK_ROWS),
                BOX / 2 - 1, 2, true);
  }
  const int track = V_WIDTH - 2 * LEFT;
  const int at = ((position % track) + track) % track;
  fill_rect(LEFT + at, V_HEIGHT - 20, 4, 10, true);
}

} // namespace

void app_setup() {
  draw();
  panel_refresh(refresh_full);
}

void app_loop() {
  bool changed = false;
  for (int b = 0; b < BUTTON_COUNT; ++b) {
    const int n = button_presses(button(b));
    const bool h = button_held(button(b));
    changed = changed || n != 0 || h != held[b];
    presses[b] += n;
    held[b] = h;
  }
  const int steps = encoder_steps();
  position += 3 * steps;
  if (changed || steps != 0) {
    draw();
    panel_refresh(refresh_partial);
  }
  board_delay(5);
}
