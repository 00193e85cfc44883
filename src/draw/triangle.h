// Triangles, outlined and filled; exact for every int corner.
#pragma once

// draw_line from corner 0 to 1, from 1 to 2 and from 2 to 0.
void draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool on);

// The outline and every pixel inside or on the triangle with those corners (a triangle of zero
// area is its three lines).
void fill_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool on);
