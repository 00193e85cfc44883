// The ESP32's deep sleep as its IDF declares it, on the emulated board (app/app.h's
// board_deep_sleep_ms): the RAM is lost and the sketch starts again at setup(), the survivors
// marked RTC_DATA_ATTR kept. A timer wakes it, or a button's pin (ext0: any of the wired buttons'
// pins; the level is the pressed one, LOW); with neither it sleeps until the run ends. The
// cause reads ESP_SLEEP_WAKEUP_UNDEFINED after power-on. C and C++ alike.
#pragma once

#include <stdint.h>

#include "esp_attr.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int esp_err_t;
#ifndef ESP_OK
#define ESP_OK 0
#define ESP_ERR_INVALID_ARG 0x102
#endif

typedef enum {
  ESP_SLEEP_WAKEUP_UNDEFINED,
  ESP_SLEEP_WAKEUP_ALL,
  ESP_SLEEP_WAKEUP_EXT0,
  ESP_SLEEP_WAKEUP_EXT1,
  ESP_SLEEP_WAKEUP_TIMER,
  ESP_SLEEP_WAKEUP_TOUCHPAD,
  ESP_SLEEP_WAKEUP_ULP,
  ESP_SLEEP_WAKEUP_GPIO,
  ESP_SLEEP_WAKEUP_UART
} esp_sleep_wakeup_cause_t;

typedef enum {
  GPIO_NUM_NC = -1,
  GPIO_NUM_0 = 0,
  GPIO_NUM_1 = 1,
  GPIO_NUM_2 = 2,
  GPIO_NUM_3 = 3,
  GPIO_NUM_4 = 4,
  GPIO_NUM_5 = 5,
  GPIO_NUM_6 = 6,
  GPIO_NUM_7 = 7,
  GPIO_NUM_8 = 8,
  GPIO_NUM_9 = 9,
  GPIO_NUM_10 = 10,
  GPIO_NUM_11 = 11,
  GPIO_NUM_12 = 12,
  GPIO_NUM_13 = 13,
  GPIO_NUM_14 = 14,
  GPIO_NUM_15 = 15,
  GPIO_NUM_16 = 16,
  GPIO_NUM_17 = 17,
  GPIO_NUM_18 = 18,
  GPIO_NUM_19 = 19,
  GPIO_NUM_20 = 20,
  GPIO_NUM_21 = 21,
  GPIO_NUM_22 = 22,
  GPIO_NUM_23 = 23,
  GPIO_NUM_24 = 24,
  GPIO_NUM_25 = 25,
  GPIO_NUM_26 = 26,
  GPIO_NUM_27 = 27,
  GPIO_NUM_28 = 28,
  GPIO_NUM_29 = 29,
  GPIO_NUM_30 = 30,
  GPIO_NUM_31 = 31,
  GPIO_NUM_32 = 32,
  GPIO_NUM_33 = 33,
  GPIO_NUM_34 = 34,
  GPIO_NUM_35 = 35,
  GPIO_NUM_36 = 36,
  GPIO_NUM_37 = 37,
  GPIO_NUM_38 = 38,
  GPIO_NUM_39 = 39,
  GPIO_NUM_MAX
} gpio_num_t;

// The next deep sleep ends after time_in_us.
esp_err_t esp_sleep_enable_timer_wakeup(uint64_t time_in_us);
// The next deep sleep ends when gpio_num (a button's pin) reads level; ESP_ERR_INVALID_ARG for a
// pin that is no button's.
esp_err_t esp_sleep_enable_ext0_wakeup(gpio_num_t gpio_num, int level);
// Sleeps as enabled: does not return (the sketch starts again at setup()).
void esp_deep_sleep_start(void) __attribute__((noreturn));
// Sleeps time_in_us: does not return.
void esp_deep_sleep(uint64_t time_in_us) __attribute__((noreturn));
esp_sleep_wakeup_cause_t esp_sleep_get_wakeup_cause(void);

#ifdef __cplusplus
} // extern "C"
#endif
