// The energy account: each part's state and current from a time on, the charge summed exactly at
// each change, the refreshes and the radio's connection as states that end by themselves, and a
// line of the CSV at each change.
#include "emulator/board/energy.h"

#include "emulator/glass/glass.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// One nA flowing for one µs is one fC, so charges add up in whole numbers without drift. A charge
// is kept as whole pC plus a remainder in fC, and that remainder must stay below this value.
constexpr std::uint64_t FC_PER_PC = 1000;

} // namespace

// The product is split because na · us could pass 64 bits on a long span. At 80 mA for 1500 µs, k
// is 1 and r is 500: 80,000,000 pC plus 40,000,000,000 fC, which carries over as 40,000,000 pC,
// 120,000,000 pC in all.
void energy_add(energy_charge *q, std::uint32_t na, std::uint64_t us) {
  // na · us fC, as pC and fC: us = 1000 · k + r, so na · k pC and na · r fC (< 10^12) more.
  const std::uint64_t k = us / 1000, r = us % 1000;
  const std::uint64_t fc = std::uint64_t(na) * r + q->fc;
  q->pc += std::uint64_t(na) * k + fc / FC_PER_PC;
  q->fc = std::uint32_t(fc % FC_PER_PC);
}

// Carries the fC as energy_add does: 600 fC and 700 fC give one more pC and 300 fC left.
energy_charge energy_sum(const energy_charge &a, const energy_charge &b) {
  energy_charge q;
  const std::uint64_t fc = std::uint64_t(a.fc) + b.fc;
  q.pc = a.pc + b.pc + fc / FC_PER_PC;
  q.fc = std::uint32_t(fc % FC_PER_PC);
  return q;
}

// Comparing pC first and fC second orders charges rightly only while both remainders are below
// 1000.
bool energy_less(const energy_charge &a, const energy_charge &b) {
  return a.pc < b.pc || (a.pc == b.pc && a.fc < b.fc);
}

// The names stand in the enum's order and also fill the CSV's state column. The unsigned casts
// turn a negative value into a large one, so a single comparison sends both ends out of range to
// "?".
const char *panel_power_name(panel_power s) {
  static const char *const NAMES[PANEL_POWER_COUNT] = {
      "refresh full", "refresh fast", "refresh partial",
      "idle",         "deep sleep 1", "deep sleep 2",
      "cut",          "on",           "off"};
  return unsigned(s) < unsigned(PANEL_POWER_COUNT) ? NAMES[s] : "?";
}
const char *board_power_name(board_power s) {
  static const char *const NAMES[BOARD_POWER_COUNT] = {"active", "bus", "wait", "sleep"};
  return unsigned(s) < unsigned(BOARD_POWER_COUNT) ? NAMES[s] : "?";
}
const char *radio_power_name(radio_power s) {
  static const char *const NAMES[RADIO_POWER_COUNT] = {"off", "transmit", "listen"};
  return unsigned(s) < unsigned(RADIO_POWER_COUNT) ? NAMES[s] : "?";
}

// ---- Figures as written
// ---------------------------------------------------------------------------

namespace {

// A decimal number at the start of text: digits, at most one point and digits after it; its
// value and where it ends. False when there is none.
bool leading_number(const char *text, long double *value, const char **end) {
  const char *c = text;
  long double v = 0, scale = 1;
  int digits = 0;
  bool point = false;
  // Needs no length: the terminating zero is neither a digit nor a point, so it ends the loop.
  for (;; ++c) {
    if (*c >= '0' && *c <= '9') {
      // Leading zeros and decimals count too; a sixteenth digit makes the whole number invalid
      // rather than imprecise.
      if (++digits > 15) return false;
      if (point)
        scale /= 10, v += (*c - '0') * scale;
      else
        v = v * 10 + (*c - '0');
    } else if (*c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Refuses a number ending in its point, such as "5.". The digit count is tested first, so c[-1]
  // is never read before the start of text.
  if (digits == 0 || c[-1] == '.') return false;
  *value = v, *end = c;
  return true;
}

// One accepted suffix. Where power is set the scaled value is in nW, and the caller has to divide
// it by the supply voltage.
struct unit {
  const char *name;
  long double scale; // to nA (a current), nW (a power) or pC (a charge)
  bool power;
};

// "A-B" or "A" followed by one of units; the value (a range's middle) in the unit's scale.
bool parse_amount(const std::string &text, const unit *units, int count, long double *value,
                  bool *power) {
  long double a, b;
  const char *end;
  const char *c = text.c_str();
  // The first character must be a digit, which refuses a sign, a space or ".5mA" at the start.
  if (!(*c >= '0' && *c <= '9') || !leading_number(c, &a, &end)) return false;
  // A single figure is treated as the range A-A, so the mean below returns it unchanged.
  b = a;
  // The unit is written once, after the second number: "40-80mA" gives a = 40, b = 80 and end at
  // "mA", hence 60 · 10^6 nA. "40mA-80mA" matches no unit and fails.
  if (*end == '-' && !leading_number(end + 1, &b, &end)) return false;
  // The whole remaining text must equal a unit's name, so trailing characters are refused and the
  // order of the table does not matter.
  for (int k = 0; k < count; ++k)
    if (std::strcmp(end, units[k].name) == 0) {
      *value = (a + b) / 2 * units[k].scale;
      *power = units[k].power;
      // A falling range such as "80-40mA" fails here although the outputs are already written, so
      // callers must test the result before they use them.
      return b >= a;
    }
  return false;
}

// Micro may be written as "u" or as the UTF-8 micro sign. The literals are split after \xB5
// because a following "A" is a hex digit and would be read as part of the escape.
const unit CURRENT_UNITS[] = {{"A", 1e9L, false},
                              {"mA", 1e6L, false},
                              {"uA", 1e3L, false},
                              {"\xC2\xB5"
                               "A",
                               1e3L, false},
                              {"nA", 1, false},
                              {"W", 1e9L, true},
                              {"mW", 1e6L, true},
                              {"uW", 1e3L, true},
                              {"\xC2\xB5"
                               "W",
                               1e3L, true}};
// One Ah is 3600 C, which is 3.6 · 10^15 pC; the other rows are that divided by a thousand each
// time.
const unit CHARGE_UNITS[] = {{"Ah", 3.6e15L, false},
                             {"mAh", 3.6e12L, false},
                             {"uAh", 3.6e9L, false},
                             {"\xC2\xB5"
                              "Ah",
                              3.6e9L, false}};

} // namespace

bool energy_parse_current(const std::string &text, std::uint32_t *na) {
  long double v;
  bool power;
  if (!parse_amount(text, CURRENT_UNITS, int(sizeof CURRENT_UNITS / sizeof CURRENT_UNITS[0]), &v,
                    &power))
    return false;
  // Dividing by volts is multiplying by 1000 over millivolts. With a 3300 mV supply, 26.4mW is
  // 26,400,000 nW and becomes 8,000,000 nA, or 8 mA.
  if (power) v = v * 1000 / ENERGY_SUPPLY_MV; // nW / V = nA
  const long double rounded = std::floor(v + 0.5L);
  // Tested before the cast, since converting a floating value beyond the 32-bit range is
  // undefined. On failure *na keeps its old value.
  if (rounded > ENERGY_MOST_NA) return false;
  *na = std::uint32_t(rounded);
  return true;
}

bool energy_parse_charge(const std::string &text, energy_charge *q) {
  long double v;
  // Filled because parse_amount demands it, but not read: no entry of CHARGE_UNITS is a power.
  bool power;
  if (!parse_amount(text, CHARGE_UNITS, int(sizeof CHARGE_UNITS / sizeof CHARGE_UNITS[0]), &v,
                    &power))
    return false;
  if (v > 3.6e21L) return false; // 10^6 Ah
  const long double pc = std::floor(v);
  q->pc = std::uint64_t(pc);
  q->fc = std::uint32_t(std::floor((v - pc) * 1000));
  return true;
}

namespace {

// Maps a written key to the field it sets. board says which of the two lists the key belongs to;
// state counts only for kinds 0 to 2.
struct figure_key {
  const char *name;
  bool board;
  int kind;  // 0 panel state, 1 board state, 2 radio state, 3 OLED dark, 4 OLED lit, 5 connect,
             // 6 all three refreshes
  int state; // by panel_power, board_power or radio_power
};
// A key added here must also be added by hand to the texts in energy_keys, which error messages
// quote. The panel's "on" state has no key, because its current is computed from dark and lit.
const figure_key KEYS[] = {{"refresh", false, 6, 0},
                           {"full", false, 0, panel_refresh_full},
                           {"fast", false, 0, panel_refresh_fast},
                           {"partial", false, 0, panel_refresh_partial},
                           {"idle", false, 0, panel_idle},
                           {"sleep1", false, 0, panel_sleep1},
                           {"sleep2", false, 0, panel_sleep2},
                           {"cut", false, 0, panel_cut},
                           {"off", false, 0, panel_off},
                           {"dark", false, 3, 0},
                           {"lit", false, 4, 0},
                           {"active", true, 1, board_active},
                           {"bus", true, 1, board_bus},
                           {"wait", true, 1, board_wait},
                           {"sleep", true, 1, board_sleep},
                           {"transmit", true, 2, radio_transmit},
                           {"listen", true, 2, radio_listen},
                           {"connect", true, 5, 0}};

// A time: whole ms, or with a unit: ms, s.
bool parse_time_ms(const std::string &text, std::uint32_t *ms) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // Without a digit std::stoul would throw; with at most seven, the value fits 32 bits. Only whole
  // numbers pass: "1.5s" leaves ".5s" as the unit and fails, so it has to be written 1500ms.
  if (digits == 0 || digits > 7) return false;
  const std::string rest = text.substr(digits);
  const std::uint32_t n = std::uint32_t(std::stoul(text.substr(0, digits)));
  if (rest.empty() || rest == "ms") return *ms = n, true;
  // The limit of an hour also keeps the product small: 3600 s is 3,600,000 ms.
  if (rest == "s" && n <= 3600) return *ms = n * 1000, true;
  return false;
}

} // namespace

// Any name other than "board" gets the panel's list, the same rule by which energy_parse_figures
// chooses its keys.
const char *energy_keys(const char *which) {
  return std::strcmp(which, "board") == 0
             ? "active, bus, wait, sleep, transmit, listen, connect"
             : "refresh, full, fast, partial, idle, sleep1, sleep2, cut, off, dark, lit";
}

// Reads a comma-separated list of KEY=VALUE over the figures already in *f. Items apply from left
// to right and a later one wins: "refresh=8mA,partial=5mA" leaves partial at 5 mA, while the
// reverse order sets it to 8 mA.
bool energy_parse_figures(const char *which, const std::string &text, energy_figures *f,
                          std::string *why) {
  const bool board = std::strcmp(which, "board") == 0;
  if (text.empty()) return *why = "empty", false;
  // Work goes into a copy, so an error in a later item leaves *f as it was.
  energy_figures out = *f;
  // The test is <=, so that a trailing comma yields one more, empty item, which is refused as not
  // KEY=VALUE. After the last item start is size + 1 and the loop ends.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string item = text.substr(start, comma - start);
    start = comma + 1;
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos) return *why = "'" + item + "' is not KEY=VALUE", false;
    const std::string name = item.substr(0, equals), value = item.substr(equals + 1);
    const figure_key *key = nullptr;
    for (const figure_key &k : KEYS)
      if (k.board == board && name == k.name) key = &k;
    if (!key)
      return *why = "'" + name + "' is not one of the " + which + "'s figures (" +
                    energy_keys(which) + ")",
             false;
    // connect is the one key that takes a time, so it is handled before the value is read as a
    // current.
    if (key->kind == 5) {
      if (!parse_time_ms(value, &out.connect_ms))
        return *why = "'" + item + "' is not a time (1500ms, 2s)", false;
      // The given marks separate figures that were written from those left at their earlier
      // values.
      out.connect_given = true;
      continue;
    }
    std::uint32_t na;
    if (!energy_parse_current(value, &na))
      return *why = "'" + item +
                    "' is not a current up to 1 A (8mA, 850uA, 10nA), a power (26.4mW) or a "
                    "range of either (40-80mA)",
             false;
    switch (key->kind) {
    case 0:
      out.panel[key->state] = na, out.panel_given[key->state] = true;
      break;
    case 1:
      out.board[key->state] = na, out.board_given[key->state] = true;
      break;
    case 2:
      out.radio[key->state] = na, out.radio_given[key->state] = true;
      break;
    case 3:
      out.oled_dark = na, out.oled_dark_given = true;
      break;
    case 4:
      out.oled_lit = na, out.oled_lit_given = true;
      break;
    default:
      // Kind 6 sets all three refresh states, which relies on full, fast and partial being
      // consecutive in panel_power.
      for (int s = panel_refresh_full; s <= panel_refresh_partial; ++s)
        out.panel[s] = na, out.panel_given[s] = true;
      break;
    }
  }
  *f = out;
  return true;
}

// Goes from the dark current towards the lit one by the share of lit pixels, scaled by contrast.
// With dark 1 mA, lit 21 mA and half the pixels lit, contrast 127 gives a factor of 267 / 267 and
// 11 mA; contrast 255 gives 395 / 267 and about 15.8 mA.
std::uint32_t energy_oled_current(std::uint32_t dark_na, std::uint32_t lit_na, std::uint64_t lit,
                                  std::uint64_t all, int contrast) {
  // Guards the division by all and the unsigned subtraction below, which would wrap if lit were
  // under dark.
  if (all == 0 || lit_na <= dark_na) return dark_na;
  if (lit > all) lit = all;
  const int c = contrast < 0 ? 0 : contrast > 255 ? 255 : contrast;
  // (lit − dark) < 2^30, lit / all ≤ 1, (140 + c) / 267 < 1.5: the product's parts fit 64 bits
  // taken in this order (all ≤ 2^26 pixels).
  const std::uint64_t span = lit_na - dark_na;
  const std::uint64_t per_contrast =
      span * std::uint64_t(ENERGY_OLED_OFFSET + c) / (ENERGY_OLED_OFFSET + ENERGY_OLED_CONTRAST);
  return dark_na + std::uint32_t(per_contrast * lit / all);
}

// The figures are in the form energy_parse_figures reads for "board". A key left out, such as wait
// for esp32, leaves its given mark unset. A range counts as its middle, so esp32's active is 60
// mA.
const board_preset BOARDS[] = {
    {"esp32", "an ESP32 module (ESP32-WROOM-32) at 240 MHz",
     "active=40-80mA,sleep=10uA,transmit=120-160mA,listen=100mA,connect=1500ms",
     "datasheet (ESP32 series): active without the radio about 40-80 mA, deep sleep with the RTC "
     "timer about 10 uA, the radio transmitting about 120-160 mA and listening about 100 mA; "
     "delay() and the bus keep the CPU running (wait and bus as active); the 1.5 s to connect is "
     "a typical time chosen here, not a datasheet's"},
    {"nrf52", "an nRF52832 at 64 MHz, DC/DC on, 3 V",
     "active=3.7mA,wait=1.9uA,sleep=1.9uA,transmit=5.3mA,listen=5.4mA,connect=0ms",
     "datasheet (the nRF52832's): the CPU running from flash 58 uA/MHz at 64 MHz, "
     "System ON idle with RAM kept and the RTC waking it 1.9 uA (a delay and a timed sleep both), "
     "the radio transmitting at 0 dBm 5.3 mA and receiving 5.4 mA; Bluetooth has no connection "
     "time here"},
    {"rp2040", "a Raspberry Pi Pico (RP2040 at 125 MHz, board included)",
     "active=25mA,sleep=1.3mA,transmit=0mA,listen=0mA,connect=0ms",
     "datasheet (Raspberry Pi Pico): running about 25 mA, sleep with the timer waking it about "
     "1.3 mA; delay() and the bus keep it running (wait and bus as active); no radio"},
};
const int BOARD_COUNT = int(sizeof BOARDS / sizeof BOARDS[0]);

// name must not be null. The result points into the static table, so it stays valid for the whole
// run.
const board_preset *find_board(const char *name) {
  for (const board_preset &b : BOARDS)
    if (std::strcmp(b.name, name) == 0) return &b;
  return nullptr;
}

std::string board_names() {
  std::string names;
  for (const board_preset &b : BOARDS) names += (names.empty() ? "" : ", ") + std::string(b.name);
  return names;
}

// ---- The account
// ---------------------------------------------------------------------------------

namespace {

// One part: its state and current since a time, and the charge before that time.
struct part {
  // before holds the charge up to since_us, and na has flowed unchanged since then. Changing na or
  // since_us without first moving the elapsed charge into before would lose it or price it at the
  // wrong current; change does this in order.
  int state = 0;
  std::uint32_t na = 0;
  std::uint64_t since_us = 0;
  energy_charge before;
};

struct account {
  energy_setup setup;
  const glass *screen = nullptr;
  std::uint64_t generation = 0; // the glass's refreshes seen
  part panel, board, radio;
  // The panel at rest (its chip's state and current), under a refresh in progress until
  // refresh_end_us.
  int rest = panel_idle;
  // Kept apart from panel.na, which holds the refresh's current while one runs; settle puts this
  // one back afterwards.
  std::uint32_t rest_na = 0;
  bool refreshing = false, cut = false;
  std::uint64_t refresh_end_us = 0;
  // The board's state beneath the bus: while bus is set board_bus is shown, and this one returns
  // when the bus ends.
  board_power base = board_active;
  bool bus = false;
  // The radio on since radio_on_us: transmitting until it connects.
  bool radio_on = false;
  std::uint64_t radio_on_us = 0;
  std::FILE *csv = nullptr;
};
// There is a single account for the process; energy_start resets it.
account acc;

std::uint32_t panel_figure(int state) {
  return acc.setup.figures.panel[state];
}

// The charge a part drew up to now.
energy_charge charge_of(const part &p, std::uint64_t now_us) {
  // A time before since_us yields just the stored charge, so the unsigned difference cannot wrap.
  energy_charge q = p.before;
  if (now_us > p.since_us) energy_add(&q, p.na, now_us - p.since_us);
  return q;
}

energy_charge total_at(std::uint64_t now_us) {
  return energy_sum(charge_of(acc.panel, now_us),
                    energy_sum(charge_of(acc.board, now_us), charge_of(acc.radio, now_us)));
}

// "1234.567"
std::string ms_text(std::uint64_t us) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%03u", (unsigned long long)(us / 1000),
                unsigned(us % 1000));
  return text;
}

void csv_line(std::uint64_t us, const char *part_name, const char *state, std::uint32_t na) {
  if (!acc.csv) return;
  // The charge so far in mAh to 9 decimals, rounded: 10^-9 mAh is 3600 pC.
  const energy_charge q = total_at(us);
  // Adding half of 3600 rounds to nearest. 3,600,000,000,000 pC, which is 1 mAh, makes
  // 1,000,000,000 units and prints as 1.000000000.
  const std::uint64_t units = (q.pc + 1800) / 3600;
  std::fprintf(acc.csv, "%s,%s,%s,%u.%06u,%llu.%09llu\n", ms_text(us).c_str(), part_name, state,
               unsigned(na / 1000000), unsigned(na % 1000000),
               (unsigned long long)(units / 1000000000), (unsigned long long)(units % 1000000000));
}

// A part's new state and current from at_us; a line when either changed.
void change(part *p, const char *part_name, int state, const char *state_name, std::uint32_t na,
            std::uint64_t at_us) {
  // The current is compared as well as the state, since an OLED that stays on draws differently as
  // its pixels or contrast change.
  if (p->state == state && p->na == na) return;
  // A change dated before the part's last one is moved up to it, because the span before since_us
  // is already charged.
  if (at_us < p->since_us) at_us = p->since_us;
  // Must come before the assignments below: it charges the elapsed span at the old current.
  p->before = charge_of(*p, at_us);
  p->since_us = at_us, p->state = state, p->na = na;
  csv_line(at_us, part_name, state_name, na);
}

void set_panel(int state, std::uint32_t na, std::uint64_t at_us) {
  change(&acc.panel, "panel", state, panel_power_name(panel_power(state)), na, at_us);
}

// The bus takes precedence over the base state, whichever of the two was set last.
void set_board(std::uint64_t at_us) {
  const board_power s = acc.bus ? board_bus : acc.base;
  change(&acc.board, "board", s, board_power_name(s), acc.setup.figures.board[s], at_us);
}

void set_radio(radio_power s, std::uint64_t at_us) {
  change(&acc.radio, "radio", s, radio_power_name(s), acc.setup.figures.radio[s], at_us);
}

// The states that end by themselves, up to now: a refresh over, the radio connected.
void settle(std::uint64_t now_us) {
  if (acc.refreshing && acc.refresh_end_us <= now_us) {
    acc.refreshing = false;
    set_panel(acc.cut ? int(panel_cut) : acc.rest, acc.cut ? panel_figure(panel_cut) : acc.rest_na,
              acc.refresh_end_us);
  }
  // The product is taken in 64 bits because the longest time parse_time_ms accepts, 9,999,999 ms,
  // passes 32 bits in µs.
  if (acc.radio_on && acc.radio.state == radio_transmit &&
      now_us - acc.radio_on_us >= acc.setup.figures.connect_ms * std::uint64_t(1000))
    set_radio(radio_listen, acc.radio_on_us + acc.setup.figures.connect_ms * std::uint64_t(1000));
}

// During a refresh nothing is shown: the new rest state waits in acc.rest until settle applies it
// at the refresh's end.
void show_panel(std::uint64_t now_us) {
  if (acc.cut)
    set_panel(panel_cut, panel_figure(panel_cut), now_us);
  else if (!acc.refreshing)
    set_panel(acc.rest, acc.rest_na, now_us);
}

} // namespace

bool energy_start(const energy_setup &setup, const glass *screen, std::uint64_t now_us,
                  std::string *error) {
  // The file of an earlier run is closed before the reset below, which would drop its handle.
  if (acc.csv) std::fclose(acc.csv);
  acc = account();
  acc.setup = setup;
  acc.screen = screen;
  // Refreshes the glass made before the start are taken as seen and are not charged.
  acc.generation = screen ? screen->generation : 0;
  acc.rest = setup.oled ? panel_off : panel_idle;
  acc.rest_na = panel_figure(acc.rest);
  acc.panel = {acc.rest, acc.rest_na, now_us, energy_charge()};
  acc.board = {board_active, setup.figures.board[board_active], now_us, energy_charge()};
  acc.radio = {radio_off, 0, now_us, energy_charge()};
  if (!setup.csv.empty()) {
    // Cleared so that a failure does not report a stale error; if fopen sets none, the message
    // falls back to EIO.
    errno = 0;
#ifdef __EMSCRIPTEN__
    errno = ENOSYS; // the page has no files
#else
    acc.csv = std::fopen(setup.csv.c_str(), "w");
#endif
    if (!acc.csv) {
      *error = "cannot write the energy account '" + setup.csv +
               "': " + std::strerror(errno ? errno : EIO);
      return false;
    }
    std::fprintf(acc.csv, "time_ms,part,state,current_mA,charge_mAh\n");
    // change writes a line only when something differs, so the three starting states are written
    // here, with no charge yet.
    csv_line(now_us, "panel", panel_power_name(panel_power(acc.rest)), acc.rest_na);
    csv_line(now_us, "board", board_power_name(board_active), acc.board.na);
    csv_line(now_us, "radio", radio_power_name(radio_off), 0);
  }
  return true;
}

void energy_watch_glass(std::uint64_t now_us) {
  // Ends an earlier refresh at its own time before a new one may replace refresh_end_us.
  settle(now_us);
  const glass *g = acc.screen;
  if (!g || g->generation == acc.generation) return;
  // Marked as seen even when the refresh is not charged, so it is examined once. Only the glass's
  // latest refresh can be read, so this has to run between two refreshes for both to count.
  acc.generation = g->generation;
  // An e-paper refresh that takes time: its state from its start until its end.
  if (g->brightness >= 0 || g->length_us == 0 || acc.cut) return;
  // Relies on refresh_mode listing its modes in the same order as the first panel states.
  const int state = panel_refresh_full + int(g->mode);
  acc.refreshing = true;
  acc.refresh_end_us = g->start_us + g->length_us;
  // Dated at the refresh's start, which may lie before now_us; the time since then is charged at
  // the refresh's current.
  set_panel(state, panel_figure(state), g->start_us);
  // The refresh may already be over by now_us, in which case the panel goes straight to its rest
  // state.
  settle(now_us);
}

// Sets what the panel draws when no refresh runs. lit, all and contrast matter only for panel_on,
// whose current is computed from the picture instead of read from the figures.
void energy_panel_rest(panel_power state, std::uint64_t now_us, std::uint64_t lit,
                       std::uint64_t all, int contrast) {
  energy_watch_glass(now_us);
  std::uint32_t na = panel_figure(state);
  if (state == panel_on) {
    const energy_figures &f = acc.setup.figures;
    na = energy_oled_current(f.oled_dark, f.oled_lit, lit, all, contrast);
  }
  if (acc.rest == state && acc.rest_na == na) return;
  acc.rest = state, acc.rest_na = na;
  show_panel(now_us);
}

void energy_panel_cut(bool cut, std::uint64_t now_us) {
  // Charges any refresh up to the moment of the cut, before refreshing is cleared.
  energy_watch_glass(now_us);
  if (acc.cut == cut) return;
  acc.cut = cut;
  if (cut) acc.refreshing = false; // no supply, no refresh
  // When the supply returns, this shows acc.rest, which energy_panel_rest may have changed during
  // the cut. An interrupted refresh does not resume.
  show_panel(now_us);
}

void energy_board(board_power state, std::uint64_t now_us) {
  settle(now_us);
  acc.base = state;
  // If the bus is on, the new base state is only stored and shows once the bus ends.
  set_board(now_us);
}

board_power energy_board_state() {
  return acc.base;
}

void energy_bus(bool on, std::uint64_t now_us) {
  settle(now_us);
  acc.bus = on;
  set_board(now_us);
}

void energy_radio(bool on, std::uint64_t now_us) {
  settle(now_us);
  // Switching on a radio that is on already must not move radio_on_us, or its connection time
  // would start again.
  if (on == acc.radio_on) return;
  acc.radio_on = on, acc.radio_on_us = now_us;
  set_radio(on ? radio_transmit : radio_off, now_us);
  // With a connection time of 0, as nrf52 has, the radio goes on to listening at this same moment.
  settle(now_us);
}

bool energy_radio_on() {
  return acc.radio_on;
}

// Worked out from the times alone, so it is right even when settle has not yet moved the radio to
// listening.
bool energy_radio_connected(std::uint64_t now_us) {
  return acc.radio_on &&
         now_us - acc.radio_on_us >= acc.setup.figures.connect_ms * std::uint64_t(1000);
}

energy_charge energy_panel_charge(std::uint64_t now_us) {
  settle(now_us);
  return charge_of(acc.panel, now_us);
}

// The radio is counted as part of the board, so this and energy_panel_charge together make
// energy_total.
energy_charge energy_board_charge(std::uint64_t now_us) {
  settle(now_us);
  return energy_sum(charge_of(acc.board, now_us), charge_of(acc.radio, now_us));
}

energy_charge energy_total(std::uint64_t now_us) {
  settle(now_us);
  return total_at(now_us);
}

std::uint64_t energy_current_now(std::uint64_t now_us) {
  settle(now_us);
  // Widened before adding, since three 32-bit currents could pass 32 bits.
  return std::uint64_t(acc.panel.na) + acc.board.na + acc.radio.na;
}

// Settles first so that states ended by now still get their lines. The account stays readable
// afterwards, but later changes write nothing, and a second call finds no file to close.
void energy_finish(std::uint64_t now_us) {
  settle(now_us);
  if (!acc.csv) return;
  std::fclose(acc.csv);
  acc.csv = nullptr;
}

// ---- Words
// ---------------------------------------------------------------------------------------

std::string energy_mah_text(const energy_charge &q, int decimals) {
  // pC / 3.6e12 mAh, rounded to decimals (3 or 6).
  std::uint64_t scale = 1;
  for (int k = 0; k < decimals; ++k) scale *= 10;
  // units of 10^-decimals mAh: 3.6e12 / scale pC each.
  const std::uint64_t per = 3600000000000ULL / scale;
  // Rounds half up, leaving out the fC. With 3 decimals a unit is 3,600,000,000 pC, so
  // 5,400,000,000 pC is one and a half units and prints as 0.002.
  const std::uint64_t units = (q.pc + per / 2) / per;
  char text[48];
  std::snprintf(text, sizeof text, "%llu.%0*llu", (unsigned long long)(units / scale), decimals,
                (unsigned long long)(units % scale));
  return text;
}

std::string energy_current_text(std::uint64_t na) {
  // Three figures, rounded half up, in whole numbers: 8.50 mA, 10.95 mA as 11.0 mA, 850 µA.
  const std::uint64_t scale = na >= 1000000 ? 1000000 : na >= 1000 ? 1000 : 1;
  const char *unit = scale == 1000000 ? "mA"
                     : scale == 1000  ? "\xC2\xB5"
                                        "A"
                                      : "nA";
  // One digit before the point leaves two decimals, two leave one, three or more leave none. For
  // 8,500,000 nA the scale is 10^6, ten is 100 and step is 10,000, so units is 850 and the text
  // "8.50 mA".
  const int decimals = scale == 1 || na >= 100 * scale ? 0 : na >= 10 * scale ? 1 : 2;
  const std::uint64_t ten = decimals == 0 ? 1 : decimals == 1 ? 10 : 100;
  const std::uint64_t step = scale / ten, units = (na + step / 2) / step;
  char text[40];
  if (decimals == 0)
    std::snprintf(text, sizeof text, "%llu %s", (unsigned long long)units, unit);
  else
    std::snprintf(text, sizeof text, "%llu.%0*llu %s", (unsigned long long)(units / ten), decimals,
                  (unsigned long long)(units % ten), unit);
  return text;
}

// The total is summed exactly and each number is rounded by itself, so the two printed parts can
// differ from the printed total in the last digit.
std::string energy_line(std::uint64_t now_us) {
  const energy_charge panel = energy_panel_charge(now_us), board = energy_board_charge(now_us);
  return "energy " + energy_mah_text(energy_sum(panel, board)) + " mAh (panel " +
         energy_mah_text(panel) + ", board " + energy_mah_text(board) + ") at 3.3 V";
}

// now_us serves as the time the charge was used in, so the run's clock has to count from 0. With
// 1000 mAh and 0.01 mAh used in 60 s, the ratio of 100,000 gives 6,000,000 s, printed as "69
// days".
std::string energy_battery_life(const energy_charge &capacity, std::uint64_t now_us) {
  const energy_charge used = energy_total(now_us);
  // No time or no charge gives no mean current and would divide by zero below; the caller gets an
  // empty text instead.
  if (now_us == 0 || (used.pc == 0 && used.fc == 0)) return std::string();
  // The life at the run's mean current: capacity / (used / time). A projection, not a sum.
  const long double us =
      (capacity.pc + capacity.fc / 1000.0L) / (used.pc + used.fc / 1000.0L) * (long double)now_us;
  // The day limit below is 9.95 because from there one decimal would round to "10.0 days".
  const long double hours = us / 3.6e9L, days = hours / 24;
  char text[64];
  // Rounded: whole days from 10 on, tenths of a day from 2, hours below, minutes below an hour.
  if (days >= 9.95L)
    std::snprintf(text, sizeof text, "%.0Lf days", days);
  else if (days >= 2)
    std::snprintf(text, sizeof text, "%.1Lf days", days);
  else if (hours >= 1)
    std::snprintf(text, sizeof text, "%.1Lf hours", hours);
  else
    std::snprintf(text, sizeof text, "%.0Lf minutes", hours * 60);
  return text;
}
