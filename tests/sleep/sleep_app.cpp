// A test app that sleeps: SLEEP_APP=cycle prints what it sees at each start (its globals, its
// survivors, the wake cause, the clock) and sleeps a minute after three loops, a press of select
// waking it early; SLEEP_APP=panel refreshes the boot's number partially through the runner's
// driver at each start; SLEEP_APP=broken does the same with its own SSD16xx driver kept through
// the sleep, which partial-refreshes after a power cut.
#include "app/app.h"
#include "display/bit_buffer.h"
#include "draw/font.h"
#include "drivers/ssd16xx.h"
#include "fonts/spleen_8x16.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int loops = 0;              // .bss: 0 at each start
int first_value = 7;        // .data: 7 at each start
std::string text = "first"; // built at each start, its heap copy changed before each sleep
static int calls_here() {   // a function's static: built again at each start
  static int calls = 0;
  return ++calls;
}
QUORVANE_KEEP int boots = 0;           // survives: counts the starts
QUORVANE_KEEP ssd16xx_panel own_panel; // the broken driver's panel, kept through the sleep

namespace {

const char *mode() {
  const char *m = std::getenv("SLEEP_APP");
  return m ? m : "cycle";
}

void draw_boot() {
  clear_bit_buffer();
  char line[32];
  std::snprintf(line, sizeof line, "boot %d", boots);
  draw_text(8, 20, spleen_8x16, line, true);
}

} // namespace

void app_setup() {
  ++boots;
  if (std::strcmp(mode(), "cycle") == 0) {
    std::printf("boot %d cause %d millis %u value %d loops %d text %s calls %d select %d\n", boots,
                int(board_wake_cause()), unsigned(board_millis()), first_value, loops, text.c_str(),
                calls_here(), button_presses(button_select));
    first_value = 99;
    text += " and a long tail that the heap holds for it";
    board_wake_on_button(button_select);
    return;
  }
  draw_boot();
  if (std::strcmp(mode(), "broken") == 0) {
    // Begun once at power-on, and trusted after every wake: a partial refresh after a cut.
    if (board_wake_cause() == wake_power_on) ssd16xx_begin(&own_panel, 0);
    ssd16xx_refresh_region(&own_panel, refresh_partial, 0, 0, V_WIDTH, 32);
  } else {
    panel_refresh_region(refresh_partial, 0, 0, V_WIDTH, 32);
  }
  board_deep_sleep_ms(60000);
}

void app_loop() {
  if (++loops == 3) board_deep_sleep_ms(60000);
  board_delay(1);
}
