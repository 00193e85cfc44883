// Axis-aligned ellipses, outlined and filled; exact for every int centre and radii.
#pragma once

// rx < 0 or ry < 0 draws nothing; rx = 0 or ry = 0 is the segment of pixels (cx + a, cy + b)
// with |a| <= rx, |b| <= ry. Otherwise, in each quadrant, with offsets a, b >= 0:
//   B(a) = the integer nearest to (ry / rx) sqrt(rx² - a²), a tie going to the smaller: the
//          least k >= 0 with 4 ry² (rx² - a²) <= (2k + 1)² rx²; A(b) the same, axes swapped;
//   a1   = the last a of 0, 1, … for as long as a ry² <= B(a) rx², b1 likewise with A;
// the outline is (a, B(a)) for a = 0 … max(a1, A(b1) - 1) and (A(b), b) for
// b = 0 … max(b1, B(a1) - 1), in all four quadrants. With rx = ry it is draw_circle's.
void draw_ellipse(int cx, int cy, int rx, int ry, bool on);

// The outline and every pixel between two of its pixels on the same row.
void fill_ellipse(int cx, int cy, int rx, int ry, bool on);
