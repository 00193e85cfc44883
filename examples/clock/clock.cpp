// A clock app: the time since it started, and a count of laps taken with select. Each second a
// partial refresh of what changed; each minute a full refresh, which clears the ghosts the
// partial ones leave.
#include "app/app.h"
#include "display/bit_buffer.h"
#include "display/region.h"
#include "draw/font.h"
#include "draw/rect.h"
#include "fonts/spleen_16x32.h"
#include "fonts/spleen_32x64.h"
#include "fonts/spleen_8x16.h"

#include <cstdio>
#include <cstring>

namespace {

std::uint32_t shown_second = 0xFFFFFFFFu;
int laps = 0;
std::uint8_t sent[BIT_BUFFER_SIZE];

void draw(std::uint32_t second) {
  clear_bit_buffer();
  // The largest digits that fit: eight of them, HH:MM:SS.
  const font &big = V_WIDTH >= 8 * 32 + 16 && V_HEIGHT >= 100 ? spleen_32x64 : spleen_16x32;
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned(second / 3600 % 100),
                unsigned(second / 60 % 60), unsigned(second % 60));
  draw_text_aligned(V_WIDTH / 2, V_HEIGHT / 2, big, text, align_centre, anchor_middle, true);
  // The second's place in its minute, as a bar along the bottom.
  fill_rect(0, V_HEIGHT - 6, int(std::int64_t(V_WIDTH) * (second % 60 + 1) / 60), 6, true);
  std::snprintf(text, sizeof text, "laps %d", laps);
  draw_text(4, 4 + spleen_8x16.ascent, spleen_8x16, text, true);
}

} // namespace

void app_setup() {}

void app_loop() {
  laps += button_presses(button_select);
  const std::uint32_t now = board_millis(), second = now / 1000;
  if (second != shown_second) {
    draw(second);
    region r;
    if (shown_second == 0xFFFFFFFFu || second / 60 != shown_second / 60) {
      panel_refresh(refresh_full);
    } else if (changed_region(sent, bit_buffer, &r)) {
      panel_refresh_region(refresh_partial, r.x, r.y, r.w, r.h);
    }
    std::memcpy(sent, bit_buffer, sizeof sent);
    shown_second = second;
  }
  // Sleep until the next second begins.
  const std::uint32_t after = board_millis();
  if (after / 1000 == second) board_delay(1000 - after % 1000);
}
