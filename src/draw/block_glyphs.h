// 8 × 8 block glyphs with solid two-pixel strokes: the capital A, and B for every other byte.
#pragma once

// Lights the glyph for c with its top-left corner at (x, y); never darkens a pixel.
void draw_char(int x, int y, char c);
