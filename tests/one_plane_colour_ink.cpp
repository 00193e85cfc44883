// Must not compile: a one-plane build has no colour inks (test one_plane_colour_ink).
#include "display/bit_buffer.h"

int main() {
  set_ink(ink_red);
  set_pixel(0, 0, true);
}
