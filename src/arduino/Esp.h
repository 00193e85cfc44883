// The ESP cores' ESP object, its deep sleep only: ESP.deepSleep(us) sleeps us (0: until a wake
// source or the run's end) and the sketch starts again at setup().
#pragma once

#include <stdint.h>

class EspClass {
public:
  [[noreturn]] void deepSleep(uint64_t time_us);
};

extern EspClass ESP;
