// quorvane-font: converts a font file FreeType reads (BDF, PCF, gzip-compressed PCF, TrueType,
// OpenType) into a font of the toolkit (draw/font.h), as OUTPUT_BASE.h and OUTPUT_BASE.cpp.
//
// Exit status: 0 done; 2 bad usage (options, RANGES, IDENT); 1 bad input (the font file, its
// sizes, its glyphs) or an output that cannot be written. Every failure prints one line and
// leaves no output file behind, and files that were there before as they were: both files are
// written under temporary names and renamed into place only when both are complete. A glyph
// without pixels (a BDF glyph with a BBX and no BITMAP section) is blank: only its advance.
#include "font_converter/convert.h"
#include "font_converter/ranges.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char *const USAGE = "usage: quorvane-font [--size PX] [--range RANGES] [--name IDENT] "
                          "FONT_FILE OUTPUT_BASE";

void print_help() {
  std::printf("%s\n\n", USAGE);
  std::printf(
      "Writes OUTPUT_BASE.h (extern const font IDENT;) and OUTPUT_BASE.cpp (its data).\n"
      "  --size PX       the strike of a bitmap font, or the pixel size a scalable font is\n"
      "                  rendered at (1-bit); a bitmap font with one strike needs none\n"
      "  --range RANGES  code points and FIRST-LAST ranges, comma-separated, hex with 0x or\n"
      "                  U+, or decimal; or all (default: %s)\n"
      "  --name IDENT    the font's C++ name (default: OUTPUT_BASE's file name)\n",
      BUNDLED_RANGES);
}

// One line on standard error and the status: 2 for usage, 1 for input.
int fail(int status, const std::string &message) {
  std::fprintf(stderr, "quorvane-font: %s\n", message.c_str());
  return status;
}

bool parse_size(const std::string &text, int &size) {
  if (text.empty() || text.size() > 4) return false;
  size = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    size = size * 10 + (c - '0');
  }
  return size >= 1 && size <= 1000;
}

} // namespace

int main(int argc, char **argv) {
  convert_options options;
  std::string range_text = BUNDLED_RANGES, name;
  bool have_name = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return print_help(), 0;
    if (arg == "--size" || arg == "--range" || arg == "--name") {
      if (i + 1 == argc) return fail(2, arg + " needs a value; " + USAGE);
      const std::string value = argv[++i];
      if (arg == "--size") {
        if (!parse_size(value, options.size))
          return fail(2, "--size '" + value + "' is not a pixel size from 1 to 1000");
      } else if (arg == "--range") {
        range_text = value;
      } else {
        name = value, have_name = true;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return fail(2, "unknown option '" + arg + "'; " + USAGE);
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2)
    return fail(2, std::string(positional.size() < 2 ? "too few" : "too many") + " arguments; " +
                       USAGE);
  const std::string &font_file = positional[0], &output_base = positional[1];

  std::string error;
  if (!parse_ranges(range_text, options.ranges, error)) return fail(2, "--range: " + error);
  if (!have_name) {
    const std::size_t slash = output_base.rfind('/');
    name = slash == std::string::npos ? output_base : output_base.substr(slash + 1);
  }
  if (!is_identifier(name, error)) return fail(2, error);
  options.name = name;

  converted_font font;
  if (!load_font(font_file, options, font, error)) return fail(1, error);

  // The header includes the data file's neighbour by its file name.
  const std::size_t slash = output_base.rfind('/');
  const std::string header_name =
      (slash == std::string::npos ? output_base : output_base.substr(slash + 1)) + ".h";
  const std::string header = header_text(font, options, font_file);
  const std::string source = source_text(font, options, font_file, header_name);
  if (!write_outputs(output_base, header, source, error)) return fail(1, error);
  return 0;
}
