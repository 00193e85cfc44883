// The font specimen: a line in each of the nine bundled fonts, each beginning with its name
// (the largest one's name beside it, in small letters).
// quorvane-fonts renders it into docs/fonts.png (scripts/font_sheet).
#include "display/bit_buffer.h"
#include "draw/font.h"
#include "fonts/fixed_10x20.h"
#include "fonts/fixed_6x13.h"
#include "fonts/fixed_9x15.h"
#include "fonts/spleen_12x24.h"
#include "fonts/spleen_16x32.h"
#include "fonts/spleen_32x64.h"
#include "fonts/spleen_5x8.h"
#include "fonts/spleen_6x12.h"
#include "fonts/spleen_8x16.h"
#include "scene.h"

namespace {

struct specimen_line {
  const font &face;
  const char *text;  // UTF-8
  const char *label; // the font's name, right-aligned on the baseline in fixed_6x13, or null
};

// What each font has of the bundled set: spleen_5x8 draws ASCII only (its Latin-1 glyphs are
// blank), spleen_6x12 ASCII and Latin-1; the larger Spleen sizes Latin Extended-A, the euro
// sign, the ellipsis and the bullet too; the fixed fonts all of it, arrows included.
const specimen_line LINES[] = {
    {spleen_5x8, "spleen_5x8  The quick brown fox jumps over the lazy dog. 0123456789", nullptr},
    {spleen_6x12, "spleen_6x12  Zwölf Boxkämpfer jagen Viktor über den Deich.", nullptr},
    {spleen_8x16, "spleen_8x16  Příliš žluťoučký kůň úpěl… 5 € • ok", nullptr},
    {spleen_12x24, "spleen_12x24  Łódź, 12 € • Kraków", nullptr},
    {spleen_16x32, "spleen_16x32  Ça gèle!", nullptr},
    {spleen_32x64, "12:45 Åg", "spleen_32x64"},
    {fixed_6x13, "fixed_6x13  The quick brown fox jumps over the lazy dog. Ça va?", nullptr},
    {fixed_9x15, "fixed_9x15  Smørrebrød, æbleskiver… 9,50 €", nullptr},
    {fixed_10x20, "fixed_10x20  Größe: 25 € • ← ↑ → ↓", nullptr},
};

} // namespace

void draw_scene() {
  // Each line's box (its font's ascent and descent) 9 rows below the one before.
  int top = 4;
  for (const specimen_line &line : LINES) {
    draw_text_aligned(4, top, line.face, line.text, align_left, anchor_top, true);
    if (line.label)
      draw_text_aligned(V_WIDTH - 5, top + line.face.ascent - 1, fixed_6x13, line.label,
                        align_right, anchor_baseline, true);
    top += line.face.ascent + line.face.descent + 9;
  }
}
