// Rectangles and rounded rectangles, outlined and filled, with (x, y) the top-left pixel.
// Exact for every int argument: the shape is what exact integer arithmetic says, clipped to
// the display; w <= 0 or h <= 0 draws nothing.
#pragma once

// The border of the w × h rectangle: columns x and x + w - 1, rows y and y + h - 1.
void draw_rect(int x, int y, int w, int h, bool on);

// Every pixel x <= px < x + w, y <= py < y + h.
void fill_rect(int x, int y, int w, int h, bool on);

// The border with each corner an outward quarter of the circle of radius r (clamped to
// 0 … (min(w, h) - 1) / 2, so corners never overlap) around a centre r pixels inside it.
void draw_round_rect(int x, int y, int w, int h, int r, bool on);

// The rounded border and every pixel between two of its pixels on the same row.
void fill_round_rect(int x, int y, int w, int h, int r, bool on);
