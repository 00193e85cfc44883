// The thermostat as an app: up and down (or the encoder) move the target by half a degree, each
// change shown by a partial refresh of what changed. The same code runs on the device, whose
// board code defines board_millis, the buttons and panel_refresh.
#include "app/app.h"
#include "display/bit_buffer.h"
#include "display/region.h"
#include "panel.h"

#include <cstring>

namespace {
int target = 205;
std::uint8_t sent[BIT_BUFFER_SIZE];

void show(bool whole) {
  clear_bit_buffer();
  draw_thermostat(215, target);
  region r;
  if (whole)
    panel_refresh();
  else if (changed_region(sent, bit_buffer, &r))
    panel_refresh_region(refresh_partial, r.x, r.y, r.w, r.h);
  std::memcpy(sent, bit_buffer, sizeof sent);
}
} // namespace

void app_setup() {
  show(true);
}

void app_loop() {
  const int steps = encoder_steps() + button_presses(button_up) - button_presses(button_down);
  if (steps != 0) {
    target += 5 * steps;
    show(false);
  }
  board_delay(50);
}
