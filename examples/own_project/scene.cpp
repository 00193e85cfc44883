// The emulator calls draw_scene() at every refresh, on a cleared plane.
#include "scene.h"
#include "panel.h"

void draw_scene() {
  draw_thermostat(215, 205);
}
