// An emulated panel controller: the bytes a driver sends over the bus, decoded into the
// controller's RAM and registers, and shown on the glass as the module would show them. Each
// controller family is a file of its own that fills in a controller_model; the runtime's core
// keeps the one chosen by --controller, routes app/bus.h's calls (and the Arduino core's SPI,
// Wire and pins) to it, and gives it the services below. No windowing library: every runner
// shares it.
#pragma once

#include "app/app.h"
#include "emulator/glass/glass.h"
#include "display/bit_buffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct app_options;

// One emulated controller. Times are the run's (runtime_now_us()); a model never sleeps, it only
// records until when it is busy.
struct controller_model {
  const char *name; // the --controller name: "ssd1680", "uc8176", "ssd1306", …
  // Checks the options (the build's display turned by --panel-turns, --i2c-address, …) against
  // the controller; false with error set to one line (a bad option: status 2).
  bool (*check)(const app_options &options, std::string *error);
  // Power-up: the RAM holds its fixed pseudo-random pattern, the registers their reset values,
  // the glass is blank (white paper, dark OLED).
  void (*power_on)(const app_options &options);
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

// ---- The bus, for the runner's faces and the Arduino core
// ---------------------------------------- Each is a runner call as board_millis is: the face is
// serviced, and time passes, 1 µs a byte (the emulated clock's 8 MHz SPI; on a real clock the time
// is waited once a millisecond of it is owed). Without a --controller the bytes go nowhere, BUSY
// reads low and I2C is not acknowledged. app/bus.h's functions are these.

// Bytes over SPI with the D/C line high (data) or low (commands and their parameters).
void controller_spi(bool data, const std::uint8_t *bytes, std::size_t n);
// The reset line driven low (held in reset) or high (the rising edge ends the reset).
void controller_reset_line(bool low);
// The BUSY line's level: true = high.
bool controller_busy();
// One I2C write; false when no controller acknowledges the address.
bool controller_i2c(std::uint8_t address, const std::uint8_t *bytes, std::size_t n);

// ---- The core's side: the runtime's calls
// ------------------------------------------------------------

// The run's controller from options (none without --controller): checks it against the glass
// (false with error set: a bad option, status 2), opens the bus trace, powers the controller on.
bool controller_start(const app_options &options, std::string *error);
// The controller of the run, or nullptr.
const controller_model *controller_in_use();
// The faults so far; and ", faults N" for the closing line, " · faults N" for the title (both
// empty without a controller).
int controller_fault_count();
std::string controller_faults_line();
std::string controller_faults_title();
// The trace's last line written and its file flushed (the run's end).
void controller_finish();

// ---- The core's services to the models
// ------------------------------------------------------------

// A fault: one line on standard error, "NAME: panel: 1234.567 ms: command 0x24 while busy",
// counted (the window's title, the page, the closing line "faults 2"; a headless run with any
// ends with status 1), and written to the bus trace.
void controller_fault(const std::string &text);
// A line of the bus trace (--bus-trace FILE), the time put before it; nothing without a trace.
void controller_trace(const std::string &text);
bool controller_tracing(); // whether a trace is being written (to skip building its lines)
// The line of the command in progress, which its data may still change: controller_trace_open
// begins it, stamped with the time now; controller_trace_amend replaces its text. It is written
// before the next line of the trace (a command, a fault, a BUSY edge) or at the run's end.
void controller_trace_open(const std::string &text);
void controller_trace_amend(const std::string &text);
// A line stamped with an earlier time than now (a BUSY edge noticed late); the open line first.
void controller_trace_at(std::uint64_t us, const std::string &text);

// The bytes as the trace shows a command's parameters: "00 31", the first 16 of a longer run
// and its count ("… 153 bytes").
std::string controller_hex(const std::uint8_t *bytes, std::size_t n, std::size_t total);
// A RAM's fixed pseudo-random power-up content, the same in every run for a seed.
void controller_pattern(std::uint8_t *ram, std::size_t n, std::uint32_t seed);

// The glass's native geometry: the build's display turned by --panel-turns, sources × gates.
int glass_sources();
int glass_gates();
int glass_turns();
// The display pixel (x, y), upright, that glass pixel (source u, gate v) is (transfer.h's turns).
inline void glass_to_display(int turns, int u, int v, int *x, int *y) {
  switch (turns & 3) {
  case 0:
    *x = u, *y = v;
    break;
  case 1:
    *x = v, *y = V_HEIGHT - 1 - u;
    break;
  case 2:
    *x = V_WIDTH - 1 - u, *y = V_HEIGHT - 1 - v;
    break;
  default:
    *x = V_WIDTH - 1 - v, *y = u;
    break;
  }
}
// Sets or clears pixel (x, y) of a picture in the plane's layout.
inline void glass_put(std::uint8_t *picture, int x, int y, bool on) {
  std::uint8_t &byte = picture[std::size_t(y) * ROW_BYTES + unsigned(x) / 8];
  const std::uint8_t mask = std::uint8_t(0x80u >> (unsigned(x) % 8));
  byte = on ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
}

// The e-paper glass: a refresh of mode over area (the display's own upright coordinates) to
// picture (one bit a pixel in the plane's layout, 1 = lit), driving every pixel of the area, or
// only those whose bit in driven is 1 (nullptr: all); starts now and returns its time in µs
// (--timing's for the mode), during which the controller is busy.
std::uint64_t glass_refresh(refresh_mode mode, const panel_area &area, const std::uint8_t *picture,
                            const std::uint8_t *driven);
// The OLED glass: shows picture (the plane's layout, 1 = lit) at once, lit pixels at brightness
// 0 … 255 of the way from the unlit colour to the lit one; off shows every pixel unlit.
void glass_show(const std::uint8_t *picture, int brightness, bool off);
