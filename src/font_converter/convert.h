// quorvane-font's steps: read a font with FreeType into glyphs trimmed to their ink, write them
// out as C++ sources, and put the sources in place all at once.
#pragma once

#include "font_converter/ranges.h"

#include <cstdint>
#include <string>
#include <vector>

struct convert_options {
  int size = 0; // pixels; 0: none given
  std::vector<code_point_range> ranges;
  std::string name;
};

struct converted_glyph {
  std::uint32_t code_point;
  int advance, width, height, left, top;
  std::vector<std::uint8_t> bits; // ceil(width / 8) bytes a row, most significant bit leftmost
};

struct converted_font {
  int ascent, descent, line_height;
  int ink_above, ink_below; // the largest top and height - top of the glyphs with ink, or 0
  int size;                 // the strike or rendering size, in pixels
  bool scalable;            // rendered from outlines
  std::string family;       // as the file names it, for the header's comment
  std::vector<converted_glyph> glyphs; // by code point
};

// A C++ identifier that is no keyword, no reserved name and not one of the font types' names.
bool is_identifier(const std::string &name, std::string &error);

// Reads the glyphs of the options' ranges from path. Returns false with a one-line error.
bool load_font(const std::string &path, const convert_options &options, converted_font &font,
               std::string &error);
// The same from a font file's bytes (which must outlive the call); name stands for the file in
// the messages.
bool load_font_bytes(const std::string &bytes, const std::string &name,
                     const convert_options &options, converted_font &font, std::string &error);

std::string header_text(const converted_font &font, const convert_options &options,
                        const std::string &path);
std::string source_text(const converted_font &font, const convert_options &options,
                        const std::string &path, const std::string &header_name);

// Writes base.h and base.cpp under temporary names and renames both into place; on any failure
// neither is left, and files that were there before are as they were (a header already renamed
// into place when the second rename fails is replaced by the one that was there).
bool write_outputs(const std::string &base, const std::string &header, const std::string &source,
                   std::string &error);
