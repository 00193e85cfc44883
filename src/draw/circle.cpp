#include "draw/circle.h"

// Being written.
void draw_circle(int, int, int, bool) {}
void fill_circle(int, int, int, bool) {}
