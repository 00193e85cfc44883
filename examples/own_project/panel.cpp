#include "panel.h"

#include "draw/line.h"
#include "draw/text.h"

void draw_thermostat(int tenths_of_degree) {
  // A frame around the display, a rule under the title, the reading in large digits.
  draw_line(0, 0, 399, 0, true);
  draw_line(399, 0, 399, 299, true);
  draw_line(399, 299, 0, 299, true);
  draw_line(0, 299, 0, 0, true);
  draw_string(8, 8, "LIVING ROOM", 1);
  draw_line(8, 20, 391, 20, true);

  // "21.5C" from 215, built without the heap (a short string needs no allocation either).
  const int degrees = tenths_of_degree / 10, tenths = tenths_of_degree % 10;
  const char reading[] = {
      char('0' + degrees / 10 % 10), char('0' + degrees % 10), '.', char('0' + tenths), 'C', '\0'};
  draw_string_scaled(40, 110, reading, 8, 1);
}
