// Fonts made by quorvane-font: our own BDF fixture comes out glyph for glyph as it went in
// (trimmed to its ink), and the bundled fonts and DejaVu Sans at two sizes draw exactly what
// FreeType itself renders from the original files, placed by FreeType's own metrics.
#include "draw/font.h"
#include "fonts/dejavu_sans_16.h"
#include "fonts/dejavu_sans_48.h"
#include "fonts/fixed_10x20.h"
#include "fonts/fixed_6x13.h"
#include "fonts/fixed_9x15.h"
#include "fonts/fixture_letters.h"
#include "fonts/proportional_fixture.h"
#include "fonts/spleen_12x24.h"
#include "fonts/spleen_16x32.h"
#include "fonts/spleen_32x64.h"
#include "fonts/spleen_5x8.h"
#include "fonts/spleen_6x12.h"
#include "fonts/spleen_8x16.h"
#include "plane_picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string utf8(std::uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6)), s += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += char(0xE0 | (c >> 12)), s += char(0x80 | ((c >> 6) & 0x3F)), s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xF0 | (c >> 18)), s += char(0x80 | ((c >> 12) & 0x3F));
    s += char(0x80 | ((c >> 6) & 0x3F)), s += char(0x80 | (c & 0x3F));
  }
  return s;
}

// A glyph's bitmap as rows of '#' and '.', one line each after a leading newline.
std::string glyph_picture(const font &f, const glyph &g) {
  std::string picture = "\n";
  const int stride = (g.width + 7) / 8;
  for (int row = 0; row < g.height; ++row) {
    for (int col = 0; col < g.width; ++col)
      picture +=
          (f.bitmaps[g.offset + unsigned(row * stride + col / 8)] >> (7 - col % 8)) & 1 ? '#' : '.';
    picture += '\n';
  }
  return picture;
}

struct expected_glyph {
  std::uint32_t code_point;
  int advance, width, height, left, top;
  const char *picture;
};

TEST(FontConverter, OurBdfFixtureRoundTripsExactly) {
  // tests/font_converter/proportional.bdf: BBX width height xoff yoff becomes left = xoff and
  // top = yoff + height, less the blank rows and columns trimmed off the box.
  const expected_glyph expected[] = {
      {0x20, 3, 0, 0, 0, 0, "\n"},       // BBX 0 0: no bitmap at all
      {0x2D, 6, 4, 1, 1, 4, "\n####\n"}, // BBX 6 5 0 1, ink in its third row only
      {0x41, 6, 5, 7, 0, 7, R"(
..#..
.#.#.
#...#
#...#
#####
#...#
#...#
)"},
      {0x57, 10, 9, 7, 0, 7, R"(
#.......#
#.......#
#...#...#
#...#...#
#.#...#.#
##.....##
#.......#
)"}, // two bytes a row
      {0x69, 2, 1, 7, 0, 7, "\n#\n.\n#\n#\n#\n#\n#\n"},
      {0x6A, 3, 3, 9, -1, 7, R"(
..#
...
.##
..#
..#
..#
..#
#.#
.#.
)"},                               // left of the pen, two rows below the baseline
      {0xA0, 4, 0, 0, 0, 0, "\n"}, // a 4 x 4 box without ink
      {0x1F600, 5, 4, 4, 0, 6, "\n#..#\n....\n#..#\n.##.\n"},
  };
  const font &f = proportional_fixture;
  EXPECT_EQ(f.ascent, 8);
  EXPECT_EQ(f.descent, 3);
  EXPECT_EQ(f.line_height, 11);
  // The ink's reach, less than the box: A, W, i and j reach 7 rows up (the box 8), j 2 rows
  // down (the box 3); the hyphen and U+1F600 end above the baseline, the spaces have no ink.
  EXPECT_EQ(f.ink_above, 7);
  EXPECT_EQ(f.ink_below, 2);
  ASSERT_EQ(f.glyph_count, int(sizeof expected / sizeof expected[0]));
  std::uint32_t bytes = 0;
  for (int i = 0; i < f.glyph_count; ++i) {
    const glyph &g = f.glyphs[i];
    const expected_glyph &e = expected[i];
    SCOPED_TRACE("code point " + std::to_string(e.code_point));
    EXPECT_EQ(g.code_point, e.code_point);
    EXPECT_EQ(g.advance, e.advance);
    EXPECT_EQ(g.width, e.width);
    EXPECT_EQ(g.height, e.height);
    EXPECT_EQ(g.left, e.left);
    EXPECT_EQ(g.top, e.top);
    EXPECT_EQ(glyph_picture(f, g), e.picture);
    if (g.width > 0) {
      EXPECT_EQ(g.offset, bytes) << "bitmaps packed one after another";
    }
    bytes += std::uint32_t((g.width + 7) / 8 * g.height);
  }
}

TEST(FontConverter, RangesPickTheirGlyphs) {
  // quorvane_add_font(... RANGES 0x41 U+0069-U+006A): A, i and j, nothing else.
  ASSERT_EQ(fixture_letters.glyph_count, 3);
  EXPECT_EQ(fixture_letters.glyphs[0].code_point, 0x41u);
  EXPECT_EQ(fixture_letters.glyphs[1].code_point, 0x69u);
  EXPECT_EQ(fixture_letters.glyphs[2].code_point, 0x6Au);
  EXPECT_EQ(glyph_picture(fixture_letters, fixture_letters.glyphs[2]),
            glyph_picture(proportional_fixture, *find_glyph(proportional_fixture, 0x6A)));
}

TEST(FontConverter, FixtureDrawsWithItsOffsets) {
  clear_bit_buffer();
  // The pen at 2, the baseline row 8: j starts one column left of its pen, right beside the i,
  // and reaches two rows below the baseline; the hyphen's one row is its fourth row up.
  EXPECT_EQ(draw_text(2, 8, proportional_fixture, "Aij-\xF0\x9F\x98\x80", true),
            2 + 6 + 2 + 3 + 6 + 5);
  EXPECT_EQ(plane_picture(0, 0, 26, 12), R"(
..........................
..........................
....#...#..#..............
...#.#.............#..#...
..#...#.#.##..............
..#...#.#..#..####.#..#...
..#####.#..#........##....
..#...#.#..#..............
..#...#.#..#..............
.........#.#..............
..........#...............
..........................
)");
}

// FreeType's own rendering of a font file: a bitmap strike chosen by its pixel size, or an
// outline rendered 1-bit at a pixel size. One library for the whole test program.
FT_Library freetype() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return library;
}

using face_handle = std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)>;

face_handle open_face(const char *path, int size) {
  FT_Face face = nullptr;
  if (!freetype() || FT_New_Face(freetype(), path, 0, &face) != 0) face = nullptr;
  face_handle handle(face, &FT_Done_Face);
  if (!face || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
    return face_handle(nullptr, &FT_Done_Face);
  if (FT_IS_SCALABLE(face))
    return FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) == 0 ? std::move(handle)
                                                           : face_handle(nullptr, &FT_Done_Face);
  for (int i = 0; i < face->num_fixed_sizes; ++i)
    if ((face->available_sizes[i].y_ppem + 32) / 64 == size && FT_Select_Size(face, i) == 0)
      return handle;
  return face_handle(nullptr, &FT_Done_Face);
}

const std::vector<std::pair<std::uint32_t, std::uint32_t>> BUNDLED_SET = {
    {0x20, 0x7E},     {0xA0, 0xFF},     {0x100, 0x17F},   {0x20AC, 0x20AC},
    {0x2026, 0x2026}, {0x2022, 0x2022}, {0x2190, 0x2193}, {0xFFFD, 0xFFFD}};

// For every code point of the bundled set that the file has: draw_text of it alone against
// FreeType's bitmap with its top-left pixel at (pen + bitmap_left, baseline - bitmap_top + 1),
// and the pen moved on by FreeType's advance. Also: the font has no other glyphs.
void expect_same_as_freetype(const font &f, const char *path, int size) {
  const face_handle face = open_face(path, size);
  ASSERT_TRUE(face) << path << " at " << size << " px";
  const int pen = 150, baseline = 150;
  int compared = 0;
  // How far FreeType's ink reaches above and below the baseline, over the glyphs with ink.
  bool inked = false;
  int ink_above = 0, ink_below = 0;
  for (const auto &range : BUNDLED_SET)
    for (std::uint32_t c = range.first; c <= range.second; ++c) {
      const FT_UInt index = FT_Get_Char_Index(face.get(), c);
      if (index == 0) continue;
      SCOPED_TRACE("code point " + std::to_string(c));
      ASSERT_EQ(FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap &b = slot->bitmap;
      clear_bit_buffer();
      for (unsigned row = 0; row < b.rows; ++row)
        for (unsigned col = 0; col < b.width; ++col)
          if ((b.buffer[int(row) * b.pitch + int(col / 8)] >> (7 - col % 8)) & 1) {
            set_pixel(pen + slot->bitmap_left + int(col),
                      baseline - slot->bitmap_top + 1 + int(row), true);
            const int above = slot->bitmap_top - int(row), below = -above + 1;
            ink_above = inked ? std::max(ink_above, above) : above;
            ink_below = inked ? std::max(ink_below, below) : below;
            inked = true;
          }
      const std::vector<std::uint8_t> rendered = plane_copy();
      clear_bit_buffer();
      const std::int64_t end = draw_text(pen, baseline, f, utf8(c).c_str(), true);
      EXPECT_EQ(end, pen + (slot->advance.x + 32) / 64);
      EXPECT_TRUE(plane_copy() == rendered) << "differs from FreeType's glyph";
      ASSERT_NE(find_glyph(f, c), nullptr);
      ++compared;
    }
  EXPECT_EQ(f.glyph_count, compared) << "glyphs beyond those of the file in the bundled set";
  EXPECT_EQ(f.ink_above, ink_above) << "rows of ink at or above the baseline row";
  EXPECT_EQ(f.ink_below, ink_below) << "rows of ink below the baseline row";
  EXPECT_GT(compared, 180);
}

TEST(FontConverter, EveryBundledFontIsWhatFreeTypeRendersFromItsFile) {
  struct bundled {
    const char *name;
    const font &f;
    const char *file; // in /usr/share/fonts/X11/misc/
    int size, ascent, descent;
  };
  const bundled fonts[] = {
      {"spleen_5x8", spleen_5x8, "spleen-5x8.pcf.gz", 8, 7, 1},
      {"spleen_6x12", spleen_6x12, "spleen-6x12.pcf.gz", 12, 9, 3},
      {"spleen_8x16", spleen_8x16, "spleen-8x16.pcf.gz", 16, 12, 4},
      {"spleen_12x24", spleen_12x24, "spleen-12x24.pcf.gz", 24, 19, 5},
      {"spleen_16x32", spleen_16x32, "spleen-16x32.pcf.gz", 32, 26, 6},
      {"spleen_32x64", spleen_32x64, "spleen-32x64.pcf.gz", 64, 52, 12},
      {"fixed_6x13", fixed_6x13, "6x13.pcf.gz", 13, 11, 2},
      {"fixed_9x15", fixed_9x15, "9x15.pcf.gz", 15, 12, 3},
      {"fixed_10x20", fixed_10x20, "10x20.pcf.gz", 20, 16, 4},
  };
  // SAME_FONT_FILES names, between spaces, the fonts whose file here is the one they were made
  // from (src/fonts/SOURCES); another release's files may differ.
  std::string others;
  int compared = 0;
  for (const bundled &b : fonts) {
    if (!std::strstr(SAME_FONT_FILES, (std::string(" ") + b.name + " ").c_str())) {
      others += std::string(" ") + b.file;
      continue;
    }
    ++compared;
    SCOPED_TRACE(b.file);
    expect_same_as_freetype(b.f, (std::string("/usr/share/fonts/X11/misc/") + b.file).c_str(),
                            b.size);
    // The box from the file's FONT_ASCENT and FONT_DESCENT, lines one box apart.
    EXPECT_EQ(b.f.ascent, b.ascent);
    EXPECT_EQ(b.f.descent, b.descent);
    EXPECT_EQ(b.f.line_height, b.size);
  }
  if (compared == 0) GTEST_SKIP() << "no font file here is one src/fonts/ was made from";
  if (!others.empty())
    std::printf("not compared (other files here than src/fonts/SOURCES records):%s\n",
                others.c_str());
}

TEST(FontConverter, DejaVuSansAt16And48PxIsWhatFreeTypeRenders) {
  expect_same_as_freetype(dejavu_sans_16, DEJAVU_SANS, 16);
  expect_same_as_freetype(dejavu_sans_48, DEJAVU_SANS, 48);
  // Outlines: proportional advances, the box from the face's rounded metrics.
  EXPECT_LT(text_width(dejavu_sans_16, "i"), text_width(dejavu_sans_16, "W"));
  EXPECT_GE(dejavu_sans_48.ascent + dejavu_sans_48.descent, 48);
  EXPECT_GE(dejavu_sans_48.line_height, dejavu_sans_48.ascent + dejavu_sans_48.descent);
}

TEST(FontConverter, DejaVuSansDrawsAWord) {
  clear_bit_buffer();
  const std::int64_t end = draw_text(10, 100, dejavu_sans_48, "Quorvane", true);
  const Bounds b = lit_bounds();
  EXPECT_EQ(end, 10 + text_width(dejavu_sans_48, "Quorvane"));
  // Capitals about 35 px tall at 48 px, standing on the baseline; the Q's tail below it.
  EXPECT_GT(b.bottom, 100);
  EXPECT_LE(b.bottom, 100 + dejavu_sans_48.descent);
  EXPECT_GE(100 - b.top, 30);
  EXPECT_LE(100 - b.top, dejavu_sans_48.ascent);
  EXPECT_GE(b.left, 10);
  EXPECT_LT(b.right, end);
}

} // namespace
