// A clock that lives as a battery device does: it wakes each minute, draws the time it keeps
// through the sleep, refreshes what changed (in full each hour) and sleeps to the next minute.
// A week headless is 10 080 wakes (docs/sleep.md has the time it takes).
#include "app/app.h"
#include "display/bit_buffer.h"
#include "draw/font.h"
#include "fonts/spleen_32x64.h"

#include <cstdio>

QUORVANE_KEEP std::uint32_t minutes = 0;

void app_setup() {
  if (board_wake_cause() == wake_timer) ++minutes;
  clear_bit_buffer();
  char text[16];
  std::snprintf(text, sizeof text, "%u %02u:%02u", unsigned(minutes / 1440),
                unsigned(minutes / 60 % 24), unsigned(minutes % 60));
  draw_text_aligned(V_WIDTH / 2, V_HEIGHT / 2, spleen_32x64, text, align_centre, anchor_middle,
                    true);
  if (minutes % 60 == 0)
    panel_refresh(refresh_full);
  else
    panel_refresh_region(refresh_partial, 0, V_HEIGHT / 2 - 40, V_WIDTH, 80);
  // To the next minute of the clock, from the time this start took.
  board_deep_sleep_ms(60000 - board_millis());
}

void app_loop() {}
