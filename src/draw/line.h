// Straight lines by the integer error-term walk (Bresenham's, all octants).
#pragma once

// Sets every pixel of the line from (x0, y0) to (x1, y1), both end points included, to on.
// The walk starts at (x0, y0): where the error term ties, the pixels chosen depend on the
// direction in which the line is drawn.
void draw_line(int x0, int y0, int x1, int y1, bool on);
