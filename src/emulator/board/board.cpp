// The board: the run's controller (a chip of the chips room, held here), app/bus.h's functions
// over it, its faults and the bus trace, and our driver for it.
#include "emulator/board/board.h"

#include "app/bus.h"
#include "drivers/sh1106.h"
#include "drivers/ssd1306.h"
#include "drivers/ssd16xx.h"
#include "drivers/uc81xx.h"
#include "emulator/board/panels.h"
#include "emulator/chips/ssd1306.h"
#include "emulator/chips/ssd16xx.h"
#include "emulator/chips/uc81xx.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const controller_model *model = nullptr;

// The run's module, when its chip is the controller's.
const panel_preset *preset_of(const board_setup &setup) {
  const panel_preset *p = setup.preset;
  return p && setup.controller && std::strcmp(p->chip, setup.controller->name) == 0 ? p : nullptr;
}
board_setup the_setup; // the run's, for the power-on after a cut
// Until a run starts the board: a clock that stands still.
std::uint64_t no_time() {
  return 0;
}
void no_service() {}
void no_pass(std::uint64_t) {}
bool not_emulated() {
  return true;
}
const board_clock STILL = {no_time, no_service, no_pass, not_emulated};
const board_clock *the_clock = &STILL;
glass *screen = nullptr;
std::string program = "app";
int turns = 0;
int faults = 0;
// The module's supply gated (--panel-power cut, while the board sleeps): its chip takes nothing.
bool module_cut = false;
bool cut_data_faulted = false; // the data after a command while cut has had its fault

// What went nowhere, summed up over the run: bytes with no controller to take them, SPI bytes
// sent while the cs line was high (with the pins that tell why), I2C transfers to each address
// not acknowledged; and the bytes sent and taken (over SPI too).
struct bus_tally {
  std::uint64_t sent = 0, taken = 0, spi_taken = 0;
  std::uint64_t unreceived = 0;
  std::uint64_t deselected = 0;
  bool deselected_fault = false; // counted among the faults now
  int cs_pin = -1, driven_pin = -1;
  std::uint64_t not_acknowledged[128] = {};
  bool reported = false;
};
bus_tally tally;
// On a real clock the bus's time is waited once a millisecond of it is owed (µs).
std::uint64_t owed_us = 0;

// The bus trace: its file, and the open line of a command (chip.h's chip_trace_file: a fault
// while it is open is written at once).
std::FILE *trace = nullptr;
chip_trace_file trace_file;

// "1234.567 ms"
std::string stamp(std::uint64_t us) {
  return chip_stamp(us);
}

// A line of the trace, the open line written before it.
void write_line(std::uint64_t us, const std::string &text) {
  chip_trace_file_line(&trace_file, us, text);
}

void close_open_line() {
  chip_trace_file_close_line(&trace_file);
}

void close_trace() {
  if (!trace) return;
  close_open_line();
  std::fclose(trace);
  trace = nullptr;
  trace_file = chip_trace_file();
}

void at_exit() {
  close_trace();
}

std::uint64_t now() {
  return the_clock->now_us();
}

void owe(std::uint64_t us) {
  if (the_clock->emulated()) {
    the_clock->pass_us(us);
    return;
  }
  owed_us += us;
  if (owed_us >= 1000) {
    const std::uint64_t wait = owed_us;
    owed_us = 0;
    the_clock->pass_us(wait);
  }
}

// The time n bytes take on the bus, the board's state the bus's meanwhile.
void bus_time(std::uint64_t n) {
  if (n == 0) return;
  energy_bus(true, now());
  owe(n);
  energy_bus(false, now());
}

// ---- The chips' sink: a fault is one line on standard error, "NAME: panel: 1234.567 ms:
// command 0x24 while busy", counted (the window's title, the page, the closing line "faults 2";
// a headless run with any ends with status 1), and written to the bus trace.

void trace_fault(std::uint64_t us, const std::string &text) {
  if (trace) chip_trace_file_fault(&trace_file, us, text);
}

void sink_fault(void *, std::uint64_t us, const std::string &text) {
  ++faults;
  std::fprintf(stderr, "%s: panel: %s: %s\n", program.c_str(), stamp(us).c_str(), text.c_str());
  std::fflush(stderr);
  trace_fault(us, text);
}
void sink_trace(void *, std::uint64_t us, const std::string &text) {
  if (trace) write_line(us, text);
}
void sink_trace_open(void *, std::uint64_t us, const std::string &text) {
  if (trace) chip_trace_file_open(&trace_file, us, text);
}
void sink_trace_amend(void *, const std::string &text) {
  if (trace) chip_trace_file_amend(&trace_file, text);
}

// The chips' reports go to the board; the trace's only when there is a trace.
chip_sink board_sink() {
  chip_sink sink;
  sink.fault = sink_fault;
  if (trace) {
    sink.trace = sink_trace;
    sink.trace_open = sink_trace_open;
    sink.trace_amend = sink_trace_amend;
  }
  return sink;
}

// ---- The board's chips: one of each family, the run's controller one of them
// -------------------------

ssd16xx_chip ssd16xx;
uc81xx_chip uc81xx;
ssd1306_chip oled;
ssd16xx_panel ssd16xx_driver;
uc81xx_panel uc81xx_driver;
bool oled_driver_begun = false;

// What to write instead when the glass does not fit the chip: the turns it fits at, the
// presets of the chip at the build's size, or the build's size for the chip's modules.
std::string panel_fit_hint(const char *chip, int turns,
                           bool (*fits)(const board_setup &, std::string *),
                           const board_setup &setup) {
  std::string unused;
  int fitting = -1;
  for (int t = 0; t < 4 && fitting < 0; ++t) {
    board_setup turned = setup;
    turned.panel_turns = t;
    if (t != (turns & 3) && fits(turned, &unused)) fitting = t;
  }
  const std::string here = panels_of_build(chip);
  // The chip's modules whose picture is the build's turned a quarter.
  std::string turned;
  for (int k = 0; k < PANEL_COUNT; ++k)
    if (std::strcmp(PANELS[k].chip, chip) == 0 && PANELS[k].width == V_HEIGHT &&
        PANELS[k].height == V_WIDTH)
      turned += (turned.empty() ? "" : ", ") + std::string(PANELS[k].name);
  if (fitting >= 0)
    return ": use --panel-turns " + std::to_string(fitting) +
           (!here.empty() ? " (or a preset: --panel " + here + ")"
            : turned.empty()
                ? std::string()
                : " (or the picture upright, as a preset's: PANEL " + turned + ", " +
                      std::to_string(V_HEIGHT) + " \xC3\x97 " + std::to_string(V_WIDTH) + ")");
  if (!here.empty()) return ": use a preset: --panel " + here;
  // The chip's modules, each size once.
  const panel_preset *first = nullptr;
  std::string sizes;
  for (int k = 0; k < PANEL_COUNT; ++k) {
    const panel_preset &p = PANELS[k];
    if (std::strcmp(p.chip, chip) != 0) continue;
    const std::string size = std::to_string(p.width) + " \xC3\x97 " + std::to_string(p.height);
    if (sizes.find(size) != std::string::npos) continue;
    if (!first) first = &p;
    sizes += (sizes.empty() ? "" : ", ") + std::string(p.name) + " " + size;
  }
  if (!first) return std::string();
  return ": build it at a module's size: PANEL " + std::string(first->name) +
         " in your project's quorvane_add_app, or cmake -DQUORVANE_WIDTH=" +
         std::to_string(first->width) + " -DQUORVANE_HEIGHT=" + std::to_string(first->height) +
         " in this repository (the chip's modules: " + sizes + ")";
}

// The SSD16xx family.
ssd16xx_params ssd16xx_setup(const char *name, const board_setup &setup) {
  ssd16xx_params p = ssd16xx_preset(name);
  if (const panel_preset *module = preset_of(setup)) panel_ssd16xx_params(*module, &p);
  p.turns = setup.panel_turns & 3;
  p.screen = screen;
  p.sink = board_sink();
  p.colours = setup.colours;
  return p;
}
template <const char *NAME> bool ssd16xx_fits_at(const board_setup &setup, std::string *error) {
  return ssd16xx_fits(ssd16xx_setup(NAME, setup), error);
}
template <const char *NAME> bool ssd16xx_check(const board_setup &setup, std::string *error) {
  if (ssd16xx_fits_at<NAME>(setup, error)) return true;
  *error += panel_fit_hint(NAME, setup.panel_turns, ssd16xx_fits_at<NAME>, setup);
  return false;
}
template <const char *NAME> void ssd16xx_on(const board_setup &setup) {
  ssd16xx_power_on(&ssd16xx, ssd16xx_setup(NAME, setup), now());
  // Our driver as at power-up (its next refresh begins the panel and is a full one), then
  // the module's values.
  ssd16xx_driver = ssd16xx_panel();
  if (const panel_preset *module = preset_of(setup)) panel_ssd16xx_driver(*module, &ssd16xx_driver);
  ssd16xx_driver.quarter_turns = setup.panel_turns & 3;
  ssd16xx_driver.colours = setup.colours;
}
void ssd16xx_reset(bool low) {
  ssd16xx_reset_line(&ssd16xx, low, now());
}
void ssd16xx_byte(bool data, std::uint8_t byte) {
  if (data)
    ssd16xx_data(&ssd16xx, &byte, 1, now());
  else
    ssd16xx_command(&ssd16xx, byte, now());
}
void ssd16xx_run(const std::uint8_t *bytes, std::size_t n) {
  ssd16xx_data(&ssd16xx, bytes, n, now());
}
bool ssd16xx_level() {
  return ssd16xx_busy(&ssd16xx, now());
}
void ssd16xx_refresh(refresh_mode mode, const panel_area &area) {
  ssd16xx_refresh_region(&ssd16xx_driver, mode, area.x, area.y, area.w, area.h);
}
constexpr char SSD1680[] = "ssd1680", SSD1681[] = "ssd1681", SSD1683[] = "ssd1683";

// The UC81xx family.
uc81xx_params uc81xx_setup(const board_setup &setup) {
  uc81xx_params p;
  if (const panel_preset *module = preset_of(setup)) panel_uc81xx_params(*module, &p);
  p.turns = setup.panel_turns & 3;
  p.screen = screen;
  p.sink = board_sink();
  p.colours = setup.colours;
  return p;
}
bool uc81xx_fits_at(const board_setup &setup, std::string *error) {
  return uc81xx_fits(uc81xx_setup(setup), error);
}
bool uc81xx_check(const board_setup &setup, std::string *error) {
  if (uc81xx_fits_at(setup, error)) return true;
  *error += panel_fit_hint("uc8176", setup.panel_turns, uc81xx_fits_at, setup);
  return false;
}
void uc81xx_on(const board_setup &setup) {
  uc81xx_power_on(&uc81xx, uc81xx_setup(setup), now());
  // Our driver as at power-up (its next refresh begins the panel and is a full one), then
  // the module's values.
  uc81xx_driver = uc81xx_panel();
  if (const panel_preset *module = preset_of(setup)) panel_uc81xx_driver(*module, &uc81xx_driver);
  uc81xx_driver.quarter_turns = setup.panel_turns & 3;
  uc81xx_driver.colours = setup.colours;
}
void uc81xx_reset(bool low) {
  uc81xx_reset_line(&uc81xx, low, now());
}
void uc81xx_byte(bool data, std::uint8_t byte) {
  if (data)
    uc81xx_data(&uc81xx, &byte, 1, now());
  else
    uc81xx_command(&uc81xx, byte, now());
}
void uc81xx_run(const std::uint8_t *bytes, std::size_t n) {
  uc81xx_data(&uc81xx, bytes, n, now());
}
bool uc81xx_level() {
  return uc81xx_busy_n(&uc81xx, now());
}
void uc81xx_refresh(refresh_mode mode, const panel_area &area) {
  uc81xx_refresh_region(&uc81xx_driver, mode, area.x, area.y, area.w, area.h);
}

// The OLED controllers.
ssd1306_params oled_setup_of(oled_kind kind, const board_setup &setup) {
  ssd1306_params p;
  p.kind = kind;
  p.turns = setup.panel_turns & 3;
  p.address = setup.i2c_address;
  p.external_vcc = setup.oled_vcc_external;
  p.screen = screen;
  p.sink = board_sink();
  return p;
}
template <oled_kind KIND> bool oled_fits_at(const board_setup &setup, std::string *error) {
  return ssd1306_fits(oled_setup_of(KIND, setup), error);
}
template <oled_kind KIND> bool oled_check(const board_setup &setup, std::string *error) {
  if (oled_fits_at<KIND>(setup, error)) return true;
  *error += panel_fit_hint(KIND == oled_ssd1306 ? "ssd1306" : "sh1106", setup.panel_turns,
                           oled_fits_at<KIND>, setup);
  return false;
}
template <oled_kind KIND> void oled_on(const board_setup &setup) {
  ssd1306_power_on(&oled, oled_setup_of(KIND, setup), now());
  oled_driver_begun = false;
}
void oled_reset(bool low) {
  ssd1306_reset_line(&oled, low, now());
}
void oled_byte(bool data, std::uint8_t byte) {
  ssd1306_spi_byte(&oled, data, byte, now());
}
void oled_run(const std::uint8_t *bytes, std::size_t n) {
  ssd1306_spi_data(&oled, bytes, n, now());
}
bool oled_i2c_transfer(std::uint8_t address, const std::uint8_t *bytes, std::size_t n) {
  return ssd1306_i2c_write(&oled, address, bytes, n, now());
}
bool oled_level() {
  return false; // no BUSY line
}
// The runner's refreshes through our driver over I2C at the module's address, the driver begun
// (reset and init) before the first.
template <oled_kind KIND> void oled_refresh(refresh_mode, const panel_area &area) {
  oled_setup setup;
  setup.wires = oled_i2c;
  setup.address = oled.address;
  setup.rows = oled.rows;
  setup.quarter_turns = oled.turns;
  setup.external_vcc = oled.external_vcc;
  if (KIND == oled_ssd1306) {
    if (!oled_driver_begun) oled_driver_begun = ssd1306_begin(setup);
    ssd1306_write_region(area.x, area.y, area.w, area.h);
  } else {
    if (!oled_driver_begun) oled_driver_begun = sh1106_begin(setup);
    sh1106_write_region(area.x, area.y, area.w, area.h);
  }
}

// The energy account told the chip's state at rest after each bus operation (its refreshes the
// account takes from the glass): an e-paper chip idle or in deep sleep mode 1 or 2 (the UC81xx's
// one deep sleep keeps its RAM: mode 1); an OLED off, or on with its lit pixels and contrast.
std::uint64_t counted_generation = ~std::uint64_t(0);
std::uint64_t counted_lit = 0;
bool is_ssd16xx(const controller_model *m);
void note_energy() {
  const std::uint64_t t = now();
  if (!model) return energy_watch_glass(t);
  if (oled_controller(model)) {
    const bool on = oled.on && (oled.pump || oled.external_vcc) && !oled.in_reset;
    if (!on) return energy_panel_rest(panel_off, t);
    if (screen && screen->generation != counted_generation) {
      counted_generation = screen->generation;
      counted_lit = 0;
      for (std::uint8_t byte : oled.picture) counted_lit += unsigned(__builtin_popcount(byte));
    }
    return energy_panel_rest(panel_on, t, counted_lit, std::uint64_t(oled.rows) * 128,
                             oled.contrast);
  }
  if (is_ssd16xx(model))
    return energy_panel_rest(!ssd16xx.core.asleep      ? panel_idle
                             : ssd16xx.sleep_mode == 2 ? panel_sleep2
                                                       : panel_sleep1,
                             t);
  energy_panel_rest(uc81xx.core.asleep ? panel_sleep1 : panel_idle, t);
}

} // namespace

extern const controller_model SSD1680_CONTROLLER = {
    SSD1680, ssd16xx_check<SSD1680>, ssd16xx_on<SSD1680>, ssd16xx_reset, ssd16xx_byte, ssd16xx_run,
    nullptr, ssd16xx_level,          ssd16xx_refresh};
extern const controller_model SSD1681_CONTROLLER = {
    SSD1681, ssd16xx_check<SSD1681>, ssd16xx_on<SSD1681>, ssd16xx_reset, ssd16xx_byte, ssd16xx_run,
    nullptr, ssd16xx_level,          ssd16xx_refresh};
extern const controller_model SSD1683_CONTROLLER = {
    SSD1683, ssd16xx_check<SSD1683>, ssd16xx_on<SSD1683>, ssd16xx_reset, ssd16xx_byte, ssd16xx_run,
    nullptr, ssd16xx_level,          ssd16xx_refresh};
extern const controller_model UC8176_CONTROLLER = {"uc8176",     uc81xx_check, uc81xx_on,
                                                   uc81xx_reset, uc81xx_byte,  uc81xx_run,
                                                   nullptr,      uc81xx_level, uc81xx_refresh};
const controller_model SSD1306_CONTROLLER = {"ssd1306",
                                             oled_check<oled_ssd1306>,
                                             oled_on<oled_ssd1306>,
                                             oled_reset,
                                             oled_byte,
                                             oled_run,
                                             oled_i2c_transfer,
                                             oled_level,
                                             oled_refresh<oled_ssd1306>};
const controller_model SH1106_CONTROLLER = {"sh1106",
                                            oled_check<oled_sh1106>,
                                            oled_on<oled_sh1106>,
                                            oled_reset,
                                            oled_byte,
                                            oled_run,
                                            oled_i2c_transfer,
                                            oled_level,
                                            oled_refresh<oled_sh1106>};

const controller_model *const CONTROLLERS[] = {&SSD1680_CONTROLLER, &SSD1681_CONTROLLER,
                                               &SSD1683_CONTROLLER, &UC8176_CONTROLLER,
                                               &SSD1306_CONTROLLER, &SH1106_CONTROLLER};
const int CONTROLLER_COUNT = int(sizeof CONTROLLERS / sizeof CONTROLLERS[0]);

const controller_model *find_controller(const char *name) {
  for (int k = 0; k < CONTROLLER_COUNT; ++k)
    if (std::strcmp(CONTROLLERS[k]->name, name) == 0) return CONTROLLERS[k];
  return nullptr;
}

namespace {
bool is_ssd16xx(const controller_model *m) {
  return m == &SSD1680_CONTROLLER || m == &SSD1681_CONTROLLER || m == &SSD1683_CONTROLLER;
}
} // namespace

energy_setup energy_setup_of(const board_setup &setup) {
  energy_setup e;
  const controller_model *c = setup.controller;
  e.oled = oled_controller(c);
  const panel_preset *module = preset_of(setup);
  if (!module)
    module = find_panel(!e.oled                                        ? "GDEY042T81"
                        : c == &SH1106_CONTROLLER                      ? "sh1106-128x64"
                        : oled_glass_rows(*c, setup.panel_turns) == 32 ? "ssd1306-128x32"
                                                                       : "ssd1306-128x64");
  std::string why;
  energy_figures &f = e.figures;
  if (module) panel_energy_figures(*module, &f, &why), e.source = module->name;
  const board_preset *b = setup.board ? setup.board : &BOARDS[0];
  energy_parse_figures("board", b->figures, &f, &why);
  // The command line's over them.
  const energy_figures &g = setup.energy_given;
  for (int s = 0; s < PANEL_POWER_COUNT; ++s)
    if (g.panel_given[s]) f.panel[s] = g.panel[s], f.panel_given[s] = true;
  for (int s = 0; s < BOARD_POWER_COUNT; ++s)
    if (g.board_given[s]) f.board[s] = g.board[s], f.board_given[s] = true;
  for (int s = 0; s < RADIO_POWER_COUNT; ++s)
    if (g.radio_given[s]) f.radio[s] = g.radio[s], f.radio_given[s] = true;
  if (g.oled_dark_given) f.oled_dark = g.oled_dark, f.oled_dark_given = true;
  if (g.oled_lit_given) f.oled_lit = g.oled_lit, f.oled_lit_given = true;
  if (g.connect_given) f.connect_ms = g.connect_ms, f.connect_given = true;
  // What neither gives: a delay and the bus as the board running; sleep mode 2 as mode 1.
  if (!f.board_given[board_wait]) f.board[board_wait] = f.board[board_active];
  if (!f.board_given[board_bus]) f.board[board_bus] = f.board[board_active];
  if (!f.panel_given[panel_sleep2]) f.panel[panel_sleep2] = f.panel[panel_sleep1];
  f.radio[radio_off] = 0;
  e.csv = setup.energy_csv;
  return e;
}

bool oled_controller(const controller_model *c) {
  return c == &SSD1306_CONTROLLER || c == &SH1106_CONTROLLER;
}

int oled_glass_rows(const controller_model &m, int turns) {
  return oled_glass_rows(&m == &SH1106_CONTROLLER ? oled_sh1106 : oled_ssd1306, turns);
}

// ---- The run's calls
// ---------------------------------------------------------------------------

bool controller_start(const board_setup &setup, const board_clock &run_clock, glass *run_screen,
                      std::string *error) {
  close_trace();
  trace_file = chip_trace_file();
  model = setup.controller;
  the_setup = setup;
  the_clock = &run_clock;
  screen = run_screen;
  program = setup.name;
  turns = setup.panel_turns & 3;
  faults = 0, owed_us = 0;
  module_cut = cut_data_faulted = false;
  tally = bus_tally();
  counted_generation = ~std::uint64_t(0);
  if (model && model->check && !model->check(setup, error)) return false;
  if (!energy_start(energy_setup_of(setup), run_screen, now(), error)) return false;
  if (!model) return true;
  if (!setup.bus_trace.empty()) {
    errno = 0;
#ifdef __EMSCRIPTEN__
    // The page takes no bus-trace parameter and has no files: leaving fopen out of its build
    // leaves out emscripten's file system, two thirds of the page's script.
    errno = ENOSYS;
#else
    trace = std::fopen(setup.bus_trace.c_str(), "w");
#endif
    if (!trace) {
      *error = "cannot write the bus trace '" + setup.bus_trace +
               "': " + std::strerror(errno ? errno : EIO);
      return false;
    }
    // A line at a time, so that a run stopped from outside (a window killed) keeps its trace.
    std::setvbuf(trace, nullptr, _IOLBF, 1 << 16);
    trace_file.file = trace;
    static bool registered = false;
    if (!registered) registered = std::atexit(at_exit) == 0;
  }
  model->power_on(setup);
  note_energy();
  return true;
}

const controller_model *controller_in_use() {
  return model;
}

int controller_fault_count() {
  return faults;
}

namespace {

// "1 byte", "2 bytes".
std::string counted(std::uint64_t n, const char *what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string hex_address(int address) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", unsigned(address));
  return text;
}

// The bus's own faults and notes, each in a few words with its count: "spi: 4736 bytes with cs
// high", "i2c: 12 transfers to 0x3D not acknowledged"; whole: a fault's line with what to do, and
// no notes (the closing line has them).
std::vector<std::string> bus_notes(bool whole) {
  std::vector<std::string> notes;
  if (tally.unreceived > 0)
    notes.push_back("bus: " + counted(tally.unreceived, "byte") +
                    " sent and no controller to take them" +
                    (whole ? ": give --panel or --controller" : ""));
  if (tally.deselected > 0 && tally.deselected_fault) {
    std::string note = "spi: " + counted(tally.deselected, "byte") + " with cs high";
    if (whole) {
      note += " \xE2\x80\x94 the module's cs is pin " + std::to_string(tally.cs_pin) + ";";
      if (tally.driven_pin >= 0)
        note += " the sketch drives pin " + std::to_string(tally.driven_pin) + "?";
      note += " see --pins";
    }
    notes.push_back(note);
  } else if (tally.deselected > 0 && !whole) {
    // The module took bytes of its own with cs low: these were another device's (a card's).
    notes.push_back("spi: " + counted(tally.deselected, "byte") +
                    " with cs high, beside the module's own");
  }
  if (whole) return notes;
  for (int a = 0; a < 128; ++a)
    if (tally.not_acknowledged[a] > 0)
      notes.push_back("i2c: " + counted(tally.not_acknowledged[a], "transfer") + " to " +
                      hex_address(a) + " not acknowledged");
  return notes;
}

// A fault the bus sums up is counted at its first byte, so that the title and the page show it
// at once; its line, with the count, comes at the run's end (controller_report).
void count_bus_fault(std::uint64_t before) {
  if (before == 0) ++faults;
}

// SPI bytes with cs high are a fault while the module has taken none of its own: once it has,
// they were another device's on the same bus, and the fault is withdrawn.
void deselected_fault(bool on) {
  if (tally.deselected_fault == on) return;
  tally.deselected_fault = on;
  faults += on ? 1 : -1;
}

} // namespace

std::string controller_faults_line() {
  std::string line = model || faults > 0 ? ", faults " + std::to_string(faults) : std::string();
  for (const std::string &note : bus_notes(false)) line += "; " + note;
  return line;
}

std::string controller_faults_title() {
  return model || faults > 0 ? " \xC2\xB7 faults " + std::to_string(faults) : std::string();
}

namespace {

bool ssd16xx_in_use() {
  return model == &SSD1680_CONTROLLER || model == &SSD1681_CONTROLLER ||
         model == &SSD1683_CONTROLLER;
}

// The bus falls quiet (the board sleeps with the module powered, or the run ends): a command the
// chip still waits for bytes of ends (a deep sleep without its byte is named then).
void chip_bus_rests() {
  if (module_cut) return;
  if (ssd16xx_in_use()) ssd16xx_bus_rests(&ssd16xx, now());
  if (model == &UC8176_CONTROLLER) uc81xx_bus_rests(&uc81xx, now());
}

// A fault of the board's own, as the chips' are: a line on standard error, counted, traced.
void board_fault(const std::string &text) {
  sink_fault(nullptr, now(), text);
}

} // namespace

void controller_report() {
  if (tally.reported) return;
  chip_bus_rests();
  tally.reported = true;
  for (const std::string &note : bus_notes(true)) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), note.c_str());
    trace_fault(now(), note);
  }
  std::fflush(stderr);
}

std::uint64_t controller_bytes_sent() {
  return tally.sent;
}
std::uint64_t controller_bytes_taken() {
  return tally.taken;
}

void controller_spi_deselected(std::size_t n, int cs_pin, int driven_pin) {
  the_clock->service();
  tally.sent += n;
  if (!model) {
    // With no controller that is what to mend first.
    count_bus_fault(tally.unreceived);
    tally.unreceived += n;
    return;
  }
  if (tally.deselected == 0) tally.cs_pin = cs_pin, tally.driven_pin = driven_pin;
  tally.deselected += n;
  if (tally.spi_taken == 0) deselected_fault(true);
}

void controller_finish() {
  close_trace();
  energy_finish(now());
}

void controller_board_sleeps(bool cut) {
  if (!model) return;
  if (!cut) {
    chip_bus_rests();
    return;
  }
  module_cut = true, cut_data_faulted = false;
  if (trace) {
    close_open_line();
    write_line(now(), "power cut: the board sleeps, the module's supply gated");
  }
  // An OLED shows nothing without its supply; e-paper keeps its picture.
  static const std::uint8_t dark[BIT_BUFFER_SIZE] = {};
  if (oled_controller(model)) glass_show(screen, dark, 0, true, now());
}

void controller_board_wakes(bool cut) {
  if (!model || !cut) return;
  if (trace) {
    close_open_line();
    write_line(now(), "power back: the board woke");
  }
  model->power_on(the_setup);
  module_cut = false;
  // The glass kept its picture; the chip's RAM did not.
  if (ssd16xx_in_use()) ssd16xx.core.power_was_cut = true;
  if (model == &UC8176_CONTROLLER) uc81xx.core.power_was_cut = true;
  note_energy();
}

int glass_turns() {
  return turns;
}
int glass_sources() {
  return glass_sources_at(turns);
}
int glass_gates() {
  return glass_gates_at(turns);
}

const std::uint8_t *ssd16xx_model_ram(bool is_red, int *bytes) {
  *bytes = ssd16xx.row_bytes;
  return is_red ? ssd16xx.red : ssd16xx.bw;
}

const std::uint8_t *uc81xx_model_ram(bool old) {
  return old ? uc81xx.old_ram : uc81xx.new_ram;
}

// ---- The bus
// -----------------------------------------------------------------------------------------

void controller_spi(bool data, const std::uint8_t *bytes, std::size_t n) {
  the_clock->service();
  tally.sent += n;
  if (!model && n > 0) count_bus_fault(tally.unreceived), tally.unreceived += n;
  if (model && n > 0 && module_cut) {
    // No supply: the bytes reach no chip. Each command a fault, a run of data one.
    if (!data)
      for (std::size_t k = 0; k < n; ++k)
        board_fault("command " + chip_code(bytes[k]) +
                    " to the module while its power is cut (the board sleeps): not taken");
    else if (!cut_data_faulted)
      board_fault("data to the module while its power is cut (the board sleeps): not taken");
    cut_data_faulted = data;
  } else if (model && n > 0) {
    tally.taken += n, tally.spi_taken += n;
    deselected_fault(false);
    if (data && model->spi_data)
      model->spi_data(bytes, n);
    else if (model->spi_byte)
      for (std::size_t k = 0; k < n; ++k) model->spi_byte(data, bytes[k]);
    note_energy();
  }
  bus_time(n);
}

void controller_reset_line(bool low) {
  the_clock->service();
  if (model && module_cut) return; // no supply: the line reaches no chip
  if (model && model->reset_line) model->reset_line(low), note_energy();
}

bool controller_busy() {
  the_clock->service();
  owe(1);
  if (module_cut) return false; // no supply: the line reads low
  return model && model->busy_level && model->busy_level();
}

bool controller_i2c(std::uint8_t address, const std::uint8_t *bytes, std::size_t n) {
  the_clock->service();
  if (model && module_cut) {
    board_fault("i2c write to " + hex_address(address) +
                " while the module's power is cut (the board sleeps): not acknowledged");
    tally.sent += n;
    owe(n + 1);
    return false;
  }
  const bool acknowledged = model && model->i2c_write && model->i2c_write(address, bytes, n);
  tally.sent += n;
  if (!model) {
    count_bus_fault(tally.unreceived);
    tally.unreceived += n;
  } else if (acknowledged) {
    tally.taken += n;
  } else {
    ++tally.not_acknowledged[address & 0x7F];
  }
  if (model) note_energy();
  bus_time(n + 1); // the address byte too
  return acknowledged;
}

void bus_command(std::uint8_t code) {
  controller_spi(false, &code, 1);
}
void bus_data(const std::uint8_t *bytes, std::size_t n) {
  controller_spi(true, bytes, n);
}
void bus_reset() {
  controller_reset_line(true);
  the_clock->pass_us(10000);
  controller_reset_line(false);
}
bool bus_busy() {
  return controller_busy();
}
bool bus_i2c_write(std::uint8_t address, const std::uint8_t *bytes, std::size_t n) {
  return controller_i2c(address, bytes, n);
}
