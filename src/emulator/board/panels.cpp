// The panel catalogue read from panels.def, and what a preset fills: the chips' parameters, our
// drivers' limits, the table of docs/panels.md, the refusals, and the nearest names of a misspelt
// one.
#include "emulator/board/panels.h"

#include "display/bit_buffer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

// Each entry of panels.def expands to one initialiser of PANELS, which the lookups, messages,
// table and parameter fillers below then scan or read. The values are positional, so their order
// must follow the fields of panel_preset. The chip is a bare word in the entry and is turned into
// a string, because later code compares it as text. The three refresh times become one array,
// indexed by refresh kind.
#define QUORVANE_PANEL(name, aliases, chip, width, height, columns, rows, column_offset,           \
                       row_offset, turns, full, fast, partial, on, off, busy_limit, colours,       \
                       looks, i2c, refusal, currents, current_source)                              \
  {name,                                                                                           \
   aliases,                                                                                        \
   #chip,                                                                                          \
   width,                                                                                          \
   height,                                                                                         \
   columns,                                                                                        \
   rows,                                                                                           \
   column_offset,                                                                                  \
   row_offset,                                                                                     \
   turns,                                                                                          \
   {full, fast, partial},                                                                          \
   on,                                                                                             \
   off,                                                                                            \
   busy_limit,                                                                                     \
   colours,                                                                                        \
   looks,                                                                                          \
   i2c,                                                                                            \
   refusal,                                                                                        \
   currents,                                                                                       \
   current_source},
const panel_preset PANELS[] = {
#include "emulator/board/panels.def"
};
#undef QUORVANE_PANEL
const int PANEL_COUNT = int(sizeof PANELS / sizeof PANELS[0]);

namespace {

// Compares without regard to case. The casts matter because tolower is undefined for a negative
// char.
bool same_name(const char *a, const char *b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  // The loop stops at the end of the shorter name, so both must have ended here: "ab" against
  // "abc" compares the terminator with 'c' and fails.
  return *a == *b;
}

// The aliases' words.
std::vector<std::string> words_of(const char *text) {
  std::vector<std::string> words;
  std::string word;
  // The terminator is handled like a space, so the last word is pushed before the loop breaks.
  // Runs of spaces and an empty text add no empty words.
  for (const char *c = text;; ++c) {
    if (*c == ' ' || !*c) {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (!*c) break;
    } else {
      word += *c;
    }
  }
  return words;
}

std::string size_text(int w, int h) {
  return std::to_string(w) + " \xC3\x97 " + std::to_string(h);
}

std::string ms_or_dash(std::uint32_t ms) {
  return ms ? std::to_string(ms) : "\xE2\x80\x94";
}

// The characters of UTF-8 text: a terminal's columns.
std::size_t characters(const std::string &text) {
  std::size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: "µA" is three bytes but
  // two characters.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Pads text to width columns.
std::string padded(const std::string &text, std::size_t width) {
  const std::size_t n = characters(text);
  // The comparison comes first because the sizes are unsigned: text wider than the column would
  // otherwise ask for a huge padding.
  return text + std::string(width > n ? width - n : 0, ' ');
}

// The figures of the account as the table shows them: "8.00 mA / 850 µA / 300 µA / 300 µA", an
// OLED's "19.5 µA / 1.50 mA / 20.4 mA".
std::string currents_text(const panel_preset &p, bool oled) {
  energy_figures f;
  std::string why;
  // A preset whose figures do not parse shows "?" in its cell, and the rest of the table is still
  // built.
  if (!panel_energy_figures(p, &f, &why)) return "?";
  if (oled)
    return energy_current_text(f.panel[panel_off]) + " / " + energy_current_text(f.oled_dark) +
           " / " + energy_current_text(f.oled_lit);
  return energy_current_text(f.panel[panel_refresh_full]) + " / " +
         energy_current_text(f.panel[panel_idle]) + " / " +
         energy_current_text(f.panel[panel_sleep1]) + " / " +
         energy_current_text(f.panel[panel_sleep2]);
}

} // namespace

// Parses the preset's currents over what the caller passed in. On failure it returns false with
// why set; the comma expression does both in one statement. When sleep mode 2 is filled from mode
// 1, its given flag stays false, so a caller can still tell that it was derived.
bool panel_energy_figures(const panel_preset &p, energy_figures *figures, std::string *why) {
  if (!*p.currents) return *why = std::string(p.name) + " has no currents", false;
  if (!energy_parse_figures("panel", p.currents, figures, why)) return false;
  // A figure the module does not give: sleep mode 2 as mode 1; the cut module draws nothing.
  if (!figures->panel_given[panel_sleep2])
    figures->panel[panel_sleep2] = figures->panel[panel_sleep1];
  return true;
}

// The first match in table order wins, an entry's own name being tried before its aliases. The
// pointer is into the static table, so it stays valid and is not to be freed.
const panel_preset *find_panel(const char *name) {
  for (const panel_preset &p : PANELS) {
    if (same_name(p.name, name)) return &p;
    for (const std::string &alias : words_of(p.aliases))
      if (same_name(alias.c_str(), name)) return &p;
  }
  return nullptr;
}

bool panel_refused(const panel_preset &p) {
  return std::strcmp(p.chip, "refused") == 0;
}

// Only the first four characters of looks decide. panel_table compares the returned word with
// "OLED", so the two must change together.
const char *panel_kind(const panel_preset &p) {
  return std::strncmp(p.looks, "oled", 4) == 0 ? "OLED" : "e-paper";
}

bool panel_fits_build(const panel_preset &p) {
  return p.width == V_WIDTH && p.height == V_HEIGHT;
}

// A null chip means any chip. Refused panels are left out even when their size fits.
std::string panels_of_build(const char *chip) {
  std::string names;
  for (const panel_preset &p : PANELS)
    if (panel_fits_build(p) && !panel_refused(p) && (!chip || std::strcmp(p.chip, chip) == 0))
      names += (names.empty() ? "" : ", ") + std::string(p.name);
  return names;
}

// An empty string means the panel can be used. The refused test comes first, so a listed panel of
// the right size is still turned down.
std::string panel_refusal(const panel_preset &p, const char *what) {
  if (panel_refused(p)) return std::string(p.name) + " is listed, not emulated: " + p.refusal;
  if (panel_fits_build(p)) return std::string();
  std::string line = std::string(p.name) + " is " + size_text(p.width, p.height) + "; this " +
                     what + " was built for " + size_text(V_WIDTH, V_HEIGHT) +
                     ": build it with PANEL " + p.name;
  // The sizes must be exact mirror images, such as a 128 by 296 panel and a 296 by 128 build. A
  // square panel that matches has already returned above.
  if (p.width == V_HEIGHT && p.height == V_WIDTH && p.turns == 0)
    line += "; or this build's picture turned a quarter on it: --controller " +
            std::string(p.chip) + " --panel-turns 1";
  const std::string here = panels_of_build(nullptr);
  if (!here.empty()) line += " (the panels of this size: " + here + ")";
  return line;
}

// All cells are gathered as text first, since a column's width depends on every row. Each row
// needs exactly as many cells as the heading row: widths is sized from the heading and indexed by
// both loops.
std::string panel_table() {
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"name", "aliases", "kind", "size", "chip", "colours", "looks",
                  "full / fast / partial ms", "power on / off ms", "I2C",
                  "refresh / idle / deep sleep 1 / 2 (OLED: off / dark / lit)"});
  for (const panel_preset &p : PANELS) {
    const bool refused = panel_refused(p), oled = std::strcmp(panel_kind(p), "OLED") == 0;
    char i2c[8] = "\xE2\x80\x94";
    if (p.i2c_address) std::snprintf(i2c, sizeof i2c, "0x%02X", p.i2c_address);
    std::string aliases;
    for (const std::string &a : words_of(p.aliases))
      aliases += (aliases.empty() ? "`" : ", `") + a + "`";
    std::string size = size_text(p.width, p.height);
    // The chip's columns are added only where they differ from the visible width, as in "122 × 250
    // (of 128)".
    if (!refused && !oled && p.columns != p.width)
      size += " (of " + std::to_string(p.columns) + ")";
    // Cells follow the heading's order. Those that do not apply get a dash and are not dropped,
    // which keeps the count equal.
    rows.push_back(
        {"`" + std::string(p.name) + "`", aliases, panel_kind(p), size, p.chip, p.colours, p.looks,
         refused || oled ? "\xE2\x80\x94"
                         : ms_or_dash(p.timing_ms[refresh_full]) + " / " +
                               ms_or_dash(p.timing_ms[refresh_fast]) + " / " +
                               ms_or_dash(p.timing_ms[refresh_partial]),
         refused || oled ? "\xE2\x80\x94"
                         : ms_or_dash(p.power_on_ms) + " / " + ms_or_dash(p.power_off_ms),
         i2c, refused ? "\xE2\x80\x94" : currents_text(p, oled)});
  }
  // The columns' widths in characters.
  std::vector<std::size_t> widths(rows[0].size(), 0);
  for (const auto &row : rows)
    for (std::size_t k = 0; k < row.size(); ++k)
      widths[k] = std::max(widths[k], characters(row[k]));
  std::string table;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    table += "|";
    for (std::size_t k = 0; k < widths.size(); ++k)
      table += " " + padded(rows[r][k], widths[k]) + " |";
    table += "\n";
    // The rule goes under the heading only. Its dashes cover the cell and the space on either
    // side, so a width of 4 gives 6 dashes.
    if (r == 0) {
      table += "|";
      for (std::size_t w : widths) table += std::string(w + 2, '-') + "|";
      table += "\n";
    }
  }
  return table;
}

// The cast precedes the multiplication, so milliseconds become microseconds in 64 bits. A zero
// time is written too, replacing whatever params held.
void panel_ssd16xx_params(const panel_preset &p, ssd16xx_params *params) {
  params->power_on_busy_us = std::uint64_t(p.power_on_ms) * 1000;
  params->power_off_busy_us = std::uint64_t(p.power_off_ms) * 1000;
}

void panel_uc81xx_params(const panel_preset &p, uc81xx_params *params) {
  params->power_on_busy_us = std::uint64_t(p.power_on_ms) * 1000;
  params->power_off_busy_us = std::uint64_t(p.power_off_ms) * 1000;
}

void panel_ssd1306_params(const panel_preset &p, ssd1306_params *params) {
  // Zero means the preset names no address, and the one already in params stays.
  if (p.i2c_address) params->address = p.i2c_address;
}

void panel_ssd16xx_driver(const panel_preset &p, ssd16xx_panel *panel) {
  // The mask keeps the turns within 0 to 3, so 5 would become 1. A zero busy limit below leaves
  // the driver's own.
  panel->quarter_turns = p.turns & 3;
  if (p.busy_limit_ms) panel->busy_limit_ms = p.busy_limit_ms;
}

void panel_uc81xx_driver(const panel_preset &p, uc81xx_panel *panel) {
  panel->quarter_turns = p.turns & 3;
  if (p.busy_limit_ms) panel->busy_limit_ms = p.busy_limit_ms;
}

// Counts the insertions, deletions, replacements and swaps of neighbouring characters that turn a
// into b, ignoring case. It works on bytes, so a replaced multi-byte character can cost more than
// one.
int edit_distance(const std::string &a, const std::string &b) {
  const auto low = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  const std::size_t n = a.size(), m = b.size();
  // Three rows of the table: the one two back for a swap.
  std::vector<int> back(m + 1), previous(m + 1), row(m + 1);
  // Reaching the first j characters of b from nothing takes j insertions.
  for (std::size_t j = 0; j <= m; ++j) previous[j] = int(j);
  for (std::size_t i = 1; i <= n; ++i) {
    row[0] = int(i);
    for (std::size_t j = 1; j <= m; ++j) {
      const int cost = low(a[i - 1]) == low(b[j - 1]) ? 0 : 1;
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
      // A swap costs one step from two rows back: "idel" to "idle" is 1, not 2. The bounds on i
      // and j protect the indexes that reach two back.
      if (i > 1 && j > 1 && low(a[i - 1]) == low(b[j - 2]) && low(a[i - 2]) == low(b[j - 1]))
        row[j] = std::min(row[j], back[j - 2] + 1);
    }
    // Rotates the rows without copying: back takes the former previous, previous takes the
    // finished row, and row gets the oldest buffer, which the next pass overwrites in full.
    back.swap(previous);
    previous.swap(row);
  }
  // After the swaps the last finished row is in previous, not row. With a empty the loop never
  // runs and this gives m.
  return previous[m];
}

std::vector<std::string> nearest_names(const std::string &word,
                                       const std::vector<std::string> &candidates) {
  // Longer words may be further off: 5 characters allow 2 edits, 12 allow 4.
  const int most = std::max<int>(2, int(word.size()) / 3);
  int best = most + 1;
  std::vector<std::string> nearest;
  for (const std::string &c : candidates) {
    const int d = edit_distance(word, c);
    if (d > most || d > best) continue;
    // A strictly closer name discards those kept so far, while ties are added, so the result holds
    // only names at the smallest distance, in candidate order.
    if (d < best) nearest.clear(), best = d;
    if (std::find(nearest.begin(), nearest.end(), c) == nearest.end()) nearest.push_back(c);
  }
  return nearest;
}

std::string did_you_mean(const std::vector<std::string> &names, const char *prefix) {
  if (names.empty()) return std::string();
  std::string text = "did you mean ";
  // Three names a, b and c with an empty prefix give "did you mean a, b or c?": the last separator
  // is " or ", the earlier ones commas.
  for (std::size_t k = 0; k < names.size(); ++k)
    text += (k == 0 ? "" : k + 1 == names.size() ? " or " : ", ") + std::string(prefix) + names[k];
  return text + "?";
}

// Refused panels are included, so a misspelling can still lead to one, and panel_refusal then
// gives its reason.
std::vector<std::string> panel_names() {
  std::vector<std::string> names;
  for (const panel_preset &p : PANELS) {
    names.push_back(p.name);
    for (const std::string &a : words_of(p.aliases)) names.push_back(a);
  }
  return names;
}
