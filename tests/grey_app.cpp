// A test app in two planes for a four-grey panel: four bands of the four inks a grey panel shows
// (black, dark grey, light grey, white) over a frame, through our SSD16xx driver (its grey
// waveform and both RAMs) when the run emulates an SSD1680 or SSD1681 with --panel-colours
// grey4; then, at 5 s, the bands in the other order.
#include "app/app.h"
#include "display/bit_buffer.h"
#include "draw/rect.h"

namespace {

constexpr ink BANDS[4] = {ink_black, ink_dark_grey, ink_light_grey, ink_white};
bool turned = false;

void draw(bool reversed) {
  clear_bit_buffer();
  const int band = (V_WIDTH - 8) / 4;
  for (int k = 0; k < 4; ++k) {
    set_ink(BANDS[reversed ? 3 - k : k]);
    fill_rect(4 + k * band, 4, band, V_HEIGHT - 8, true);
  }
  set_ink(ink_black);
  draw_rect(0, 0, V_WIDTH, V_HEIGHT, true);
  panel_refresh(refresh_full);
}

} // namespace

void app_setup() {
  draw(false);
}

void app_loop() {
  if (!turned && board_millis() >= 5000) turned = true, draw(true);
  board_delay(100);
}
