// A weather panel for a black/white/red module: the reading of the hour in large digits, the
// day's hourly temperatures as bars, and what needs attention in red (the warmest hour, a frost
// warning). A made-up sensor, the same in every run. Each hour (select: at once) a new reading
// and a full refresh: a colour panel has no partial refresh that keeps its red. On a black and
// white panel the red is drawn black.
#include "app/app.h"
#include "display/bit_buffer.h"
#include "draw/font.h"
#include "draw/rect.h"
#include "fonts/spleen_16x32.h"
#include "fonts/spleen_32x64.h"
#include "fonts/spleen_8x16.h"

#include <cstdio>

namespace {

constexpr int HOURS = 24;
constexpr std::uint32_t HOUR_MS = 3600u * 1000u;

// Tenths of a degree at each hour of the made-up day: cold at dawn, warm after noon.
constexpr int DAY[HOURS] = {-12, -18, -25, -31, -34, -30, -14, 8,  35, 61, 88, 112,
                            131, 144, 150, 146, 129, 103, 78,  55, 36, 19, 4,  -6};

int hour = 6;           // the hour shown
std::uint32_t slot = 0; // the hour of the run it was shown in

int warmest_hour() {
  int best = 0;
  for (int h = 1; h < HOURS; ++h)
    if (DAY[h] > DAY[best]) best = h;
  return best;
}

ink highlight() {
  return panel_colours() == colours_bwr ? ink_red : ink_black;
}

void draw_reading() {
  const int tenths = DAY[hour];
  const int whole = (tenths < 0 ? -tenths : tenths) / 10,
            tenth = (tenths < 0 ? -tenths : tenths) % 10;
  char text[32];
  std::snprintf(text, sizeof text, "%s%d.%d C", tenths < 0 ? "-" : "", whole, tenth);
  set_ink(tenths < 0 ? highlight() : ink_black);
  const font &big = V_WIDTH >= 320 && V_HEIGHT >= 200 ? spleen_32x64 : spleen_16x32;
  draw_text_aligned(V_WIDTH / 2, V_HEIGHT / 3, big, text, align_centre, anchor_middle, true);
  set_ink(ink_black);
  std::snprintf(text, sizeof text, "%02d:00", hour);
  draw_text(4, 4 + spleen_8x16.ascent, spleen_8x16, "Weather", true);
  draw_text_aligned(V_WIDTH - 4, 4, spleen_8x16, text, align_right, anchor_top, true);
  if (tenths < 0) {
    // The frost warning: a red band with the words cut out of it.
    const int band_y = V_HEIGHT / 3 + big.ascent / 2 + 8;
    set_ink(highlight());
    fill_rect(0, band_y, V_WIDTH, 20, true);
    set_ink(ink_black);
    draw_text_aligned(V_WIDTH / 2, band_y + 10, spleen_8x16, "FROST WARNING", align_centre,
                      anchor_middle, false);
  }
}

void draw_day() {
  // Bars from a zero line at three quarters of the height: a degree a pixel above it, below it
  // for frost; the warmest hour in the highlight, the hour now outlined.
  const int zero = V_HEIGHT * 3 / 4, width = V_WIDTH / HOURS;
  const int left = (V_WIDTH - width * HOURS) / 2, warmest = warmest_hour();
  set_ink(ink_black);
  fill_rect(0, zero, V_WIDTH, 1, true);
  for (int h = 0; h < HOURS; ++h) {
    const int height = DAY[h] / 10, x = left + h * width + 1;
    set_ink(h == warmest ? highlight() : ink_black);
    if (height > 0) fill_rect(x, zero - height, width - 2, height, true);
    if (height < 0) fill_rect(x, zero + 1, width - 2, -height, true);
  }
  set_ink(ink_black);
  draw_rect(left + hour * width, zero - 18, width, 36, true);
}

void show() {
  clear_bit_buffer();
  draw_reading();
  draw_day();
  panel_refresh(refresh_full);
}

} // namespace

void app_setup() {
  show();
}

void app_loop() {
  const std::uint32_t now_slot = board_millis() / HOUR_MS;
  if (button_presses(button_select) > 0 || now_slot != slot) {
    slot = now_slot;
    hour = (hour + 1) % HOURS;
    show();
  }
  board_delay(100);
}
