// A scene that keeps state between refreshes: refresh k lights the pixels (0, 0) … (k - 1, 0).
// The snapshot test renders it with --frames to see successive refreshes in numbered order.
#include "display/bit_buffer.h"
#include "scene.h"

void draw_scene() {
  static int refreshes = 0;
  ++refreshes;
  for (int x = 0; x < refreshes; ++x) set_pixel(x, 0, true);
}
