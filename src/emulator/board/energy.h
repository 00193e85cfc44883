// The energy account: the charge each part of the device draws on the run's clock. The panel
// (its chip's state: a refresh for its time, idle awake, deep sleep mode 1 or 2, its supply cut;
// an OLED's current by its lit pixels and contrast), the board (active, on the bus, waiting in a
// delay, in deep sleep) and its radio. Currents are whole nA, charges whole pC with the fC
// left over, so that a run's sum is exact whatever its length. The figures come from the panel
// catalogue (panels.def's currents) and the board presets here, each overridable.
#pragma once

#include <cstdint>
#include <string>

struct glass;

// The supply every figure is taken at: a power is turned into a current at it.
constexpr std::uint32_t ENERGY_SUPPLY_MV = 3300;
// The largest current a figure may be: 1 A.
constexpr std::uint32_t ENERGY_MOST_NA = 1000000000;

// A charge: pc picocoulombs and fc femtocoulombs (0 … 999) more. One nA for one µs is 1 fC.
struct energy_charge {
  std::uint64_t pc = 0;
  std::uint32_t fc = 0;
};
// q plus na for us µs, exact.
void energy_add(energy_charge *q, std::uint32_t na, std::uint64_t us);
energy_charge energy_sum(const energy_charge &a, const energy_charge &b);
// Whether a holds less than b.
bool energy_less(const energy_charge &a, const energy_charge &b);

// ---- The figures
// --------------------------------------------------------------------------------

// The panel's states. An e-paper chip: refreshing (by refresh_mode), idle awake, in deep sleep
// mode 1 (RAM kept) or 2 (RAM lost), its supply cut. An OLED: on (its current by the rule) or off.
enum panel_power {
  panel_refresh_full,
  panel_refresh_fast,
  panel_refresh_partial,
  panel_idle,
  panel_sleep1,
  panel_sleep2,
  panel_cut,
  panel_on,
  panel_off,
  PANEL_POWER_COUNT
};
// The board's: running the app, moving bytes on the bus, waiting in a delay, in deep sleep.
enum board_power { board_active, board_bus, board_wait, board_sleep, BOARD_POWER_COUNT };
// The radio's: off, transmitting (while it connects), listening (connected).
enum radio_power { radio_off, radio_transmit, radio_listen, RADIO_POWER_COUNT };

// "refresh full", "idle", "deep sleep 1", …; "active", "bus", …; "off", "transmit", "listen".
const char *panel_power_name(panel_power s);
const char *board_power_name(board_power s);
const char *radio_power_name(radio_power s);

// A part's figures as keys: each a current in nA, given or not.
struct energy_figures {
  // The panel: refresh_full … off, by panel_power; an OLED's lit is its current with every pixel
  // lit at contrast ENERGY_OLED_CONTRAST (dark: every pixel unlit, the display on; off: the
  // display off).
  std::uint32_t panel[PANEL_POWER_COUNT] = {};
  bool panel_given[PANEL_POWER_COUNT] = {};
  std::uint32_t oled_dark = 0, oled_lit = 0;
  bool oled_dark_given = false, oled_lit_given = false;
  // The board and its radio (radio_off draws nothing more).
  std::uint32_t board[BOARD_POWER_COUNT] = {};
  bool board_given[BOARD_POWER_COUNT] = {};
  std::uint32_t radio[RADIO_POWER_COUNT] = {};
  bool radio_given[RADIO_POWER_COUNT] = {};
  // The time the radio takes to connect once it is on (transmitting meanwhile), ms.
  std::uint32_t connect_ms = 0;
  bool connect_given = false;
};

// A current, a power or a range of either, as written: "8mA", "0.85mA", "850uA", "850µA",
// "10nA", "1A", "26.4mW" (a power: at ENERGY_SUPPLY_MV), "40-80mA" (a range: its middle). In nA,
// rounded to the nearest; false when it is not one or is more than 1 A.
bool energy_parse_current(const std::string &text, std::uint32_t *na);
// A charge: "2.5mAh", "500uAh", "500µAh", "2Ah"; false when it is not one (or above 10^6 Ah).
bool energy_parse_charge(const std::string &text, energy_charge *q);
// "KEY=VALUE,…" over figures, each key marked given: the panel's refresh (all three kinds),
// full, fast, partial, idle, sleep1, sleep2, cut, on, off, dark, lit; the board's active, bus,
// wait, sleep, transmit, listen, connect (a time: "1500ms", "2s"). which is "panel" or "board":
// its keys only. False with why set ("'idle=5' is not a current: …").
bool energy_parse_figures(const char *which, const std::string &text, energy_figures *figures,
                          std::string *why);
// The keys of each, for the messages: "refresh, full, fast, …".
const char *energy_keys(const char *which);

// The contrast an OLED's lit figure is taken at, and the rule's offset: with n of all pixels lit
// at contrast c, the current is dark + (lit − dark) · n / all · (ENERGY_OLED_OFFSET + c) /
// (ENERGY_OLED_OFFSET + ENERGY_OLED_CONTRAST).
constexpr int ENERGY_OLED_CONTRAST = 0x7F;
constexpr int ENERGY_OLED_OFFSET = 140;
// The rule, in nA, rounded down.
std::uint32_t energy_oled_current(std::uint32_t dark_na, std::uint32_t lit_na, std::uint64_t lit,
                                  std::uint64_t all, int contrast);

// A board preset: --board NAME.
struct board_preset {
  const char *name;    // "esp32", "nrf52", "rp2040"
  const char *chip;    // what it stands for
  const char *figures; // its figures as --board-current takes them
  const char *source;  // where they come from
};
extern const board_preset BOARDS[];
extern const int BOARD_COUNT;
const board_preset *find_board(const char *name); // nullptr when there is none
std::string board_names();                        // "esp32, nrf52, rp2040"

// ---- The account of a run
// -------------------------------------------------------------------------

// A run's figures, resolved: the panel's from its module (or the default one of its kind) with
// the command line's over them, the board's from its preset with the command line's over them.
struct energy_setup {
  energy_figures figures;
  bool oled = false;  // the panel is an OLED: on and off by its rule
  std::string csv;    // --energy FILE.csv; empty: none
  std::string source; // the panel's figures' module, for the messages
};

// The account begins at now_us: the panel idle (an OLED off), the board active, the radio off.
// The glass is watched for the refreshes it begins. False with error set when the CSV cannot be
// written.
bool energy_start(const energy_setup &setup, const glass *screen, std::uint64_t now_us,
                  std::string *error);
// The panel's chip at rest is now in state (panel_idle, panel_sleep1, panel_sleep2, panel_off;
// panel_on with its lit pixels of all and its contrast). A refresh the glass began since the
// last call is accounted for its time first.
void energy_panel_rest(panel_power state, std::uint64_t now_us, std::uint64_t lit = 0,
                       std::uint64_t all = 1, int contrast = ENERGY_OLED_CONTRAST);
// The refresh the glass began, if any, from the time it began.
void energy_watch_glass(std::uint64_t now_us);
// The panel's supply cut (the board sleeps with --panel-power cut) or back.
void energy_panel_cut(bool cut, std::uint64_t now_us);
// The board's state from now; the bus on top of it while bytes move.
void energy_board(board_power state, std::uint64_t now_us);
board_power energy_board_state();
void energy_bus(bool on, std::uint64_t now_us);
// The radio on (transmitting for the connect time, then listening) or off.
void energy_radio(bool on, std::uint64_t now_us);
// Whether the radio is on and connected by now; the ms since it was switched on.
bool energy_radio_connected(std::uint64_t now_us);
bool energy_radio_on();

// The charge so far, at now: the panel's, the board's (its radio's with it), and both.
energy_charge energy_panel_charge(std::uint64_t now_us);
energy_charge energy_board_charge(std::uint64_t now_us);
energy_charge energy_total(std::uint64_t now_us);
// The current now, nA: the panel's and the board's with its radio.
std::uint64_t energy_current_now(std::uint64_t now_us);
// The CSV's last line written and its file closed (the run's end).
void energy_finish(std::uint64_t now_us);

// ---- Words
// ---------------------------------------------------------------------------------------

// "1.234" (mAh, three decimals, rounded).
std::string energy_mah_text(const energy_charge &q, int decimals = 3);
// "8.50 mA", "850 µA", "10 nA": three figures.
std::string energy_current_text(std::uint64_t na);
// "energy 1.234 mAh (panel 0.411, board 0.823) at 3.3 V" at now.
std::string energy_line(std::uint64_t now_us);
// How long a battery of capacity lasts at the run's rate: "143 days", "20.5 hours"; empty when
// the run drew nothing or took no time.
std::string energy_battery_life(const energy_charge &capacity, std::uint64_t now_us);
