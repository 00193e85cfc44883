// What the emulated UC81xx holds, for the tests: its RAMs as they are now.
#pragma once

#include <cstdint>

// The bytes of a RAM row: 400 sources, eight to a byte.
constexpr int UC81XX_RAM_ROW_BYTES = 50;
// The OLD RAM (old true, DTM1) or the NEW RAM (DTM2): 300 rows of UC81XX_RAM_ROW_BYTES.
const std::uint8_t *uc81xx_model_ram(bool old);
