// Deep sleep as the ESP cores give it, over the runtime's board_deep_sleep_ms.
#include "quorvane_board.h"

#include "Esp.h"
#include "esp_sleep.h"

EspClass ESP;

namespace {

// The wake sources enabled since the sketch started (they are lost with the RAM, as the sketch
// sets them again at each start).
bool timer_on = false;
std::uint64_t timer_us = 0;

[[noreturn]] void sleep_us(std::uint64_t us, bool forever) {
  runtime_deep_sleep_us(us, forever);
  for (;;) {
  } // not reached: the sleep restarts the sketch
}

} // namespace

void arduino_sleep_woken(int) {
  timer_on = false, timer_us = 0;
}

esp_err_t esp_sleep_enable_timer_wakeup(uint64_t time_in_us) {
  arduino_tick();
  timer_on = true, timer_us = time_in_us;
  return ESP_OK;
}

esp_err_t esp_sleep_enable_ext0_wakeup(gpio_num_t gpio_num, int) {
  arduino_tick();
  const app_options &o = runtime_options();
  for (int b = 0; b < BUTTON_COUNT; ++b)
    if (o.pins[wire_up + b] == int(gpio_num)) {
      board_wake_on_button(button(b));
      return ESP_OK;
    }
  return ESP_ERR_INVALID_ARG;
}

void esp_deep_sleep_start(void) {
  sleep_us(timer_us, !timer_on);
}

void esp_deep_sleep(uint64_t time_in_us) {
  sleep_us(time_in_us, false);
}

esp_sleep_wakeup_cause_t esp_sleep_get_wakeup_cause(void) {
  switch (board_wake_cause()) {
  case wake_timer:
    return ESP_SLEEP_WAKEUP_TIMER;
  case wake_button:
    return ESP_SLEEP_WAKEUP_EXT0;
  default:
    return ESP_SLEEP_WAKEUP_UNDEFINED;
  }
}

void EspClass::deepSleep(uint64_t time_us) {
  sleep_us(time_us, time_us == 0);
}
