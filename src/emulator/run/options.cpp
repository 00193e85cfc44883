// The runners' options: one parser for the window, the headless run and the page's address.
#include "emulator/run/runtime.h"

#include "emulator/board/board.h"
#include "emulator/board/panels.h"
#include "snapshot/frame.h"
#include "snapshot/quote.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

// find_theme returns pointers into this table, and they stay valid for the whole run. The first
// entry also serves as the plain default: apply_option goes back to THEMES itself when a
// controller that is no OLED is chosen without a theme, so another entry put first would change
// that look. Names must differ, since the search stops at the first match, and HELP_TEXT repeats
// them by hand.
const theme THEMES[THEME_COUNT] = {
    {"white-on-black", {255, 255, 255}, {0, 0, 0}, {}, 0, {240, 48, 40}},
    // Red as a printed red on the paper.
    {"paper", {26, 26, 26}, {236, 234, 226}, {}, 0, {178, 34, 40}},
    {"oled-blue", {110, 200, 255}, {0, 0, 0}, {}, 0, {255, 80, 72}},
    {"lcd-green", {40, 56, 24}, {155, 188, 15}, {}, 0, {140, 40, 16}},
    {"black-on-white", {0, 0, 0}, {255, 255, 255}, {}, 0, {220, 0, 0}},
    {"oled-white", {236, 242, 248}, {0, 0, 0}, {}, 0, {255, 72, 64}},
    // The two-colour modules: the top 16 rows yellow, the rest blue.
    {"oled-yellow-blue", {110, 200, 255}, {0, 0, 0}, {255, 214, 60}, 16, {255, 80, 72}},
};

// Joins the names in table order with a comma and a space between them, as "white-on-black, paper,
// oled-blue" and so on. The empty test keeps a separator from coming before the first one.
std::string theme_names() {
  std::string names;
  for (const theme &t : THEMES) names += (names.empty() ? "" : ", ") + std::string(t.name);
  return names;
}

// The match is exact and heeds case: "paper" is found, "Paper" gives null. Null is an ordinary
// answer that callers test, to report a bad --theme or to leave a module's look alone.
const theme *find_theme(const char *name) {
  for (const theme &t : THEMES)
    if (std::strcmp(t.name, name) == 0) return &t;
  return nullptr;
}

namespace {

// Kept by hand beside the parser: the ranges, defaults and lists of names here are not taken from
// the checks in apply_option or from the tables, so a change to either has to be made in both
// places.
const char *const HELP_TEXT = R"(Options:
  --scale N                 each panel pixel as N x N window pixels, 1 to 16 (default 2)
  --pixel-gap G             G pixels of the unlit colour between panel pixels, 0 to 4 (default 0)
  --theme NAME              white-on-black (default), paper, oled-blue, lcd-green,
                            black-on-white, oled-white, oled-yellow-blue
  --timing FULL,FAST,PARTIAL
                            the refreshes' times in ms, each 0 to 60000 (default 2000,1000,300)
  --controller NAME         the panel's controller, emulated byte by byte: ssd1680, ssd1681,
                            ssd1683, uc8176, ssd1306, sh1106 (OLED: the theme oled-blue unless
                            --theme says); the refreshes go through our driver for it
                            (default: none, the plane is shown)
  --panel-turns T           with --controller: the glass is the display turned T quarter
                            turns clockwise, 0 to 3 (default 0)
  --bus-trace FILE          with --controller: every bus operation, one a line, into FILE
  --i2c-address A           with an OLED --controller (ssd1306, sh1106): the module's I2C
                            address, 0x3C (default) or 0x3D
  --oled-vcc SUPPLY         with an OLED --controller: pump (default: the module's charge pump
                            or DC-DC converter makes the panel's supply) or external
  --panel NAME              a module of the catalogue by its product code or an alias, in
                            any case (GDEY042T81, 4.2in-ssd1683, ssd1306-128x64): its
                            controller, turns, times, I2C address and looks (unless --theme);
                            an option after it overrides its value. Its size must be the
                            build's. Without a controller: epaper (default: flashes and
                            ghosts) or instant (every refresh at once, no flash, no ghosts)
  --panel-colours SET       the glass on the controller: bw (default: black and white), bwr
                            (black/white/red) or grey4 (four greys); a module sets its own
  --list-panels             the catalogue: name, kind, size, chip, colours, looks, times
  --pins NAME=PIN,...       the Arduino core's wiring: cs (5), dc (17), rst (16), busy (4),
                            up (32), down (33), left (25), right (26), select (27), back (14),
                            enc-a (34), enc-b (35); pins 0 to 255, each wired once
  --headless                no window: an emulated clock, driven by the script
  --script FILE             with --headless: the script of inputs, frames and checks, at most
                            64 MiB ('-': standard input); its relative paths are from its folder
  --until TIME              with --headless: end the run at TIME, in ms or with a unit: ms, s,
                            min, h, d (7d: a week; default: the script's end, or 60000 ms
                            without a script); an expect after it fails, not reached
  --panel-power MODE        while the board sleeps (board_deep_sleep_ms): kept (default: the
                            controller stays as it was) or cut (the module power-gated: it
                            wakes in its power-on state)
  --nvs FILE                the Arduino core's Preferences kept in FILE across runs (default:
                            in memory for the run)
  --board NAME              the board the energy account takes: esp32 (default), nrf52, rp2040
  --board-current KEY=VALUE,...
                            the board's figures over its preset's: active, bus, wait, sleep,
                            transmit, listen (currents: 40mA, 850uA, 10nA; a power: 26.4mW;
                            a range: 40-80mA), connect (the radio's time to connect: 1500ms)
  --panel-current KEY=VALUE,...
                            the panel's figures over its module's: refresh (or full, fast,
                            partial), idle, sleep1, sleep2, cut; an OLED's off, dark, lit
  --energy FILE.csv         the energy account, a line at each change of a part's state
  --battery CAPACITY        the closing line's life at the run's rate on a battery (2000mAh)
  --out DIR                 with --headless: frames and diff pictures go into DIR (created if
                            missing), at the paths the script gives them; goldens are still
                            read from the script's folder
  --update                  with --headless and --script: every expect writes its golden (the
                            frame, or the Serial output) instead of comparing, its folders made,
                            and prints a line for each that changed
  --junit FILE              with --headless: a JUnit XML report, a testcase for each expect
  --record FILE.png         an animated PNG of what the panel shows, the whole run
  --help                    this text

Keys in the window: arrows up/down/left/right, Enter or Space select, Escape or Backspace
back; the mouse wheel or Page Up / Page Down turn the encoder; F12 writes NAME-K.png; F11
starts a recording and ends it, NAME-K.png.
Exit status: 0 done; 1 a frame differed from its golden file, an expect was not reached, a
file could not be written or read, a fault (a controller's, or bytes that reached nobody;
headless), or no display; 2 a bad option (--update without --script too), a script that cannot
be read or has a bad line or no events at all.
)";

// A whole number from low to high, digits only.
bool parse_number(const char *text, std::int64_t low, std::int64_t high, std::int64_t *value) {
  // An empty text would pass the digit loop untouched and read as 0, so it is refused first.
  if (!*text) return false;
  std::int64_t n = 0;
  for (const char *c = text; *c; ++c) {
    // Signs, spaces and decimal points fail here too, so "-1", " 5" and "2.0" are all refused.
    if (*c < '0' || *c > '9') return false;
    n = n * 10 + (*c - '0');
    // Testing at each digit, not only at the end, keeps n from overflowing on a long text: with
    // high 16, "99999999" stops at the second digit, when n is 99.
    if (n > high) return false;
  }
  // The lower bound can only be judged once all digits are in, as "16" passes through 1 on its
  // way. The caller's value is written after this test, so a refusal leaves it as it was.
  if (n < low) return false;
  *value = n;
  return true;
}

// What was wrong with an option's value: what it should be and, where there are a few, the
// choices. An option with neither is not an option at all. The command line and the page's
// address word it each in their own way (set_option, set_page_option).
struct option_error {
  // Both pointers are borrowed, not copied: whatever they point to must outlive the error. The
  // callers pass literals or function-local statics for that reason.
  const char *wanted = nullptr;
  const char *choices = nullptr;
  // When this is set it wins over wanted in both set_option and set_page_option. With both unset
  // the option counts as unknown, so a refusal of a bad value must fill one of them.
  std::string detail; // instead of wanted: what is wrong, in words of its own
  std::string hint;   // after it all: "did you mean paper?"
};

// Returns false whatever it is given, so that a branch of apply_option can record the error and
// leave in one statement. The option's name and value are put into the message later, by the
// function that words it.
bool bad_value(const char *, const char *, const char *wanted, option_error *error,
               const char *choices = nullptr) {
  error->wanted = wanted;
  error->choices = choices;
  return false;
}

// The names nearest to a misspelt value, as the hint of its error.
std::string hint_for(const char *value, const std::vector<std::string> &names) {
  // The result is empty when no name is near enough to suggest, and the message then ends without
  // a hint.
  return did_you_mean(nearest_names(value, names));
}

std::vector<std::string> theme_list() {
  std::vector<std::string> names;
  for (const theme &t : THEMES) names.push_back(t.name);
  return names;
}

// The candidates for a misspelt --controller. They come from the same table as the list of choices
// in the message, so a controller added to CONTROLLERS appears in both.
std::vector<std::string> controller_list() {
  std::vector<std::string> names;
  for (int k = 0; k < CONTROLLER_COUNT; ++k) names.push_back(CONTROLLERS[k]->name);
  return names;
}

// --panel NAME: the module's values over the options so far (the looks unless --theme was
// given); false with error set when there is no such module or it cannot run in this build.
bool apply_panel(const char *value, app_options *options, option_error *error) {
  // The search comes before anything is stored. An unknown module or one this build refuses
  // returns with the options untouched, so a module is applied whole or not at all.
  const panel_preset *p = find_panel(value);
  if (!p) {
    error->detail =
        "not a panel of the catalogue, epaper or instant (--list-panels shows the catalogue)";
    error->hint = hint_for(value, panel_names());
    return false;
  }
  const std::string refusal = panel_refusal(*p, "program");
  if (!refusal.empty()) return error->detail = refusal, false;
  // Remembering the module has an effect on later options too: a --controller after it changes the
  // chip but no longer picks a theme, because the module's looks are in force.
  options->preset = p;
  options->controller = find_controller(p->chip);
  // The mask keeps the turns within 0 to 3, the range --panel-turns accepts; 5 would become 1.
  options->panel_turns = p->turns & 3;
  for (int k = 0; k < 3; ++k) options->timing_ms[k] = p->timing_ms[k];
  // A module with address 0 leaves the address as it stands. Storing the 0 would make
  // parse_options complain of --i2c-address for a module without an OLED controller, as it takes
  // any value but 0x3C as given.
  if (p->i2c_address) options->i2c_address = p->i2c_address;
  // Undoes an earlier --panel instant, for instance one built into the program. Left set, it would
  // clash with the module's controller in the last check of parse_options.
  options->panel_instant = false;
  options->panel_colours = std::strcmp(p->colours, "bwr") == 0     ? colours_bwr
                           : std::strcmp(p->colours, "grey4") == 0 ? colours_grey4
                                                                   : colours_bw;
  // Makes the order of --theme and --panel unimportant: a theme given before is kept here, and one
  // given after simply replaces the module's looks. A look that is not in THEMES leaves the
  // current one.
  if (!options->theme_given) {
    const theme *look = find_theme(p->looks);
    if (look) options->look = look;
  }
  return true;
}

// A time: whole ms, or a whole number with a unit (ms, s, min, h, d), at most 4294967295 ms.
bool parse_duration(const char *text, std::int64_t *ms) {
  // The suffix is compared whole and in lower case, so "min" is never taken for "ms" and "5S" is
  // refused.
  static const struct {
    const char *unit;
    std::int64_t ms;
  } UNITS[] = {{"ms", 1}, {"s", 1000}, {"min", 60000}, {"h", 3600000}, {"d", 86400000}};
  const char *end = text;
  while (*end >= '0' && *end <= '9') ++end;
  // 0 stands for a unit not recognised, and stays so unless a suffix matches below. A text without
  // any suffix is in ms already and starts at 1.
  std::int64_t scale = *end ? 0 : 1;
  for (const auto &u : UNITS)
    if (*end && std::strcmp(end, u.unit) == 0) scale = u.ms;
  // No digits at all ("s") is refused, and so are more than ten, since 4294967295 has ten. Leading
  // zeros count towards the ten.
  if (scale == 0 || end == text || end - text > 10) return false;
  std::int64_t n;
  // The product is worked out in 64 bits: n is below 2^32 and the largest scale is 86400000, so it
  // cannot overflow before the comparison. "7d" gives 604800000 and passes; "50d" gives
  // 4320000000, above 4294967295, and is refused.
  if (!parse_number(std::string(text, end).c_str(), 0, UINT32_MAX, &n) || n * scale > UINT32_MAX)
    return false;
  *ms = n * scale;
  return true;
}

// "FULL,FAST,PARTIAL": three whole numbers from 0 to 60 000.
bool parse_timing(const char *text, std::uint32_t timing[3]) {
  // The three times are gathered here and copied out only when all are good, so "100,200,x" does
  // not leave two of the option's times changed.
  std::uint32_t parsed[3];
  const char *start = text;
  for (int k = 0; k < 3; ++k) {
    const char *comma = std::strchr(start, ',');
    // A comma must follow the first two numbers and must not follow the third. "2000,1000" fails
    // at k = 1, where the comma is missing, and "1,2,3,4" fails at k = 2, where there is one too
    // many.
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

// "NAME=PIN,…" over the default wiring: each name one of WIRE_NAMES, given once, each pin
// 0 … MAX_PIN, and no pin wired twice in the result.
bool parse_pins(const char *text, int pins[WIRE_COUNT], std::string *why) {
  // Each --pins starts from the default wiring, not from the pins set so far. A second one
  // therefore replaces the first as a whole: after "cs=1" and then "dc=2", cs is back at its
  // default.
  const app_options defaults;
  int wired[WIRE_COUNT];
  bool given[WIRE_COUNT] = {};
  for (int w = 0; w < WIRE_COUNT; ++w) wired[w] = defaults.pins[w];
  const std::string all = text;
  if (all.empty()) return *why = "empty", false;
  // The bound includes the end of the text, so that a trailing comma is noticed: in "cs=5," the
  // next start equals the size, the item is empty, and it is refused as not NAME=PIN. Without the
  // trailing comma start passes the size and the loop ends.
  for (std::size_t start = 0; start <= all.size();) {
    std::size_t comma = all.find(',', start);
    if (comma == std::string::npos) comma = all.size();
    const std::string item = all.substr(start, comma - start);
    start = comma + 1;
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos)
      return *why = "'" + printable(item) + "' is not NAME=PIN", false;
    const std::string name = item.substr(0, equals);
    int w = 0;
    while (w < WIRE_COUNT && name != WIRE_NAMES[w]) ++w;
    if (w == WIRE_COUNT) return *why = "'" + printable(name) + "' is not a wire", false;
    // Tracked apart from the pin numbers, as a repeated name is an error even when both give the
    // same pin.
    if (given[w]) return *why = name + " is given twice", false;
    std::int64_t pin;
    if (!parse_number(item.c_str() + equals + 1, 0, MAX_PIN, &pin))
      return *why = "'" + printable(item.substr(equals + 1)) + "' is not a pin from 0 to 255",
             false;
    given[w] = true, wired[w] = int(pin);
  }
  // Compared over the finished wiring, defaults included, and only after every item is read.
  // "cs=17" alone is refused because dc has 17 by default, while "cs=17,dc=5" swaps the two and
  // passes.
  for (int a = 0; a < WIRE_COUNT; ++a)
    for (int b = a + 1; b < WIRE_COUNT; ++b)
      if (wired[a] == wired[b])
        return *why = std::string("pin ") + std::to_string(wired[a]) + " is wired to both " +
                      WIRE_NAMES[a] + " and " + WIRE_NAMES[b],
               false;
  // Only a wiring that passed every test reaches the options.
  for (int w = 0; w < WIRE_COUNT; ++w) pins[w] = wired[w];
  return true;
}

// Sets one option by its name without dashes; false with error set when the value is bad or
// there is no such option.
bool apply_option(const char *name, const char *value, app_options *options, option_error *error) {
  std::int64_t n;
  if (std::strcmp(name, "scale") == 0) {
    if (!parse_number(value, 1, 16, &n))
      return bad_value(name, value, "a whole number from 1 to 16", error);
    // The cast loses nothing, since parse_number has already held n to 16 at most. The same holds
    // for the gap and the turns below.
    options->scale = int(n);
  } else if (std::strcmp(name, "pixel-gap") == 0 || std::strcmp(name, "gap") == 0) {
    if (!parse_number(value, 0, 4, &n))
      return bad_value(name, value, "a whole number from 0 to 4", error);
    options->pixel_gap = int(n);
  } else if (std::strcmp(name, "theme") == 0) {
    const theme *look = find_theme(value);
    if (!look) {
      // Static because the error keeps only the character pointer, which is read after this
      // function has returned.
      static const std::string names = theme_names();
      error->hint = hint_for(value, theme_list());
      return bad_value(name, value, "a theme", error, names.c_str());
    }
    options->look = look;
    // From here on neither a module nor a controller may change the look, whichever order the
    // options come in.
    options->theme_given = true;
  } else if (std::strcmp(name, "timing") == 0) {
    if (!parse_timing(value, options->timing_ms))
      return bad_value(name, value, "three times in ms from 0 to 60000, as FULL,FAST,PARTIAL",
                       error);
  } else if (std::strcmp(name, "controller") == 0) {
    // Looked up before anything is set, so a misspelt name keeps the controller and the look
    // chosen earlier.
    const controller_model *c = find_controller(value);
    if (!c) {
      // The choices' text must outlive the error, which keeps only its pointer.
      static const std::string names = [] {
        std::string list;
        for (int k = 0; k < CONTROLLER_COUNT; ++k)
          list += std::string(k ? ", " : "") + CONTROLLERS[k]->name;
        return list;
      }();
      error->hint = hint_for(value, controller_list());
      return bad_value(name, value, "a controller", error, names.c_str());
    }
    // The look is then chosen afresh for each controller, in both directions: ssd1306 followed by
    // ssd1680 ends with the first theme again, not with oled-blue.
    options->controller = c;
    // An OLED module looks like one unless a theme was asked for (or a module's looks).
    if (!options->theme_given && !options->preset)
      options->look = oled_controller(c) ? find_theme("oled-blue") : THEMES;
  } else if (std::strcmp(name, "panel-turns") == 0) {
    if (!parse_number(value, 0, 3, &n))
      return bad_value(name, value, "a whole number from 0 to 3", error);
    options->panel_turns = int(n);
  } else if (std::strcmp(name, "bus-trace") == 0) {
    // An empty value is refused because an empty string is how the options say that no file was
    // given; accepted, it would be silently ignored. The script, the output folder and the report
    // follow the same rule.
    if (!*value) return bad_value(name, value, "a file", error);
    options->bus_trace = value;
  } else if (std::strcmp(name, "i2c-address") == 0) {
    if (std::strcmp(value, "0x3C") == 0 || std::strcmp(value, "0x3c") == 0)
      options->i2c_address = 0x3C;
    else if (std::strcmp(value, "0x3D") == 0 || std::strcmp(value, "0x3d") == 0)
      options->i2c_address = 0x3D;
    else
      return bad_value(name, value, "an OLED module's address, 0x3C or 0x3D", error);
  } else if (std::strcmp(name, "oled-vcc") == 0) {
    if (std::strcmp(value, "external") != 0 && std::strcmp(value, "pump") != 0)
      return bad_value(name, value, "pump or external", error);
    options->oled_vcc_external = std::strcmp(value, "external") == 0;
  } else if (std::strcmp(name, "panel") == 0) {
    // Just these two words mean a panel without a module; any other value is looked up in the
    // catalogue, whose errors and hint apply_panel sets itself.
    if (std::strcmp(value, "instant") != 0 && std::strcmp(value, "epaper") != 0)
      return apply_panel(value, options, error);
    options->panel_instant = std::strcmp(value, "instant") == 0;
  } else if (std::strcmp(name, "panel-colours") == 0) {
    if (std::strcmp(value, "bw") == 0)
      options->panel_colours = colours_bw;
    else if (std::strcmp(value, "bwr") == 0)
      options->panel_colours = colours_bwr;
    else if (std::strcmp(value, "grey4") == 0)
      options->panel_colours = colours_grey4;
    else
      return bad_value(name, value, "a panel's colours", error, "bw, bwr, grey4");
  } else if (std::strcmp(name, "until") == 0) {
    if (!parse_duration(value, &n))
      return bad_value(name, value,
                       "a time from 0 to 4294967295 ms, in ms or with a unit (ms, s, min, h, d)",
                       error);
    // 0 is a real end time. parse_options takes until_ms as given when it is 0 or more, so a
    // negative value has to go on meaning that no end was set.
    options->until_ms = n;
  } else if (std::strcmp(name, "panel-power") == 0) {
    if (std::strcmp(value, "kept") != 0 && std::strcmp(value, "cut") != 0)
      return bad_value(name, value, "kept or cut", error);
    options->panel_power_cut = std::strcmp(value, "cut") == 0;
  } else if (std::strcmp(name, "nvs") == 0) {
    if (!*value) return bad_value(name, value, "a file", error);
    options->nvs = value;
  } else if (std::strcmp(name, "board") == 0) {
    // The board is kept as a pointer to the preset found, and the figures of --board-current are
    // stored apart in energy_given, so the two options do not overwrite each other.
    const board_preset *b = find_board(value);
    if (!b) {
      static const std::string names = board_names();
      return bad_value(name, value, "a board", error, names.c_str());
    }
    options->board = b;
  } else if (std::strcmp(name, "board-current") == 0 || std::strcmp(name, "panel-current") == 0) {
    // Two options share this branch, and the first letter tells them apart: "board-current" begins
    // with b, "panel-current" does not. The parser of the figures words its own error through
    // detail.
    if (!energy_parse_figures(name[0] == 'b' ? "board" : "panel", value, &options->energy_given,
                              &error->detail))
      return false;
  } else if (std::strcmp(name, "energy") == 0) {
    if (!*value) return bad_value(name, value, "a file", error);
    options->energy_csv = value;
  } else if (std::strcmp(name, "battery") == 0) {
    energy_charge q;
    // A capacity of nothing, such as "0mAh", is well formed but still refused; both parts of the
    // charge have to be zero for that.
    if (!energy_parse_charge(value, &q) || (q.pc == 0 && q.fc == 0))
      return bad_value(name, value, "a capacity (2000mAh, 1.2Ah)", error);
    options->battery = q, options->battery_given = true;
  } else if (std::strcmp(name, "record") == 0) {
    // The same rule as a frame's name: .png in any case.
    if (frame_kind_of(value) != frame_png)
      return bad_value(name, value, "a file ending in .png (an animated PNG)", error);
    options->record = value;
  } else if (std::strcmp(name, "pins") == 0) {
    if (!parse_pins(value, options->pins, &error->detail)) {
      // The list of wires is added to every kind of failure, after the reason parse_pins gave, and
      // has to follow WIRE_NAMES by hand.
      error->detail +=
          " (wires: cs, dc, rst, busy, up, down, left, right, select, back, enc-a, enc-b)";
      return false;
    }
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
    // The error is left blank on purpose: with neither wanted nor detail set, the callers word the
    // failure as an unknown option.
    return false; // no such option
  }
  return true;
}

// The energy account's options.
const char *const ENERGY_OPTIONS[] = {"board", "board-current", "panel-current", "energy",
                                      "battery"};
// parse_options uses this to accept the names and uses the same list for its suggestions, so an
// energy option added to the list is known to both, though it still needs its branch in
// apply_option.
bool energy_option(const std::string &name) {
  for (const char *option : ENERGY_OPTIONS)
    if (name == option) return true;
  return false;
}

} // namespace

// The position is the wire's index in the pins array: parse_pins finds a name here and stores its
// pin at the same place. Reordering these without the defaults of app_options would connect names
// to the wrong pins.
const char *const WIRE_NAMES[WIRE_COUNT] = {"cs",   "dc",    "rst",    "busy", "up",    "down",
                                            "left", "right", "select", "back", "enc-a", "enc-b"};

// Words a refusal by what apply_option filled in: its own detail first, then an unknown option,
// then the value wanted. "--scale 20" gives "--scale '20' is not a whole number from 1 to 16". A
// nearest name, if any, ends the line.
bool set_option(const char *name, const char *value, app_options *options, std::string *error) {
  option_error bad;
  if (apply_option(name, value, options, &bad)) return true;
  if (!bad.detail.empty()) {
    *error = "--" + printable(name) + " '" + printable(value) + "': " + bad.detail;
  } else if (!bad.wanted) {
    *error = "unknown option '--" + printable(name) + "'";
  } else {
    *error = "--" + printable(name) + " '" + printable(value) + "' is not " + bad.wanted;
    if (bad.choices) *error += std::string(" (") + bad.choices + ")";
  }
  if (!bad.hint.empty()) *error += ": " + bad.hint;
  return false;
}

// Lets through only the names listed here and hands those to the same apply_option, so ranges and
// meanings match the command line's. It sets one parameter at a time and does not make the checks
// between options that parse_options ends with.
bool set_page_option(const char *name, const char *value, app_options *options,
                     std::string *error) {
  // The page's own parameters: the looks and the refreshes' times (and a scripted run's end);
  // the files a desktop run writes are none of the page's.
  static const char *const PAGE_PARAMETERS[] = {
      "scale",    "gap",    "pixel-gap",  "theme",       "timing",
      "until",    "script", "controller", "panel-turns", "i2c-address",
      "oled-vcc", "panel",  "pins",       "panel-power", "panel-colours"};
  // And the energy account's figures.
  static const char *const ENERGY_PARAMETERS[] = {"board", "board-current", "panel-current"};
  bool known = false;
  for (const char *parameter : PAGE_PARAMETERS) known = known || std::strcmp(name, parameter) == 0;
  for (const char *parameter : ENERGY_PARAMETERS)
    known = known || std::strcmp(name, parameter) == 0;
  // Stays blank when the name is not one of the page's, as apply_option is then not called. "nvs",
  // which the command line knows, is thus reported here as not an option.
  option_error bad;
  if (known && apply_option(name, value, options, &bad)) return true;
  *error = printable(name) + "=" + printable(value) + ": ";
  if (!bad.detail.empty()) {
    *error += bad.detail;
  } else if (!bad.wanted) {
    *error += "not ";
    *error += "an option";
  } else {
    *error += "not " + std::string(bad.wanted);
    if (bad.choices) *error += std::string("; one of ") + bad.choices;
  }
  if (!bad.hint.empty()) *error += "; " + bad.hint;
  // The page's own words: it was built at its size, as a program is.
  for (std::size_t at = 0; (at = error->find("this program", at)) != std::string::npos;)
    error->replace(at, 12, "this page");
  return false;
}

// Applies the arguments from left to right, so a later one overrides an earlier one; the built-in
// options, put first, depend on this. Rules between options are checked only after the loop, when
// their order no longer matters. A refusal partway leaves the options before it already set.
options_result parse_options(int argc, const char *const *argv, app_options *options,
                             std::string *message) {
  if (argc > 0) options->program = program_name(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Returns at once, so nothing after --help is looked at, but a bad option before it has
    // already been reported.
    if (arg == "--help" || arg == "-h") {
      *message = HELP_TEXT;
      return options_help;
    }
    if (arg == "--list-panels") {
      *message = panel_table();
      return options_print;
    }
    // The two switches take no value and are set here directly; they never reach set_option.
    if (arg == "--headless" || arg == "--update") {
      (arg == "--headless" ? options->headless : options->update) = true;
      continue;
    }
    // Refuses bare words, single-dash options other than -h, and "--" by itself, which would
    // otherwise give an empty name.
    if (arg.compare(0, 2, "--") != 0 || arg.size() == 2) {
      *message = "unknown option '" + printable(arg) + "' (see --help)";
      return options_bad;
    }
    // --name VALUE or --name=VALUE.
    const std::size_t equals = arg.find('=');
    // Only the first equals sign divides name from value, so "--pins=cs=5" gives the name "pins"
    // and the value "cs=5". The length leaves out the two dashes: in "--scale=3" the sign is at 7
    // and the name is 5 long.
    const std::string name =
        arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    std::string value;
    // Settled before a value is fetched, so a misspelt option at the end of the line is called
    // unknown and not short of a value. A new option needs its name here, in the suggestions below
    // and in apply_option.
    const bool known = name == "scale" || name == "pixel-gap" || name == "theme" ||
                       name == "timing" || name == "until" || name == "script" || name == "out" ||
                       name == "junit" || name == "controller" || name == "panel-turns" ||
                       name == "bus-trace" || name == "i2c-address" || name == "oled-vcc" ||
                       name == "panel" || name == "record" || name == "pins" ||
                       name == "panel-power" || name == "nvs" || energy_option(name) ||
                       name == "panel-colours";
    // Comes before the test for unknown names because these four are not in that list:
    // "--headless=1" would otherwise be called unknown.
    if (equals != std::string::npos &&
        (name == "headless" || name == "update" || name == "list-panels" || name == "help")) {
      *message = "--" + name + " takes no value (see --help)";
      return options_bad;
    }
    if (!known) {
      std::vector<std::string> all = {
          "scale",       "pixel-gap", "theme",       "timing",      "until",        "script",
          "out",         "junit",     "controller",  "panel-turns", "bus-trace",    "i2c-address",
          "oled-vcc",    "panel",     "record",      "pins",        "headless",     "update",
          "list-panels", "help",      "panel-power", "nvs",         "panel-colours"};
      all.insert(all.end(), std::begin(ENERGY_OPTIONS), std::end(ENERGY_OPTIONS));
      const std::string hint = did_you_mean(nearest_names(name, all), "--");
      *message = "unknown option '" + printable(arg) + "'" +
                 (hint.empty() ? std::string() : ": " + hint) + " (see --help)";
      return options_bad;
    }
    if (equals != std::string::npos) {
      // May be empty, as in "--out="; whether that is allowed is left to each option's own check.
      value = arg.substr(equals + 1);
    } else {
      if (i + 1 == argc) {
        *message = "--" + name + " needs a value (see --help)";
        return options_bad;
      }
      // The next argument is the value whatever it begins with, which is what lets "--script -"
      // name standard input. Advancing i keeps it from being read as an option itself.
      value = argv[++i];
    }
    std::string error;
    if (!set_option(name.c_str(), value.c_str(), options, &error)) {
      *message = error + " (see --help)";
      return options_bad;
    }
  }
  if (!options->headless) {
    // Names one option even when several are present, the first in this order, since the remedy is
    // the same for all of them.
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
  if (options->update && options->script.empty()) {
    *message =
        "--update needs --script: it writes the goldens of the script's expects (see --help)";
    return options_bad;
  }
  // A --panel from the catalogue sets the controller as well, so it satisfies this check without
  // --controller. When both options are present the message names --bus-trace.
  if (!options->controller && (options->panel_turns != 0 || !options->bus_trace.empty())) {
    *message = std::string(options->bus_trace.empty() ? "--panel-turns" : "--bus-trace") +
               " needs --controller (see --help)";
    return options_bad;
  }
  // The address counts as given only when it differs from the default, so an explicit 0x3C passes
  // with any controller or none, while 0x3D needs an OLED one.
  if (!oled_controller(options->controller) &&
      (options->i2c_address != 0x3C || options->oled_vcc_external)) {
    *message = std::string(options->oled_vcc_external ? "--oled-vcc" : "--i2c-address") +
               " needs an OLED --controller, ssd1306 or sh1106 (see --help)";
    return options_bad;
  }
  if (options->controller && options->panel_instant) {
    *message = "--panel instant is for a run without --controller: the controller's glass is "
               "the panel (see --help)";
    return options_bad;
  }
  return options_run;
}

// Keeps what follows the last slash, so "build/app" becomes "app", in printable form because the
// name starts the lines of messages. A null or empty argument also gives "app".
std::string program_name(const char *argv0) {
  if (!argv0 || !*argv0) return "app";
  const char *slash = std::strrchr(argv0, '/');
  return printable(slash ? slash + 1 : argv0);
}
