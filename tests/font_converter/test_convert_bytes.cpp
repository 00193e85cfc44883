// The converter's steps in-process: a font file's bytes read from memory give the same tables as
// the file read by name (the path the fuzz target takes is the program's own), and a BDF glyph
// without a BITMAP section, which FreeType hands over without pixels, is blank.
#include "font_converter/convert.h"
#include "font_converter/ranges.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string file_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

convert_options all_code_points(int size) {
  convert_options options;
  std::string error;
  EXPECT_TRUE(parse_ranges("all", options.ranges, error)) << error;
  options.size = size;
  options.name = "converted";
  return options;
}

// The tables as the source file writes them.
std::string tables(const converted_font &font, const convert_options &options) {
  return source_text(font, options, "font", "converted.h");
}

} // namespace

TEST(ConvertBytes, AreTheFileReadByName) {
  const struct {
    std::string path;
    int size;
  } cases[] = {{FIXTURE_DIR "/proportional.bdf", 0},
               {"/usr/share/fonts/X11/misc/spleen-8x16.pcf.gz", 0},
               {"/usr/share/fonts/X11/misc/6x13.pcf.gz", 0},
               {DEJAVU_SANS, 16}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    const convert_options options = all_code_points(c.size);
    converted_font by_name, by_bytes;
    std::string error;
    ASSERT_TRUE(load_font(c.path, options, by_name, error)) << error;
    const std::string bytes = file_bytes(c.path);
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(load_font_bytes(bytes, c.path, options, by_bytes, error)) << error;
    EXPECT_GT(by_name.glyphs.size(), 5u);
    EXPECT_EQ(tables(by_bytes, options), tables(by_name, options));
  }
}

TEST(ConvertBytes, RefusalsNameTheFileAsGiven) {
  converted_font font;
  std::string error;
  EXPECT_FALSE(load_font_bytes("not a font", "given.bdf", all_code_points(0), font, error));
  EXPECT_EQ(error, "given.bdf is not a font file FreeType reads");
  EXPECT_FALSE(load_font_bytes("", "empty.pcf", all_code_points(0), font, error));
  EXPECT_EQ(error, "empty.pcf is not a font file FreeType reads");
}

TEST(ConvertBytes, AGlyphWithoutBitmapIsBlank) {
  // Glyph A's BITMAP section left out, the BBX still there; B beside it as usual.
  const std::string bdf = "STARTFONT 2.1\n"
                          "FONT -quorvane-test-medium-r-normal--6-60-75-75-p-40-iso10646-1\n"
                          "SIZE 6 75 75\nFONTBOUNDINGBOX 5 6 0 -1\n"
                          "STARTPROPERTIES 4\nFONT_ASCENT 5\nFONT_DESCENT 1\n"
                          "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n"
                          "CHARS 2\n"
                          "STARTCHAR A\nENCODING 65\nSWIDTH 600 0\nDWIDTH 6 0\nBBX 5 3 0 0\n"
                          "ENDCHAR\n"
                          "STARTCHAR B\nENCODING 66\nSWIDTH 600 0\nDWIDTH 4 0\nBBX 2 2 1 0\n"
                          "BITMAP\nC0\n40\nENDCHAR\nENDFONT\n";
  converted_font font;
  std::string error;
  ASSERT_TRUE(load_font_bytes(bdf, "odd.bdf", all_code_points(0), font, error)) << error;
  ASSERT_EQ(font.glyphs.size(), 2u);
  const converted_glyph &a = font.glyphs[0], &b = font.glyphs[1];
  EXPECT_EQ(a.code_point, 0x41u);
  EXPECT_EQ(a.advance, 6);
  EXPECT_EQ(a.width, 0);
  EXPECT_EQ(a.height, 0);
  EXPECT_TRUE(a.bits.empty());
  EXPECT_EQ(b.code_point, 0x42u);
  EXPECT_EQ(b.advance, 4);
  EXPECT_EQ(b.width, 2);
  EXPECT_EQ(b.height, 2);
  EXPECT_EQ(b.left, 1);
  EXPECT_EQ(b.top, 2);
  EXPECT_EQ(b.bits, (std::vector<std::uint8_t>{0xC0, 0x40}));
  EXPECT_EQ(font.ink_above, 2);
  EXPECT_EQ(font.ink_below, 0);
}
