/*
 * Shows a running count that the buttons and encoder change, redrawn whole in the plane but
 * refreshed only in the panel's top strip.
 */
#include "app/app.h"
#include "display/bit_buffer.h"
#include "draw/font.h"
#include "fonts/spleen_8x16.h"
#include <cstdio>

int count = 0;

void draw() {
  clear_bit_buffer();
  char text[24];
  std::snprintf(text, sizeof text, "count %d", count);
  draw_text(8, 20, spleen_8x16, text, true);
}

void app_setup() {
  draw();
  panel_refresh();
}

void app_loop() {
  // Opposite steps within one pass cancel: one up and one down give 0, so nothing is redrawn.
  const int change = button_presses(button_up) - button_presses(button_down) + encoder_steps();
  if (change) {
    count += change;
    draw();
    panel_refresh_region(refresh_partial, 0, 0, V_WIDTH, 24);
  }
  board_delay(20);
}
