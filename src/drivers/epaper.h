// What our two e-paper drivers share: the wait on the BUSY line and the start of a panel (the
// reset pulsed, then that wait). Inline, so that each driver compiles to the code it had.
#pragma once

#include "app/app.h"
#include "app/bus.h"

#include <cstdint>

// Waits while the BUSY line reads busy_level (SSD16xx: high; UC81xx's BUSY_N: low), a
// millisecond at a time: false after limit_ms.
template <bool busy_level> inline bool epaper_wait_while(std::uint32_t limit_ms) {
  const std::uint32_t start = board_millis();
  while (bus_busy() == busy_level) {
    if (board_millis() - start >= limit_ms) return false;
    board_delay(1);
  }
  return true;
}

// A panel's start: the reset line pulsed, then the wait for the controller to be ready, as long
// as the panel's BUSY limit.
template <bool busy_level> inline bool epaper_start(std::uint32_t limit_ms) {
  bus_reset();
  return epaper_wait_while<busy_level>(limit_ms);
}
