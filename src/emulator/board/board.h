// The board room: the bus and the pins between the app (or the Arduino core) and the board's
// chip. It holds the chip a run chose by name (one of the chips room's values), routes SPI, I2C,
// the reset line and BUSY to it, keeps the faults list and writes the bus trace, and runs our
// driver for the chip when the runner refreshes the panel. It knows the time only through the
// clock it is given and the glass only as the one it is given: it includes the chips, the glass
// and the toolkit, never the run. No windowing library: every runner shares it.
#pragma once

#include "app/app.h"
#include "display/bit_buffer.h"
#include "emulator/board/energy.h"
#include "emulator/glass/glass.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What the board is built with: the run's options that concern it.
struct controller_model;
struct panel_preset;
struct board_setup {
  const controller_model *controller = nullptr; // nullptr: no controller, the bus goes nowhere
  // The module (--panel NAME): the chip's times, our driver's BUSY limit; used when its chip is
  // the controller. nullptr: the controller's own defaults.
  const panel_preset *preset = nullptr;
  std::string name = "app";              // the program's name, before its fault lines
  int panel_turns = 0;                   // the display as the glass holds it
  std::uint8_t i2c_address = 0x3C;       // the OLED module's own, 0x3C or 0x3D
  bool oled_vcc_external = false;        // the OLED module needs no charge pump
  std::string bus_trace;                 // the trace's file; empty: none
  panel_colour_set colours = colours_bw; // the glass on the chip (--panel-colours)
  // The energy account: the board preset (nullptr: the first, esp32), the command line's
  // figures (those marked given) over the module's and the preset's, the CSV's file.
  const board_preset *board = nullptr;
  energy_figures energy_given;
  std::string energy_csv;
};

// The run's clock as the board sees it. A bus operation takes time (1 µs a byte, the emulated
// clock's 8 MHz SPI): the board lets it pass through pass_us, on a real clock once a millisecond
// of it is owed.
struct board_clock {
  std::uint64_t (*now_us)();         // the time now
  void (*service)();                 // the runner's share of every call (its events taken)
  void (*pass_us)(std::uint64_t us); // us pass
  bool (*emulated)();                // whether the clock is the emulated one
};

// One controller the board can carry. Times are the board clock's; a model never sleeps, it only
// records until when it is busy.
struct controller_model {
  const char *name; // the --controller name: "ssd1680", "uc8176", "ssd1306", …
  // Checks the setup (the build's display turned by panel_turns, the I2C address, …) against the
  // controller; false with error set to one line (a bad option: status 2).
  bool (*check)(const board_setup &setup, std::string *error);
  // Power-up: the RAM holds its fixed pseudo-random pattern, the registers their reset values,
  // the glass is blank (white paper, dark OLED).
  void (*power_on)(const board_setup &setup);
  // The reset line: low holds the controller in reset; the rising edge ends the reset.
  void (*reset_line)(bool low);
  // One byte over SPI with the D/C line low (a command or its parameters) or high (data).
  void (*spi_byte)(bool data, std::uint8_t byte);
  // A run of D/C-high bytes; the same as spi_byte for each, but a model may decode it faster.
  void (*spi_data)(const std::uint8_t *bytes, std::size_t n);
  // One I2C transfer (START, address, bytes, STOP); false when the address is not the
  // controller's (no acknowledge). nullptr for a controller with no I2C.
  bool (*i2c_write)(std::uint8_t address, const std::uint8_t *bytes, std::size_t n);
  // The BUSY line's level now: true = high (SSD16xx: busy; UC81xx: BUSY_N high = idle).
  bool (*busy_level)();
  // The runner's own panel_refresh* with this controller: our driver for it, over the emulated
  // bus (begin is called once, before the first refresh).
  void (*driver_refresh)(refresh_mode mode, const panel_area &area);
};

// All the controllers, in --help's order, and one by name (nullptr when there is none).
extern const controller_model *const CONTROLLERS[];
extern const int CONTROLLER_COUNT;
const controller_model *find_controller(const char *name);
extern const controller_model SSD1306_CONTROLLER; // "ssd1306"
extern const controller_model SH1106_CONTROLLER;  // "sh1106"
// The glass's rows of an OLED controller that the build's display, turned by turns, fits: 64 or
// 32 (SSD1306), 64 (SH1106); 0 when it fits none.
int oled_glass_rows(const controller_model &model, int turns);
// Whether c is one of the OLED controllers (nullptr is not).
bool oled_controller(const controller_model *c);

// ---- The bus, for the runner's faces and the Arduino core
// ----------------------------------------
// Each is a runner call as board_millis is: the face is serviced, and time passes, 1 µs a byte.
// Without a controller the bytes go nowhere, BUSY reads low and I2C is not acknowledged.
// app/bus.h's functions are these.

// Bytes over SPI with the D/C line high (data) or low (commands and their parameters).
void controller_spi(bool data, const std::uint8_t *bytes, std::size_t n);
// The reset line driven low (held in reset) or high (the rising edge ends the reset).
void controller_reset_line(bool low);
// The BUSY line's level: true = high.
bool controller_busy();
// One I2C write; false when no controller acknowledges the address.
bool controller_i2c(std::uint8_t address, const std::uint8_t *bytes, std::size_t n);
// n SPI bytes that reached nobody: sent while the cs line was high. cs_pin is the pin wired to
// cs, driven_pin the pin the sketch drove low as a cs instead (-1: none known). A fault, counted
// once, as long as the module takes no SPI byte of its own in the run (then they were another
// device's: the closing line names them, no fault); no bus time passes.
void controller_spi_deselected(std::size_t n, int cs_pin, int driven_pin);

// ---- The run's calls
// ----------------------------------------------------------------------------

// The board for a run: the controller of setup (none without one) checked against the glass
// (false with error set: a bad option, status 2), the bus trace opened, the controller powered on
// driving screen. clock must outlive the run.
bool controller_start(const board_setup &setup, const board_clock &clock, glass *screen,
                      std::string *error);
// The energy account's figures for a setup: the module's (or, without one, those of the
// catalogue's first module of the controller's kind: GDEY042T81, ssd1306-128x64 or -128x32,
// sh1106-128x64), the board preset's, and the given ones over them.
energy_setup energy_setup_of(const board_setup &setup);
// The controller of the run, or nullptr.
const controller_model *controller_in_use();
// The faults so far; and ", faults N" for the closing line, " · faults N" for the title (both
// empty without a controller and its faults). The closing line's also names what the bus sums up
// over the run, each with its count: "; bus: 4736 bytes sent and no controller to take them",
// "; spi: 4736 bytes with cs high", "; i2c: 12 transfers to 0x3D not acknowledged".
int controller_fault_count();
std::string controller_faults_line();
std::string controller_faults_title();
// The bus's faults summed up over the run, each one line on standard error with its count and
// what to do ("NAME: spi: 4736 bytes with cs high — the module's cs is pin 5; the sketch drives
// pin 12? see --pins"), and in the bus trace; once, at the run's end, before its closing line.
void controller_report();
// The bytes the app sent over the bus (SPI and I2C, those that reached nobody too), and those the
// controller took.
std::uint64_t controller_bytes_sent();
std::uint64_t controller_bytes_taken();
// The board's deep sleep (--panel-power): with cut the module's supply is gated while the board
// sleeps (an OLED goes dark, an e-paper glass keeps its picture) and it wakes in its power-on
// state (RAM noise, the registers' reset values), our driver told so (its next refresh is full);
// without, the controller stays as it was, asleep or awake.
void controller_board_sleeps(bool cut);
void controller_board_wakes(bool cut);
// The trace's last line written and its file flushed (the run's end).
void controller_finish();

// The glass's native geometry: the build's display turned by the setup's panel_turns.
int glass_sources();
int glass_gates();
int glass_turns();

// What the board's e-paper chips hold, for the tests: the SSD16xx's BW RAM (red false) or RED
// RAM, gates rows of *row_bytes bytes, RAM byte (X, Y) at Y · row_bytes + X; the UC81xx's OLD RAM
// (old true, DTM1) or NEW RAM (DTM2), 300 rows of UC81XX_RAM_ROW_BYTES.
const std::uint8_t *ssd16xx_model_ram(bool red, int *row_bytes);
const std::uint8_t *uc81xx_model_ram(bool old);
