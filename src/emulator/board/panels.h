// The panel catalogue: the modules --panel names, each a preset of the chip, the glass's size and
// place in the chip's RAM, its turns, its refresh and power times, the BUSY limit our driver
// uses, its colours and its looks (panels.def, one line a module). Pure data and the functions
// that read it: the chips' and our drivers' parameters a preset fills, the table --list-panels
// prints, and the nearest names for a misspelt one. Includes the chips and the drivers only.
#pragma once

#include "drivers/ssd16xx.h"
#include "drivers/uc81xx.h"
#include "emulator/board/energy.h"
#include "emulator/chips/ssd1306.h"
#include "emulator/chips/ssd16xx.h"
#include "emulator/chips/uc81xx.h"

#include <cstdint>
#include <string>
#include <vector>

struct panel_preset {
  const char *name;    // the product code, as the maker writes it
  const char *aliases; // other names, separated by spaces
  const char *chip;    // the --controller name, or "refused"
  int width, height;   // the upright picture: the program's V_WIDTH × V_HEIGHT
  // The chip's RAM the glass takes (a gate's sources in whole bytes, the gates; an OLED's columns
  // and rows) and where it starts.
  int columns, rows, column_offset, row_offset;
  int turns;                   // --panel-turns for the upright picture
  std::uint32_t timing_ms[3];  // full, fast, partial (by refresh_mode)
  std::uint32_t power_on_ms;   // BUSY after the power on
  std::uint32_t power_off_ms;  // BUSY after the power off
  std::uint32_t busy_limit_ms; // our driver's longest BUSY wait; 0: no BUSY line
  const char *colours;         // "bw"
  const char *looks;           // the theme's name
  std::uint8_t i2c_address;    // an OLED's; 0 for none
  const char *refusal;         // why a refused one is not emulated; "" otherwise
  const char *currents;        // the chip's current in each state, as --panel-current takes them
  const char *current_source;  // where they come from
};

extern const panel_preset PANELS[];
extern const int PANEL_COUNT;

// The preset named name or one of its aliases, in any case (GDEY042T81, gdey042t81,
// 4.2in-SSD1683); nullptr when there is none.
const panel_preset *find_panel(const char *name);
// Whether the preset is listed but not emulated.
bool panel_refused(const panel_preset &p);
// "e-paper" or "OLED".
const char *panel_kind(const panel_preset &p);
// Whether the preset's upright picture is the build's display.
bool panel_fits_build(const panel_preset &p);
// The names of the presets whose picture is the build's display, "GDEY042T81, GYE042A87, …"
// (of chip only, when chip is not nullptr); empty when there is none.
std::string panels_of_build(const char *chip);
// Why --panel NAME cannot be used in this build, in one line ("GDEY0213B74 is 122 × 250; this
// program was built for 400 × 300: build it with PANEL GDEY0213B74"); empty when it can.
// what is "program" or "page".
std::string panel_refusal(const panel_preset &p, const char *what);

// The catalogue as the table of docs/panels.md: one Markdown row a module, columns aligned.
std::string panel_table();

// The chip's and our driver's parameters of a preset; the rest (the glass, the sink, the turns
// of the run) are the caller's.
void panel_ssd16xx_params(const panel_preset &p, ssd16xx_params *params);
void panel_uc81xx_params(const panel_preset &p, uc81xx_params *params);
void panel_ssd1306_params(const panel_preset &p, ssd1306_params *params);
void panel_ssd16xx_driver(const panel_preset &p, ssd16xx_panel *panel);
void panel_uc81xx_driver(const panel_preset &p, uc81xx_panel *panel);

// The panel's figures of the energy account from a preset's currents (its keys marked given);
// false with why set when they do not read.
bool panel_energy_figures(const panel_preset &p, energy_figures *figures, std::string *why);

// The distance between two words as typed: the fewest letters inserted, removed, changed or two
// side by side swapped, in any case.
int edit_distance(const std::string &a, const std::string &b);
// Of the candidates, those nearest to word (at most a third of its letters away, at least 2),
// in their order: the names a "did you mean …" offers. Empty when none is near.
std::vector<std::string> nearest_names(const std::string &word,
                                       const std::vector<std::string> &candidates);
// "did you mean X?", "did you mean X or Y?"; empty for none.
std::string did_you_mean(const std::vector<std::string> &names, const char *prefix = "");
// The catalogue's names and aliases, for did_you_mean.
std::vector<std::string> panel_names();
