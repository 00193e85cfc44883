// The refresh: rebuild the emulated display's frame and expand it into the RGBA image that the
// window's texture is updated from. Kept free of the windowing library so tests can drive it.
#pragma once

#include "display/bit_buffer.h"

#include <cstddef>
#include <cstdint>

constexpr int REFRESH_INTERVAL_MS = 500;
constexpr std::size_t RGBA_SIZE = std::size_t(V_WIDTH) * V_HEIGHT * 4;

// Whether a refresh is due, given the whole milliseconds since the last one (500 or more).
inline bool refresh_due(int elapsed_ms) {
  return elapsed_ms > REFRESH_INTERVAL_MS - 1;
}

// Writes pixel (x, y) of the bit plane to bytes 4n … 4n + 3 of rgba (RGBA_SIZE bytes), where
// n = y * V_WIDTH + x: lit → 255, 255, 255, 255; dark → 0, 0, 0, 255.
// Uses AVX2 where the CPU has it, else expand_to_rgba_portable.
void expand_to_rgba(std::uint8_t *rgba);

// The same bytes through a 256-entry table of byte images; runs on any CPU.
void expand_to_rgba_portable(std::uint8_t *rgba);

// Clears the bit plane, draws the scene and expands the plane into rgba (RGBA_SIZE bytes).
void refresh_frame(std::uint8_t *rgba);
