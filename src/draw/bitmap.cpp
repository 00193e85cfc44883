#include "draw/bitmap.h"

// Being written.
void draw_bitmap(int, int, const std::uint8_t *, int, int, bool) {}
void draw_xbm(int, int, const std::uint8_t *, int, int, bool) {}
