#include "scene.h"

#include "draw/text.h"

// Runs at every refresh, on a bit plane that has just been cleared. Draw your own scene here
// with the primitives of draw/ (text, line, block_glyphs) or set_pixel.
void draw_scene() {
  draw_string_scaled(10, 10, "Hello World!", 3, 1);
}
