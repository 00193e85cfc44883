#include "draw/rect.h"

// Being written.
void draw_rect(int, int, int, int, bool) {}
void fill_rect(int, int, int, int, bool) {}
void draw_round_rect(int, int, int, int, int, bool) {}
void fill_round_rect(int, int, int, int, int, bool) {}
