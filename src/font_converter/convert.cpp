#include "font_converter/convert.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const KEYWORDS[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
    "case", "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept",
    "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await",
    "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast",
    "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if",
    "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr",
    "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
    "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast",
    "struct", "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef",
    "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t",
    "while", "xor", "xor_eq",
    // The names the generated files use themselves, and those draw/font.h declares.
    "std", "glyphs", "bitmaps", "font", "glyph", "text_align", "align_left", "align_centre",
    "align_right", "text_anchor", "anchor_top", "anchor_middle", "anchor_baseline", "anchor_bottom",
    "decode_utf8", "find_glyph", "draw_text", "text_width", "text_height", "draw_text_aligned",
    "draw_text_wrapped"};

// Whether name is one of the types and macros of <cstdint>, which draw/font.h includes: int8_t,
// uint_least16_t, INT32_MAX, UINT64_C and the like (104 names, all made here).
bool is_cstdint_name(const std::string &name) {
  const char *const widths[] = {"8", "16", "32", "64"};
  const char *const kinds[][2] = {{"", ""}, {"_least", "_LEAST"}, {"_fast", "_FAST"}};
  std::vector<std::string> names, limited = {"PTRDIFF", "SIG_ATOMIC", "SIZE", "WCHAR", "WINT"};
  for (const std::string &u : {std::string(), std::string("u")}) {
    const std::string U = u.empty() ? "" : "U";
    for (const auto &kind : kinds)
      for (const char *width : widths) {
        names.push_back(u + "int" + kind[0] + width + "_t");
        limited.push_back(U + "INT" + kind[1] + width);
      }
    for (const char *width : widths) names.push_back(U + "INT" + width + "_C");
    names.insert(names.end(), {u + "intmax_t", u + "intptr_t", U + "INTMAX_C"});
    limited.insert(limited.end(), {U + "INTMAX", U + "INTPTR"});
  }
  for (const std::string &stem : limited) names.insert(names.end(), {stem + "_MIN", stem + "_MAX"});
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string file_name(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string sizes_of(const FT_Face face) {
  std::vector<int> sizes;
  for (int i = 0; i < face->num_fixed_sizes; ++i)
    sizes.push_back(int((face->available_sizes[i].y_ppem + 32) >> 6));
  std::sort(sizes.begin(), sizes.end());
  std::string text;
  for (std::size_t i = 0; i < sizes.size(); ++i) text += (i ? ", " : "") + std::to_string(sizes[i]);
  return text;
}

// Picks the strike or sets the rendering size; false with error where the size does not fit.
bool choose_size(FT_Face face, const std::string &path, const convert_options &options,
                 converted_font &font, std::string &error) {
  const std::string &name = path; // as given, in every message
  if (FT_IS_SCALABLE(face)) {
    if (options.size == 0)
      return error = name + " is a scalable font: give its pixel size with --size", false;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(options.size)) != 0)
      return error = name + " cannot be set to " + std::to_string(options.size) + " px", false;
    font.size = options.size;
    font.scalable = true;
    return true;
  }
  if (face->num_fixed_sizes <= 0) return error = name + " has no sizes at all", false;
  int chosen = -1;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    const int px = int((face->available_sizes[i].y_ppem + 32) >> 6);
    if ((options.size == 0 && face->num_fixed_sizes == 1) || px == options.size) {
      chosen = i;
      break;
    }
  }
  if (chosen < 0) {
    if (options.size == 0)
      return error = name + " has several sizes: choose one with --size (" + sizes_of(face) + ")",
             false;
    return error = name + " has no size " + std::to_string(options.size) + " px (it has " +
                   sizes_of(face) + ")",
           false;
  }
  if (FT_Select_Size(face, chosen) != 0)
    return error = name + ": its size " + std::to_string(options.size) + " cannot be read", false;
  font.size = int((face->available_sizes[chosen].y_ppem + 32) >> 6);
  font.scalable = false;
  return true;
}

// The rendered glyph in face->glyph trimmed to its ink. nullptr, or what is wrong with its bitmap
// (to follow "the glyph of U+…").
const char *take_glyph(FT_GlyphSlot slot, std::uint32_t c, converted_glyph &g) {
  FT_Bitmap b = slot->bitmap;
  // A BDF glyph with a BBX and no BITMAP section comes without pixels (a null buffer, pitch 0):
  // it is blank, so that one odd glyph does not keep the rest of a font from converting.
  if (!b.buffer) b.rows = b.width = 0;
  if (b.rows > 0 && b.width > 0 && b.pixel_mode != FT_PIXEL_MODE_MONO) return "is not 1-bit";
  if (b.rows > 0 && unsigned(b.pitch < 0 ? -b.pitch : b.pitch) < (b.width + 7) / 8)
    return "has rows shorter than its width";
  // Row 0 is the top row; a negative pitch stores the rows bottom up from buffer.
  auto lit = [&](unsigned col, unsigned row) {
    const std::ptrdiff_t pitch = b.pitch;
    const unsigned char *line = b.buffer + (pitch >= 0 ? std::ptrdiff_t(row) * pitch
                                                       : std::ptrdiff_t(b.rows - 1 - row) * -pitch);
    return (line[col >> 3] >> (7 - (col & 7))) & 1;
  };
  unsigned first_row = b.rows, last_row = 0, first_col = b.width, last_col = 0;
  bool ink = false;
  for (unsigned row = 0; row < b.rows; ++row)
    for (unsigned col = 0; col < b.width; ++col)
      if (lit(col, row)) {
        ink = true;
        first_row = std::min(first_row, row), last_row = std::max(last_row, row);
        first_col = std::min(first_col, col), last_col = std::max(last_col, col);
      }
  g.code_point = c;
  g.advance = int((slot->advance.x + 32) >> 6);
  g.bits.clear();
  if (!ink) { // no ink: nothing to draw, only the advance
    g.width = g.height = g.left = g.top = 0;
    return nullptr;
  }
  g.width = int(last_col - first_col + 1);
  g.height = int(last_row - first_row + 1);
  g.left = slot->bitmap_left + int(first_col);
  g.top = slot->bitmap_top - int(first_row);
  const int stride = (g.width + 7) / 8;
  g.bits.assign(std::size_t(stride) * std::size_t(g.height), 0);
  for (int row = 0; row < g.height; ++row)
    for (int col = 0; col < g.width; ++col)
      if (lit(first_col + unsigned(col), first_row + unsigned(row)))
        g.bits[std::size_t(row * stride + col / 8)] |= std::uint8_t(0x80 >> (col % 8));
  return nullptr;
}

bool fits_16_bits(const converted_glyph &g) {
  auto in_int16 = [](int v) { return v >= -32768 && v <= 32767; };
  return in_int16(g.advance) && in_int16(g.left) && in_int16(g.top) && g.width <= 65535 &&
         g.height <= 65535;
}

std::string hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, unsigned(value));
  return text;
}

std::string code_point_name(std::uint32_t c) {
  return "U+" + hex(c, 4);
}

std::string ranges_text(const std::vector<code_point_range> &ranges) {
  std::string text;
  for (const code_point_range &r : ranges) {
    if (!text.empty()) text += ",";
    text += code_point_name(r.first);
    if (r.last != r.first) text += "-" + code_point_name(r.last);
  }
  return text;
}

// The comment at the top of both files: where the font came from, in lines under 100 columns.
std::string from_line(const converted_font &font, const convert_options &options,
                      const std::string &path) {
  std::string text = "// Made by quorvane-font from " + file_name(path) + " (" + font.family +
                     ", " + std::to_string(font.size) + " px" +
                     (font.scalable ? ", rendered 1-bit" : "") + ").\n// Code points:";
  std::size_t column = text.size() - text.rfind('\n') - 1;
  const std::string ranges = ranges_text(options.ranges);
  for (std::size_t start = 0; start < ranges.size();) {
    std::size_t comma = ranges.find(',', start);
    comma = comma == std::string::npos ? ranges.size() : comma + 1;
    const std::string item = ranges.substr(start, comma - start);
    if (column + 1 + item.size() > 98) text += "\n//", column = 2;
    text += " " + item, column += 1 + item.size();
    start = comma;
  }
  return text + "\n// Regenerate it with quorvane-font; do not edit it.\n";
}

// Writes text to path (a temporary name); errors name the file it stands for.
bool write_file(const std::string &path, const std::string &text, const std::string &shown,
                std::string &error) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return error = "cannot write " + shown + ": " + std::strerror(errno), false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const int saved = errno;
  if (std::fclose(file) != 0 || !written) {
    error = "cannot write " + shown + ": " + std::strerror(written ? errno : saved);
    std::remove(path.c_str());
    return false;
  }
  return true;
}

} // namespace

bool is_identifier(const std::string &name, std::string &error) {
  bool valid = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
  for (char c : name)
    valid = valid && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_');
  if (!valid) return error = "'" + name + "' is not a C++ identifier (give one with --name)", false;
  // Reserved for the implementation: a double underscore anywhere, and (the font is declared
  // in the global namespace) an underscore first.
  if (name.find("__") != std::string::npos || name[0] == '_')
    return error = "'" + name + "' is a reserved C++ identifier (give another with --name)", false;
  if (is_cstdint_name(name))
    return error = "'" + name + "' is a name of <cstdint>, which the font files include (give " +
                   "another with --name)",
           false;
  for (const char *keyword : KEYWORDS)
    if (name == keyword)
      return error = "'" + name + "' is a C++ keyword or a name the font files use (give " +
                     "another with --name)",
             false;
  return true;
}

namespace {

// Reads the glyphs from the font FreeType opens with args; path names it in every message.
bool load_opened(const FT_Open_Args &args, const std::string &path, const convert_options &options,
                 converted_font &font, std::string &error) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return error = "FreeType did not start", false;
  FT_Face face = nullptr;
  bool ok = false;
  if (FT_Open_Face(library, &args, 0, &face) != 0) {
    error = path + " is not a font file FreeType reads";
  } else if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    error = path + " has no Unicode character map";
  } else if (choose_size(face, path, options, font, error)) {
    // A BDF or PCF font's own FAMILY_NAME where it has one: FreeType's family name for those
    // differs between its releases (2.13 puts the foundry first), and the output must not.
    BDF_PropertyRec family{};
    if (FT_Get_BDF_Property(face, "FAMILY_NAME", &family) == 0 &&
        family.type == BDF_PROPERTY_TYPE_ATOM && family.u.atom && *family.u.atom)
      font.family = family.u.atom;
    else
      font.family = face->family_name ? face->family_name : "unnamed";
    if (face->style_name && std::strcmp(face->style_name, "Regular") != 0 &&
        std::strcmp(face->style_name, "Medium") != 0)
      font.family += std::string(" ") + face->style_name;
    const FT_Size_Metrics &m = face->size->metrics;
    font.ascent = int((m.ascender + 63) >> 6);
    font.descent = int((-m.descender + 63) >> 6);
    // The face's line spacing, but never less than its box: the ascender and descender are
    // rounded outwards and the spacing to the nearest pixel, which could otherwise put lines
    // of a face without line gap one row into each other (DejaVu Sans at 48 px: 45 + 12 > 56).
    font.line_height = std::max(int((m.height + 32) >> 6), font.ascent + font.descent);
    font.glyphs.clear();
    const FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    ok = true;
    FT_UInt index = 0;
    std::uint64_t bitmap_bytes = 0;
    // Character codes come in increasing order, each once: the output is sorted and the same
    // on every run.
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0 && ok;
         c = FT_Get_Next_Char(face, c, &index)) {
      if (c > MAX_CODE_POINT || !in_ranges(options.ranges, std::uint32_t(c))) continue;
      converted_glyph g;
      const char *wrong = nullptr;
      if (FT_Load_Glyph(face, index, flags) != 0) {
        error = path + ": the glyph of " + code_point_name(std::uint32_t(c)) + " cannot be read";
        ok = false;
      } else if ((wrong = take_glyph(face->glyph, std::uint32_t(c), g))) {
        error = path + ": the glyph of " + code_point_name(std::uint32_t(c)) + " " + wrong;
        ok = false;
      } else if (!fits_16_bits(g)) {
        error = path + ": the glyph of " + code_point_name(std::uint32_t(c)) + " is too large";
        ok = false;
      } else if ((bitmap_bytes += g.bits.size()) > 0xFFFFFFFFu) { // font::glyph's offset
        error = path + ": the glyphs' bitmaps are beyond 4 GiB";
        ok = false;
      } else {
        font.glyphs.push_back(std::move(g));
      }
    }
    // How far the ink reaches above and below the baseline: a glyph trimmed to nothing (a
    // space) has none. A font without ink at all reaches nowhere: 0 and 0.
    bool inked = false;
    font.ink_above = font.ink_below = 0;
    for (const converted_glyph &g : font.glyphs) {
      if (g.bits.empty()) continue;
      font.ink_above = inked ? std::max(font.ink_above, g.top) : g.top;
      font.ink_below = inked ? std::max(font.ink_below, g.height - g.top) : g.height - g.top;
      inked = true;
    }
    if (ok && font.glyphs.empty()) {
      error = path + " has no glyph in the code points " + ranges_text(options.ranges);
      ok = false;
    }
  }
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ok;
}

} // namespace

bool load_font(const std::string &path, const convert_options &options, converted_font &font,
               std::string &error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0)
    return error = "cannot read " + path + ": " + std::strerror(errno), false;
  if (!S_ISREG(info.st_mode)) return error = "cannot read " + path + ": not a file", false;
  if (std::FILE *probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    return error = "cannot read " + path + ": " + std::strerror(errno), false;
  }
  FT_Open_Args args{};
  args.flags = FT_OPEN_PATHNAME;
  args.pathname = const_cast<char *>(path.c_str()); // FreeType only reads it
  return load_opened(args, path, options, font, error);
}

bool load_font_bytes(const std::string &bytes, const std::string &name,
                     const convert_options &options, converted_font &font, std::string &error) {
  FT_Open_Args args{};
  args.flags = FT_OPEN_MEMORY;
  args.memory_base = reinterpret_cast<const FT_Byte *>(bytes.data());
  args.memory_size = FT_Long(bytes.size());
  return load_opened(args, name, options, font, error);
}

std::string header_text(const converted_font &font, const convert_options &options,
                        const std::string &path) {
  return from_line(font, options, path) +
         "#pragma once\n\n#include \"draw/font.h\"\n\nextern const font " + options.name + ";\n";
}

std::string source_text(const converted_font &font, const convert_options &options,
                        const std::string &path, const std::string &header_name) {
  std::string text = from_line(font, options, path);
  text += "// clang-format off\n#include \"" + header_name + "\"\n\nnamespace {\n\n";
  // The bitmaps, glyph by glyph: at least one byte, so that the array is never empty.
  text += "const std::uint8_t bitmaps[] = {\n";
  std::vector<std::uint32_t> offsets;
  std::uint32_t offset = 0;
  for (const converted_glyph &g : font.glyphs) {
    offsets.push_back(offset);
    if (g.bits.empty()) continue;
    text += "  // " + code_point_name(g.code_point) + "\n";
    const std::size_t stride = std::size_t(g.width + 7) / 8;
    for (std::size_t row = 0; row < std::size_t(g.height); ++row) {
      text += " ";
      for (std::size_t i = 0; i < stride; ++i)
        text += " 0x" + hex(g.bits[row * stride + i], 2) + ",";
      text += "\n";
    }
    offset += std::uint32_t(g.bits.size());
  }
  if (offset == 0) text += "  0x00,\n";
  text += "};\n\n";
  text += "// code point, offset, advance, width, height, left, top\n";
  text += "const glyph glyphs[] = {\n";
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const converted_glyph &g = font.glyphs[i];
    text += "  {0x" + hex(g.code_point, 4) + ", " + std::to_string(offsets[i]) + ", " +
            std::to_string(g.advance) + ", " + std::to_string(g.width) + ", " +
            std::to_string(g.height) + ", " + std::to_string(g.left) + ", " +
            std::to_string(g.top) + "},\n";
  }
  text += "};\n\n} // namespace\n\n";
  text += "// " + std::to_string(font.glyphs.size()) + " glyphs, " + std::to_string(offset) +
          " bitmap bytes.\n";
  text += "// glyphs, count, bitmaps, ascent, descent, line height, ink above, ink below\n";
  text += "extern const font " + options.name + " = {glyphs, " +
          std::to_string(font.glyphs.size()) + ", bitmaps, " + std::to_string(font.ascent) + ", " +
          std::to_string(font.descent) + ", " + std::to_string(font.line_height) + ", " +
          std::to_string(font.ink_above) + ", " + std::to_string(font.ink_below) + "};\n";
  return text;
}

bool write_outputs(const std::string &base, const std::string &header, const std::string &source,
                   std::string &error) {
  const std::string header_path = base + ".h", source_path = base + ".cpp";
  // Temporary names beside the outputs (the same file system, so rename is atomic), unique to
  // this process.
  const std::string suffix = ".tmp" + std::to_string(long(getpid()));
  const std::string header_temp = header_path + suffix, source_temp = source_path + suffix;
  const std::string header_kept = header_path + ".old" + suffix;
  if (!write_file(header_temp, header, header_path, error)) return false;
  if (!write_file(source_temp, source, source_path, error))
    return std::remove(header_temp.c_str()), false;
  const auto fail = [&](const std::string &path, int reason) {
    error = "cannot write " + path + ": " + std::strerror(reason);
    std::remove(header_temp.c_str()), std::remove(source_temp.c_str());
    return false;
  };
  // A folder where either file goes: found before anything is renamed.
  struct stat info {};
  if (stat(source_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return fail(source_path, EISDIR);
  if (stat(header_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return fail(header_path, EISDIR);
  // Two renames are not one: should the second fail all the same, the header that was there
  // before is put back. It is kept under another name meanwhile, as a second link where the
  // file system has them (so that base.h is never missing), else by renaming it.
  const bool had_header = lstat(header_path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  bool linked = false;
  if (had_header) {
    linked = link(header_path.c_str(), header_kept.c_str()) == 0;
    if (!linked && std::rename(header_path.c_str(), header_kept.c_str()) != 0)
      return fail(header_path, errno);
  }
  if (std::rename(header_temp.c_str(), header_path.c_str()) != 0) {
    const int reason = errno;
    if (linked)
      std::remove(header_kept.c_str());
    else if (had_header)
      std::rename(header_kept.c_str(), header_path.c_str());
    return fail(header_path, reason);
  }
  if (std::rename(source_temp.c_str(), source_path.c_str()) != 0) {
    const int reason = errno;
    if (had_header)
      std::rename(header_kept.c_str(), header_path.c_str());
    else
      std::remove(header_path.c_str());
    return fail(source_path, reason);
  }
  if (had_header) std::remove(header_kept.c_str());
  return true;
}
