// Straight lines by the integer error-term walk (Bresenham's, all octants).
#pragma once

// Sets every pixel of the line from (x0, y0) to (x1, y1), both end points included, to on.
// The walk starts at (x0, y0): where the error term ties, the pixels chosen depend on the
// direction in which the line is drawn.
void draw_line(int x0, int y0, int x1, int y1, bool on);

// A line width pixels wide with round caps. width <= 1 is exactly draw_line. Otherwise the
// pixels of draw_line plus every pixel p within width / 2 of the segment (the capsule), in
// exact integers, with d = p1 - p0 and q = p - p0:
//   d = 0, or d · q < 0:    4 |q|² <= width²;
//   d · q > |d|²:           4 |p - p1|² <= width²;
//   otherwise:              4 cross(d, q)² <= width² |d|²,
// the last compared as 2 |cross(d, q)| <= floor(width |d|) (exact: 2 |cross| is an integer).
void draw_thick_line(int x0, int y0, int x1, int y1, int width, bool on);
