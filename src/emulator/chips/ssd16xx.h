// What the emulated SSD16xx holds, for the tests: its RAMs as they are now.
#pragma once

#include <cstdint>

// The BW RAM (red false) or the RED RAM: gates rows of *row_bytes bytes, RAM byte (X, Y) at
// Y · row_bytes + X.
const std::uint8_t *ssd16xx_model_ram(bool red, int *row_bytes);
