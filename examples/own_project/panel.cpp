#include "panel.h"

#include "display/bit_buffer.h" // V_WIDTH, V_HEIGHT: the size the toolkit was built for
#include "draw/font.h"
#include "draw/line.h"
#include "draw/text.h"
#include "fonts/panel_digits.h" // made from digits.bdf at build time (CMakeLists.txt)
#include "fonts/spleen_8x16.h"  // one of the toolkit's bundled fonts

void draw_thermostat(int tenths_of_degree, int target_tenths) {
  // A frame around the display, a rule under the title, the reading in large digits.
  const int right = V_WIDTH - 1, bottom = V_HEIGHT - 1;
  draw_line(0, 0, right, 0, true);
  draw_line(right, 0, right, bottom, true);
  draw_line(right, bottom, 0, bottom, true);
  draw_line(0, bottom, 0, 0, true);
  draw_text(8, 19, spleen_8x16, "Living room", true); // y: the baseline row
  draw_line(8, 24, right - 8, 24, true);

  // "21.5C" from 215, built without the heap (a short string needs no allocation either).
  const int degrees = tenths_of_degree / 10, tenths = tenths_of_degree % 10;
  const char reading[] = {
      char('0' + degrees / 10 % 10), char('0' + degrees % 10), '.', char('0' + tenths), 'C', '\0'};
  draw_string_scaled(40, 110, reading, 8, 1);

  // The target below it, centred, in the panel's own digits: "20.5", the degree sign (two
  // bytes of UTF-8) and "C".
  const int target = target_tenths / 10, target_tenth = target_tenths % 10;
  const char setting[] = {char('0' + target / 10 % 10),
                          char('0' + target % 10),
                          '.',
                          char('0' + target_tenth),
                          '\xC2',
                          '\xB0',
                          'C',
                          '\0'};
  draw_text_aligned(V_WIDTH / 2, 232, spleen_8x16, "target", align_centre, anchor_baseline, true);
  draw_text_aligned(V_WIDTH / 2, 250, panel_digits, setting, align_centre, anchor_top, true);
}
