// The runners' options: one parser for the window, the headless run and the page's address.
#include "app/runtime.h"

#include "snapshot/quote.h"

#include <cstring>

const theme THEMES[THEME_COUNT] = {
    {"white-on-black", {255, 255, 255}, {0, 0, 0}}, {"paper", {26, 26, 26}, {236, 234, 226}},
    {"oled-blue", {110, 200, 255}, {0, 0, 0}},      {"lcd-green", {40, 56, 24}, {155, 188, 15}},
    {"black-on-white", {0, 0, 0}, {255, 255, 255}},
};

const theme *find_theme(const char *name) {
  for (const theme &t : THEMES)
    if (std::strcmp(t.name, name) == 0) return &t;
  return nullptr;
}

namespace {

const char *const HELP_TEXT = R"(Options:
  --scale N                 each panel pixel as N x N window pixels, 1 to 16 (default 2)
  --pixel-gap G             G pixels of the unlit colour between panel pixels, 0 to 4 (default 0)
  --theme NAME              white-on-black (default), paper, oled-blue, lcd-green, black-on-white
  --timing FULL,FAST,PARTIAL
                            the refreshes' times in ms, each 0 to 60000 (default 2000,1000,300)
  --headless                no window: an emulated clock, driven by the script
  --script FILE             with --headless: the script of inputs, frames and checks, at most
                            64 MiB ('-': standard input); its relative paths are from its folder
  --until MS                with --headless: end the run at MS (default: the script's end,
                            or 60000 without a script); an expect after it fails, not reached
  --out DIR                 with --headless: frames and diff pictures go into DIR (created if
                            missing), at the paths the script gives them; goldens are still
                            read from the script's folder
  --update                  with --headless: every expect writes its golden from the frame
                            instead of comparing, and prints a line for each that changed
  --junit FILE              with --headless: a JUnit XML report, a testcase for each expect
  --help                    this text

Keys in the window: arrows up/down/left/right, Enter or Space select, Escape or Backspace
back; the mouse wheel or Page Up / Page Down turn the encoder; F12 writes NAME-K.png.
Exit status: 0 done; 1 a frame differed from its golden file, an expect was not reached, a
file could not be written or read, or no display; 2 a bad option, a script that cannot be read
or has a bad line or no events at all.
)";

// A whole number from low to high, digits only.
bool parse_number(const char *text, std::int64_t low, std::int64_t high, std::int64_t *value) {
  // Without this an empty string would skip the loop and read as 0, which passes wherever low is
  // 0.
  if (!*text) return false;
  std::int64_t n = 0;
  for (const char *c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    // The limit is tested after each digit, so n cannot overflow however long the text is: with
    // high 16, "170" goes 1, 17 and is refused before the 0 is read. Leading zeros are accepted,
    // so "007" is 7.
    n = n * 10 + (*c - '0');
    if (n > high) return false;
  }
  // low has to wait for the whole number, as the first digits of a good value may be below it.
  if (n < low) return false;
  *value = n;
  return true;
}

// Returns false in every case, so that a caller can set the message and fail in one statement.
// name comes without its dashes.
bool bad_value(const char *name, const char *value, const char *wanted, std::string *error) {
  *error = "--" + printable(name) + " '" + printable(value) + "' is not " + wanted;
  return false;
}

// "FULL,FAST,PARTIAL": three whole numbers from 0 to 60 000.
bool parse_timing(const char *text, std::uint32_t timing[3]) {
  // Parsed into a local array and copied once all three are good, so a bad third time leaves the
  // caller's timing as it was.
  std::uint32_t parsed[3];
  const char *start = text;
  for (int k = 0; k < 3; ++k) {
    const char *comma = std::strchr(start, ',');
    // The first two parts must be followed by a comma and the third must not: "1,2" fails at k = 1
    // and "1,2,3,4" at k = 2. The empty part in "1,,3" is left for parse_number to refuse.
    if ((k < 2) != (comma != nullptr)) return false;
    const std::string part = comma ? std::string(start, comma) : std::string(start);
    std::int64_t value;
    if (!parse_number(part.c_str(), 0, 60000, &value)) return false;
    parsed[k] = std::uint32_t(value);
    if (comma) start = comma + 1;
  }
  for (int k = 0; k < 3; ++k) timing[k] = parsed[k];
  return true;
}

} // namespace

// Each field is assigned only after its value passes, so options is unchanged when this returns
// false. How options depend on one another is not checked here: parse_options does that once it
// has read them all.
bool set_option(const char *name, const char *value, app_options *options, std::string *error) {
  std::int64_t n;
  if (std::strcmp(name, "scale") == 0) {
    if (!parse_number(value, 1, 16, &n))
      return bad_value(name, value, "a whole number from 1 to 16", error);
    options->scale = int(n);
  } else if (std::strcmp(name, "pixel-gap") == 0 || std::strcmp(name, "gap") == 0) {
    // The short name gap works here but not as --gap, because the list in parse_options has only
    // pixel-gap.
    if (!parse_number(value, 0, 4, &n))
      return bad_value(name, value, "a whole number from 0 to 4", error);
    options->pixel_gap = int(n);
  } else if (std::strcmp(name, "theme") == 0) {
    const theme *look = find_theme(value);
    if (!look)
      return bad_value(name, value,
                       "a theme (white-on-black, paper, oled-blue, lcd-green, black-on-white)",
                       error);
    options->look = look;
  } else if (std::strcmp(name, "timing") == 0) {
    if (!parse_timing(value, options->timing_ms))
      return bad_value(name, value, "three times in ms from 0 to 60000, as FULL,FAST,PARTIAL",
                       error);
  } else if (std::strcmp(name, "until") == 0) {
    if (!parse_number(value, 0, UINT32_MAX, &n))
      return bad_value(name, value, "a time in ms from 0 to 4294967295", error);
    // 0 is a real end time, so a negative until_ms is what means that none was given.
    options->until_ms = n;
  } else if (std::strcmp(name, "script") == 0) {
    if (!*value) return bad_value(name, value, "a file", error);
    options->script = value;
  } else if (std::strcmp(name, "out") == 0) {
    if (!*value) return bad_value(name, value, "a folder", error);
    options->out = value;
  } else if (std::strcmp(name, "junit") == 0) {
    if (!*value) return bad_value(name, value, "a file", error);
    options->junit = value;
  } else {
    *error = "unknown option '--" + printable(name) + "'";
    return false;
  }
  return true;
}

// Reads from left to right, so a repeated option's later value wins, and stops at the first --help
// or bad argument. options then keeps whatever was set before the stop.
options_result parse_options(int argc, const char *const *argv, app_options *options,
                             std::string *message) {
  if (argc > 0) options->program = program_name(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      *message = HELP_TEXT;
      return options_help;
    }
    // These two match only in full, so --update=1 goes on to be refused as unknown.
    if (arg == "--headless" || arg == "--update") {
      (arg == "--headless" ? options->headless : options->update) = true;
      continue;
    }
    if (arg.compare(0, 2, "--") != 0 || arg.size() == 2) {
      *message = "unknown option '" + printable(arg) + "' (see --help)";
      return options_bad;
    }
    // --name VALUE or --name=VALUE.
    const std::size_t equals = arg.find('=');
    // Only the first '=' splits: --out=a=b gives the name out and the value a=b.
    const std::string name =
        arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    std::string value;
    // Tested before a value is looked for, so a misspelt last option is reported as unknown and
    // not as lacking a value. A new option with a value must be added both here and in set_option.
    const bool known = name == "scale" || name == "pixel-gap" || name == "theme" ||
                       name == "timing" || name == "until" || name == "script" || name == "out" ||
                       name == "junit";
    if (!known) {
      *message = "unknown option '" + printable(arg) + "' (see --help)";
      return options_bad;
    }
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else {
      if (i + 1 == argc) {
        *message = "--" + name + " needs a value (see --help)";
        return options_bad;
      }
      // The next argument is the value whatever it looks like: --out --headless names a folder
      // called --headless. The increment keeps the loop from reading it again as an option.
      value = argv[++i];
    }
    std::string error;
    if (!set_option(name.c_str(), value.c_str(), options, &error)) {
      *message = error + " (see --help)";
      return options_bad;
    }
  }
  // Waits until the loop is over because --headless may come after the options that need it. When
  // several are present, the first in this chain is named.
  if (!options->headless) {
    const char *needs = !options->script.empty()  ? "--script"
                        : options->until_ms >= 0  ? "--until"
                        : !options->out.empty()   ? "--out"
                        : options->update         ? "--update"
                        : !options->junit.empty() ? "--junit"
                                                  : nullptr;
    if (needs) {
      *message = std::string(needs) + " needs --headless (see --help)";
      return options_bad;
    }
  }
  return options_run;
}

std::string program_name(const char *argv0) {
  if (!argv0 || !*argv0) return "app";
  const char *slash = std::strrchr(argv0, '/');
  return printable(slash ? slash + 1 : argv0);
}
