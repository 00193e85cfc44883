#include "draw/triangle.h"

// Being written.
void draw_triangle(int, int, int, int, int, int, bool) {}
void fill_triangle(int, int, int, int, int, int, bool) {}
