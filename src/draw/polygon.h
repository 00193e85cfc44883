// Polylines and polygons, outlined and filled by the nonzero rule, and thick polylines.
#pragma once

struct point {
  int x, y;
};

// draw_line from p[i] to p[i + 1] for i = 0 … n - 2; n = 1 is the single pixel p[0]; n <= 0
// draws nothing.
void draw_polyline(const point *p, int n, bool on);

// The polyline and the line from p[n - 1] back to p[0].
void draw_polygon(const point *p, int n, bool on);

// The pixels of draw_polygon plus every pixel whose winding number around the closed polygon
// is not zero (the nonzero rule). Any n is drawn exactly, with no allocation: up to 64 edge
// crossings on a row are sorted in a buffer on the stack, more are taken in order one by one.
void fill_polygon(const point *p, int n, bool on);

// draw_thick_line of each segment (round caps make round joins); n = 1 is the disc around
// p[0], n <= 0 draws nothing.
void draw_thick_polyline(const point *p, int n, int width, bool on);
