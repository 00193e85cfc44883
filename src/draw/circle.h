// Circles by the midpoint rule, outlined and filled; exact for every int centre and radius.
#pragma once

// For a = 0, 1, … while a <= b, with b the integer nearest to sqrt(r² - a²): the eight pixels
// (cx ± a, cy ± b) and (cx ± b, cy ± a). r = 0 is the one pixel (cx, cy); r < 0 draws nothing.
void draw_circle(int cx, int cy, int r, bool on);

// The outline and every pixel between two of its pixels on the same row.
void fill_circle(int cx, int cy, int r, bool on);
