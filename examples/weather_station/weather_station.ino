// A weather station as battery e-paper devices are built: it wakes every 15 minutes, reads its
// sensor (made up here: the same readings in every run), draws the reading and the last day's
// temperatures, refreshes the panel partially (in full every 8th wake, which clears the ghosts
// the partial refreshes leave), puts the controller into deep sleep and sleeps itself. What must
// outlive the sleep is in RTC memory: the wake count, the day's readings, and our driver's state
// (which knows the panel's picture, so that the next refresh may be partial).
//
// Wired as most modules are, with the module powered through the sleep (--panel-power kept): the
// controller's RAM keeps the picture in its deep sleep. With the module's supply cut while the
// board sleeps, that picture is lost, and the controller names the first partial refresh.
#include "display/bit_buffer.h"
#include "draw/font.h"
#include "draw/rect.h"
#include "drivers/ssd16xx.h"
#include "fonts/spleen_12x24.h"
#include "fonts/spleen_32x64.h"
#include "fonts/spleen_8x16.h"

const uint32_t WAKE_EVERY_MS = 15UL * 60 * 1000;
const uint32_t FULL_EVERY = 8; // wakes: a full refresh at the first and every 8th after it
const int HISTORY = 96;        // a day of readings, one each 15 minutes

RTC_DATA_ATTR uint32_t wakes = 0;       // readings taken before this one
RTC_DATA_ATTR int16_t history[HISTORY]; // the day's temperatures (tenths of a degree), oldest first
RTC_DATA_ATTR ssd16xx_panel panel;      // our driver's state through the sleep

struct reading {
  int tenths;   // temperature, tenths of a degree Celsius
  int humidity; // %
  int pressure; // hPa
};

// The made-up sensor at a minute of the week: a day's curve of temperature (coldest before dawn,
// warmest in the afternoon), warmer and colder days, a small wobble, humidity falling as it
// warms and a slow front of pressure. Integers only, so that every machine reads the same.
const int16_t DAY_CURVE[24] = {112, 105, 99,  94,  90,  88,  91,  101, 117, 136, 154, 170,
                               182, 190, 194, 192, 185, 172, 157, 145, 135, 127, 120, 116};
reading read_sensor(uint32_t minute) {
  const uint32_t hour = minute / 60 % 24, into = minute % 60, day = minute / 1440;
  const int from = DAY_CURVE[hour], to = DAY_CURVE[(hour + 1) % 24];
  uint32_t hash = minute * 2654435761u;
  hash ^= hash >> 15;
  reading r;
  r.tenths = from + (to - from) * int(into) / 60 + int(hash % 9) - 4 + int(day % 4) * 12 - 18;
  r.humidity = 95 - r.tenths / 4;
  const uint32_t phase = minute % 5040; // 3.5 days up and down
  r.pressure = 1000 + int(phase < 2520 ? phase : 5040 - phase) / 100;
  return r;
}

// "-3.4", "21.0"
void format_tenths(char *text, size_t n, int tenths) {
  const int whole = tenths / 10, part = (tenths < 0 ? -tenths : tenths) % 10;
  snprintf(text, n, "%s%d.%d", tenths < 0 && whole == 0 ? "-" : "", whole, part);
}

// The screen: the title and the time, the temperature large, humidity and pressure, and the
// day's temperatures as bars (the newest on the right).
void draw_screen(uint32_t minute, const reading &r) {
  clear_bit_buffer();
  char text[48];
  draw_text(8, 22, spleen_12x24, "Weather station", true);
  snprintf(text, sizeof text, "day %lu %02lu:%02lu", (unsigned long)(minute / 1440 + 1),
           (unsigned long)(minute / 60 % 24), (unsigned long)(minute % 60));
  draw_text_aligned(V_WIDTH - 8, 22, spleen_12x24, text, align_right, anchor_baseline, true);
  fill_rect(0, 30, V_WIDTH, 2, true);

  char degrees[16];
  format_tenths(degrees, sizeof degrees, r.tenths);
  snprintf(text, sizeof text, "%s°C", degrees);
  draw_text_aligned(V_WIDTH / 2, 100, spleen_32x64, text, align_centre, anchor_baseline, true);
  snprintf(text, sizeof text, "humidity %d %%   pressure %d hPa", r.humidity, r.pressure);
  draw_text_aligned(V_WIDTH / 2, 130, spleen_8x16, text, align_centre, anchor_baseline, true);

  // The bars: 0 to 25 degrees over the box's height.
  const int left = 8, top = 142, width = V_WIDTH - 16, height = V_HEIGHT - top - 24;
  draw_rect(left, top, width, height, true);
  for (int k = 0; k < HISTORY; ++k) {
    if (history[k] == INT16_MIN) continue;
    int h = (history[k] * (height - 2)) / 250;
    h = h < 0 ? 0 : h > height - 2 ? height - 2 : h;
    const int x0 = left + 1 + k * (width - 2) / HISTORY,
              x1 = left + 1 + (k + 1) * (width - 2) / HISTORY;
    fill_rect(x0, top + height - 1 - h, x1 - x0 > 1 ? x1 - x0 - 1 : 1, h, true);
  }
  snprintf(text, sizeof text, "the last 24 h, 0 to 25 °C    wake %lu", (unsigned long)(wakes + 1));
  draw_text(8, V_HEIGHT - 6, spleen_8x16, text, true);
}

void setup() {
  Serial.begin(115200);
  if (esp_sleep_get_wakeup_cause() == ESP_SLEEP_WAKEUP_UNDEFINED) {
    // Power-on: no readings yet (and our driver's panel as it starts: not begun).
    for (int16_t &t : history) t = INT16_MIN;
  }
  const uint32_t minute = wakes * (WAKE_EVERY_MS / 60000);
  const reading r = read_sensor(minute);
  for (int k = 0; k + 1 < HISTORY; ++k) history[k] = history[k + 1];
  history[HISTORY - 1] = int16_t(r.tenths);
  draw_screen(minute, r);

  const bool full = wakes % FULL_EVERY == 0;
  const unsigned long start = millis();
  const bool done = ssd16xx_refresh(&panel, full ? refresh_full : refresh_partial);
  ssd16xx_sleep(&panel); // deep sleep mode 1: the RAM keeps the picture
  char degrees[16];
  format_tenths(degrees, sizeof degrees, r.tenths);
  Serial.printf("wake %lu, day %lu %02lu:%02lu: %s C, %d %%, %d hPa; %s refresh %lu ms%s\n",
                (unsigned long)(wakes + 1), (unsigned long)(minute / 1440 + 1),
                (unsigned long)(minute / 60 % 24), (unsigned long)(minute % 60), degrees,
                r.humidity, r.pressure, full ? "full" : "partial", millis() - start,
                done ? "" : " (the panel stayed busy)");
  ++wakes;
  // To the next quarter of an hour, from the time this wake took.
  esp_sleep_enable_timer_wakeup(uint64_t(WAKE_EVERY_MS - millis()) * 1000);
  esp_deep_sleep_start();
}

void loop() {}
