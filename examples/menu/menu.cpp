// A menu app: entries moved with up/down or the encoder, one opened with select and left with
// back. Each change is one refresh: a partial one of the rows that changed when the selection
// moves, a full one when a page opens or closes, as an e-paper menu does to keep its ghosts down.
#include "app/app.h"
#include "display/bit_buffer.h"
#include "display/region.h"
#include "draw/font.h"
#include "draw/rect.h"
#include "fonts/spleen_8x16.h"

#include <cstring>

namespace {

const char *const ENTRIES[] = {"Clock", "Timer", "Alarms", "Settings", "About"};
constexpr int ENTRY_COUNT = sizeof ENTRIES / sizeof ENTRIES[0];
constexpr int ROW = 20; // pixels from one entry to the next
constexpr int TOP = 24; // the first entry's row
constexpr int LEFT = 8;

int selected = 0;
bool open = false;
std::uint8_t sent[BIT_BUFFER_SIZE]; // the plane as last refreshed

void draw() {
  clear_bit_buffer();
  const font &f = spleen_8x16;
  if (open) {
    draw_text(LEFT, 4 + f.ascent, f, ENTRIES[selected], true);
    fill_rect(0, 4 + f.line_height + 2, V_WIDTH, 2, true);
    draw_text(LEFT, TOP + 2 * ROW, f, "back: to the menu", true);
    return;
  }
  draw_text(LEFT, 4 + f.ascent, f, "Menu", true);
  fill_rect(0, 4 + f.line_height + 2, V_WIDTH, 1, true);
  for (int i = 0; i < ENTRY_COUNT; ++i) {
    const int y = TOP + i * ROW;
    if (i == selected) fill_rect(0, y, V_WIDTH, ROW - 2, true);
    draw_text(LEFT, y + 1 + f.ascent, f, ENTRIES[i], i != selected);
  }
}

// Refreshes what changed: wholly when much did (a page), else the changed rows alone.
void show(bool whole) {
  region r;
  if (whole) {
    panel_refresh(refresh_full);
  } else if (changed_region(sent, bit_buffer, &r)) {
    panel_refresh_region(refresh_partial, r.x, r.y, r.w, r.h);
  }
  std::memcpy(sent, bit_buffer, sizeof sent);
}

} // namespace

void app_setup() {
  draw();
  show(true);
}

void app_loop() {
  int move = encoder_steps() + button_presses(button_down) - button_presses(button_up);
  const bool select = button_presses(button_select) > 0, back = button_presses(button_back) > 0;
  if (!open && select) {
    open = true;
    draw();
    show(true);
  } else if (open && back) {
    open = false;
    draw();
    show(true);
  } else if (!open && move != 0) {
    selected = ((selected + move) % ENTRY_COUNT + ENTRY_COUNT) % ENTRY_COUNT;
    draw();
    show(false);
  }
  board_delay(20);
}
