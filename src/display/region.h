// The part of the display that changed between two frames: for firmware that sends only a
// window of the plane to a panel with partial refresh, chosen from the last frame it sent.
#pragma once

#include "display/bit_buffer.h"

#include <cstdint>

// A rectangle of pixels: its top-left corner (x, y), w columns and h rows.
struct region {
  int x, y, w, h;
};

// The smallest rectangle that holds every pixel in which the two planes differ, widened to whole
// bytes across (x down to a multiple of 8, its last column up to one before a multiple of 8,
// then cut at the display's last column); returns true and sets *out. Returns false and leaves
// *out untouched when no pixel differs. Both planes are BIT_BUFFER_SIZE bytes in bit_buffer's
// layout; bits past the last column (padding) are not pixels and are never compared.
bool changed_region(const std::uint8_t *before, const std::uint8_t *after, region *out);
