// Circles by the midpoint rule, outlined and filled; exact for every int centre and radius.
#pragma once

// For a = 0, 1, … while a <= b, with b the integer nearest to sqrt(r² - a²): the eight pixels
// (cx ± a, cy ± b) and (cx ± b, cy ± a). r = 0 is the one pixel (cx, cy); r < 0 draws nothing.
void draw_circle(int cx, int cy, int r, bool on);

// The outline and every pixel between two of its pixels on the same row.
void fill_circle(int cx, int cy, int r, bool on);

// Arcs, pie slices and rings. Angles are whole degrees, 0 at 3 o'clock, growing clockwise on
// the screen (towards +y); any int is taken modulo 360. Angle d points along
// D(d) = (round(65536 cos d°), round(65536 sin d°)). The sector from start sweeping sweep
// degrees runs clockwise from first to last: first = start, last = start + sweep for
// sweep >= 0, first = start + sweep, last = start for sweep < 0 (summed in 64 bits). With
// D0 = D(first), D1 = D(last) and cross(A, B) = A.x B.y - A.y B.x, it holds the offsets p from
// the centre with: every p for |sweep| >= 360; cross(D0, p) = 0 and D0 · p >= 0 for sweep = 0;
// cross(D0, p) >= 0 and cross(p, D1) >= 0 for 0 < |sweep| < 180; cross(D0, p) >= 0 for
// |sweep| = 180; cross(D0, p) >= 0 or cross(p, D1) >= 0 for 180 < |sweep| < 360. The centre is
// in every sector.

// The pixels of draw_circle(cx, cy, r) whose offset lies in the sector.
void draw_arc(int cx, int cy, int r, int start, int sweep, bool on);

// The pixels of fill_circle(cx, cy, r) in the sector: a pie slice.
void fill_sector(int cx, int cy, int r, int start, int sweep, bool on);

// The pixels of fill_circle(cx, cy, r_outer) that are not pixels of
// fill_circle(cx, cy, r_inner - 1) (none are taken out for r_inner <= 0), in the sector: a
// gauge's band, a progress ring, with sweep 360 a thick circle.
void fill_ring(int cx, int cy, int r_inner, int r_outer, int start, int sweep, bool on);
