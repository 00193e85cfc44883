// An emulated panel controller: the bytes a driver sends over the bus, decoded into the
// controller's RAM and registers, and shown on the glass as the module would show them. Each
// controller family is a file of its own that fills in a controller_model; the runtime's core
// keeps the one chosen by --controller, routes app/bus.h's calls (and the Arduino core's SPI,
// Wire and pins) to it, and gives it the services below. No windowing library: every runner
// shares it.
#pragma once

#include "app/app.h"
#include "app/panel.h"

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

// ---- The core's services to the models
// ------------------------------------------------------------

// A fault: one line on standard error, "NAME: panel: 1234.567 ms: command 0x24 while busy",
// counted (the window's title, the page, the closing line "faults 2"; a headless run with any
// ends with status 1), and written to the bus trace.
void controller_fault(const std::string &text);
// A line of the bus trace (--bus-trace FILE), the time put before it; nothing without a trace.
void controller_trace(const std::string &text);
bool controller_tracing(); // whether a trace is being written (to skip building its lines)

// The e-paper glass: a refresh of mode over area (the display's own upright coordinates) to
// picture (one bit a pixel in the plane's layout, 1 = lit), driving every pixel of the area, or
// only those whose bit in driven is 1 (nullptr: all); starts now and returns its time in µs
// (--timing's for the mode), during which the controller is busy.
std::uint64_t glass_refresh(refresh_mode mode, const panel_area &area, const std::uint8_t *picture,
                            const std::uint8_t *driven);
// The OLED glass: shows picture (the plane's layout, 1 = lit) at once, lit pixels at brightness
// 0 … 255 of the way from the unlit colour to the lit one; off shows every pixel unlit.
void glass_show(const std::uint8_t *picture, int brightness, bool off);
