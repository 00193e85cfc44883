// quorvane-snapshot: renders refreshes of the scene headless, the window's own refresh code
// path, and writes them as PNG or PBM files, or checks one against a golden PBM file.
#include "refresh.h"
#include "snapshot/frame.h"
#include "snapshot/frame_diff.h"
#include "snapshot/input_file.h"
#include "snapshot/output_file.h"
#include "snapshot/pbm.h"
#include "snapshot/quote.h"

#include <SFML/System/Err.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef QUORVANE_VERSION
// What --version prints when the build defines no version.
#define QUORVANE_VERSION "unknown"
#endif

namespace {

constexpr int MAX_FRAMES = 9999; // numbered out-0001 … out-9999

// The size is filled in by help_text, but the limits 8 and 9999 are written out here and in
// parse_options' messages. A change to MAX_SCALE or MAX_FRAMES has to be carried into both.
const char *const HELP = R"(Usage: quorvane-snapshot [--scale N] [--frames N] OUT.png|OUT.pbm
       quorvane-snapshot [--scale N] --compare GOLDEN.pbm [--update] [OUT.png|OUT.pbm]

Renders the scene's refresh, the same code the quorvane window runs, without a window or a
display, and writes it to OUT: white on black, the display's @SIZE@ pixels.

  OUT.png            PNG, 8-bit RGBA, lit pixels white, dark pixels black.
  OUT.pbm            binary PBM (P4). Its raster is the bit plane's own layout (row-major,
                     most significant bit leftmost) with every bit inverted, since in PBM
                     1 is black: a lit pixel is a 0 bit.
  --scale N          every display pixel as an N x N block, N from 1 to 8 (default 1).
  --frames N         N successive refreshes, N from 1 to 9999, into OUT-0001.png,
                     OUT-0002.png, ... beside OUT; a scene may keep state between refreshes.
  --compare GOLDEN   compares the refresh with GOLDEN.pbm (@SIZE@, as written above).
                     When they differ, prints the number of differing pixels and their
                     bounding box and writes GOLDEN.diff.png beside it: white where both are
                     lit, green where only this refresh is lit, magenta where only the golden
                     frame is lit, black where both are dark. A match removes an old diff.
  --update           with --compare: writes this refresh as the new GOLDEN.pbm instead.
  --help, --version  this text; the version.

Every file is written to a temporary name in its folder and renamed into place, so a failure
never leaves a partial file, and GOLDEN is only ever written by --update.

Exit status: 0 done (and the frames matched); 1 the frames differ, GOLDEN cannot be read or
is not a @SIZE@ P4 file, or a file cannot be written; 2 bad usage.
)";

// An empty golden means a plain rendering, an empty out means no picture of the refresh.
// parse_options makes sure that at least one of them is set, that update comes with golden, and
// that frames comes with out and without golden.
struct Options {
  int scale = 1;
  int frames = 0; // 0: one refresh into OUT itself
  std::string out, golden;
  bool update = false;
};

// HELP with the display's size, the build's, in place of each @SIZE@.
std::string help_text() {
  const std::string size = std::to_string(V_WIDTH) + " x " + std::to_string(V_HEIGHT);
  std::string text = HELP;
  // Each search starts again from the beginning; the loop ends because the replacement itself
  // holds no @SIZE@.
  for (std::size_t at; (at = text.find("@SIZE@")) != std::string::npos;) text.replace(at, 6, size);
  return text;
}

// Error lines: "quorvane-snapshot: ..." on stderr, then the exit status.
int report(int status, const std::string &message) {
  std::fprintf(stderr, "quorvane-snapshot: %s\n", message.c_str());
  return status;
}

// Status 2 is for bad usage; failures while rendering, reading or writing report 1.
int usage_error(const std::string &message) {
  return report(2, message + " (see --help)");
}

// A whole number from 1 to max, digits only.
bool parse_count(const std::string &text, int max, int &value) {
  // Nine digits at most keep n below 10^9, so neither the sum nor the conversion to int can
  // overflow. Leading zeros pass: "007" is 7.
  if (text.empty() || text.size() > 9) return false;
  long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  // Stored before the range check, so value is meaningful only when the result is true.
  value = int(n);
  return n >= 1 && n <= max;
}

// The extension as the name has it (".pbm", ".PNG"), "" for none.
std::string extension_of(const std::string &path) {
  const std::size_t dot = path.rfind('.'), slash = path.rfind('/');
  // The same rule as in frame_kind_of, but the letter case is kept, so that numbered can put back
  // the extension as the user typed it.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

// A file name as messages quote it.
std::string quoted(const std::string &path) {
  return "'" + printable(path) + "'";
}

// path with the extension replaced by suffix: "a/b.pbm" + ".diff.png" → "a/b.diff.png".
std::string with_suffix(const std::string &path, const std::string &suffix) {
  // A path without an extension loses nothing and simply gets the suffix appended.
  return path.substr(0, path.size() - extension_of(path).size()) + suffix;
}

// "out.png", frame 3 of 10 → "out-0003.png": fixed width, so the names sort in frame order.
std::string numbered(const std::string &path, int frame) {
  char number[16]; // room for any int, though frames stop at 9999
  std::snprintf(number, sizeof number, "-%04d", frame);
  // The old extension goes back on as part of the suffix: "-0003" + ".png" replaces ".png".
  return with_suffix(path, number + extension_of(path));
}

// Returns 0 with options filled in, or the exit status of a usage error already reported.
int parse_options(int argc, char **argv, Options &options, bool &done) {
  // The loop only collects options and file names; rules about how they combine are checked after
  // it, so the order of the arguments does not matter. A repeated option overwrites its earlier
  // value.
  std::vector<std::string> outs;
  bool only_files = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i], value;
    // Tested on the whole argument, before any "=" is split off: "--scale=2" is false here and
    // takes the branch below that splits it, leaving the next argument alone.
    const bool takes_value = arg == "--scale" || arg == "--frames" || arg == "--compare";
    const std::size_t equals = arg.find('=');
    if (!only_files && arg.rfind("--", 0) == 0 && equals != std::string::npos)
      value = arg.substr(equals + 1), arg = arg.substr(0, equals);
    else if (!only_files && takes_value) {
      // The next argument is taken as the value whatever it looks like: in "--compare --update"
      // the golden file is "--update", which the extension check below then refuses.
      if (i + 1 == argc) return usage_error(printable(arg) + " needs a value");
      value = argv[++i];
    }
    // A lone "-" counts as a file name, not an option; having no extension, it is refused later as
    // an output file.
    if (only_files || arg.empty() || arg[0] != '-' || arg == "-") {
      outs.push_back(argv[i]);
    } else if (arg == "--") {
      // From here on every argument is a file name, so an output file's name may begin with a
      // dash.
      only_files = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(help_text().c_str(), stdout);
      // The status 0 alone would let main go on to render; done tells it to stop. The checks after
      // the loop are skipped, so --help works without an output file.
      return done = true, 0;
    } else if (arg == "--version") {
      std::printf("quorvane-snapshot %s\n", QUORVANE_VERSION);
      return done = true, 0;
    } else if (arg == "--scale") {
      if (!parse_count(value, MAX_SCALE, options.scale))
        return usage_error("--scale " + quoted(value) + " is not a whole number from 1 to 8");
    } else if (arg == "--frames") {
      if (!parse_count(value, MAX_FRAMES, options.frames))
        return usage_error("--frames " + quoted(value) + " is not a whole number from 1 to 9999");
    } else if (arg == "--compare") {
      if (value.empty()) return usage_error("--compare needs a file");
      options.golden = value;
    } else if (arg == "--update" && equals == std::string::npos) {
      // "--update=x" fails this test and ends up as an unknown option, since --update has no
      // value.
      options.update = true;
    } else {
      return usage_error("unknown option " + quoted(argv[i]));
    }
  }
  if (outs.size() > 1) return usage_error("more than one output file: " + quoted(outs[1]));
  if (!outs.empty()) options.out = outs[0];
  if (options.out.empty() && options.golden.empty()) return usage_error("no output file given");
  if (!options.out.empty() && frame_kind_of(options.out) == frame_unknown)
    return usage_error(quoted(options.out) + " does not end in .png or .pbm");
  if (!options.golden.empty() && frame_kind_of(options.golden) != frame_pbm)
    return usage_error("the golden file " + quoted(options.golden) + " does not end in .pbm");
  if (options.update && options.golden.empty()) return usage_error("--update needs --compare");
  if (options.frames && !options.golden.empty())
    return usage_error("--frames and --compare do not go together");
  if (options.frames && options.out.empty()) return usage_error("--frames needs an output file");
  return 0;
}

// Writes the refresh now in the plane and in rgba to path, PNG or PBM by its extension.
bool write_frame(const std::string &path, const std::uint8_t *rgba, int scale, std::string &error) {
  // PBM is encoded from the bit plane and PNG from rgba. They show the same picture only while
  // nothing has drawn since refresh_frame filled both. Names of unknown kind never get here,
  // because parse_options refuses them, so whatever is not PBM is PNG.
  if (frame_kind_of(path) == frame_pbm)
    return write_file_atomically(path, encode_pbm(frame_from_plane(), scale), error);
  return write_png_atomically(path,
                              scale == 1 ? std::vector<std::uint8_t>(rgba, rgba + RGBA_SIZE)
                                         : scale_rgba(rgba, scale),
                              V_WIDTH * scale, V_HEIGHT * scale, error);
}

// Compares the plane as main's refresh left it, and returns the exit status. A golden file is
// written and read at scale 1; --scale enlarges just the diff picture.
int compare_with_golden(const Options &options) {
  const Frame now = frame_from_plane();
  std::string error;
  if (options.update) {
    if (!write_file_atomically(options.golden, encode_pbm(now, 1), error))
      return report(1, "cannot write " + quoted(options.golden) + ": " + error);
    std::printf("updated %s\n", printable(options.golden).c_str());
    return 0;
  }
  std::string bytes;
  Frame golden;
  std::uint64_t size = 0;
  // At most PBM_FILE_LIMIT + 1 bytes are read, enough to tell that a file is too long; size lets
  // decode_pbm say by how much.
  if (!read_input_file(options.golden, PBM_FILE_LIMIT, &bytes, &error, &size))
    return report(1, "cannot read " + quoted(options.golden) + ": " + error);
  if (!decode_pbm(bytes, golden, error, size))
    return report(1, quoted(options.golden) + ": " + error);

  const std::string diff_path = with_suffix(options.golden, ".diff.png");
  const FrameDifference d = compare_frames(now, golden);
  if (d.pixels == 0) {
    std::remove(diff_path.c_str()); // an old failure's picture no longer says anything
    return 0;
  }
  const std::vector<std::uint8_t> picture = diff_picture(now, golden);
  // A failure to write the picture does not hide the result: the difference is still reported with
  // status 1, and the reason is added to the same line.
  const bool drawn = write_png_atomically(
      diff_path, options.scale == 1 ? picture : scale_rgba(picture.data(), options.scale),
      V_WIDTH * options.scale, V_HEIGHT * options.scale, error);
  const std::string box = "x " + std::to_string(d.left) + "-" + std::to_string(d.right) + ", y " +
                          std::to_string(d.top) + "-" + std::to_string(d.bottom);
  return report(1, std::to_string(d.pixels) + " pixels differ from " + quoted(options.golden) +
                       ", within " + box + "; " +
                       (drawn ? "diff picture: " + printable(diff_path)
                              : "cannot write " + quoted(diff_path) + ": " + error));
}

} // namespace

int main(int argc, char **argv) {
  Options options;
  bool done = false;
  // Stops on a usage error (status 2) and after --help or --version (done, status 0).
  if (const int status = parse_options(argc, argv, options, done); status || done) return status;
  // With a null buffer the stream drops whatever SFML writes to it.
  sf::err().rdbuf(nullptr); // failures are reported here, in one line each

  std::vector<std::uint8_t> rgba(RGBA_SIZE);
  std::string error;
  // Without --frames the loop runs once. With --compare and no OUT, path is empty and nothing is
  // written here, but the refresh is still needed for the comparison.
  for (int frame = 1; frame <= (options.frames ? options.frames : 1); ++frame) {
    refresh_frame(rgba.data());
    const std::string path = options.frames ? numbered(options.out, frame) : options.out;
    if (!path.empty() && !write_frame(path, rgba.data(), options.scale, error))
      return report(1, "cannot write " + quoted(path) + ": " + error);
  }
  // The plane still holds the loop's refresh, and compare_with_golden reads it from there. OUT, if
  // given, has already been written, whether or not the frames match.
  return options.golden.empty() ? 0 : compare_with_golden(options);
}
