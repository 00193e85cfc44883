// The SSD16xx family (SSD1680, SSD1681, SSD1683), emulated byte by byte: the BW and RED RAMs with
// their windows, address counters and data-entry modes, the display update controls, the
// waveform loaded and the temperature it was loaded at, sleep, BUSY, and the display step that
// refreshes the glass through the panel model. Our driver (panels/ssd16xx.h) is the runner's.
#include "emulator/chips/ssd16xx.h"

#include "emulator/board/board.h"

#include "emulator/run/runtime.h"
#include "drivers/ssd16xx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct chip {
  const char *name;
  int sources, gates; // the RAM's size
};
constexpr chip SSD1680 = {"ssd1680", 176, 296}, SSD1681 = {"ssd1681", 200, 200},
               SSD1683 = {"ssd1683", 400, 300};
constexpr int MOST_RAM_BYTES = 50 * 300;

// The BUSY times (µs): after a reset, and for an activation without a display step.
constexpr std::uint64_t RESET_BUSY_US = 1000, NO_DISPLAY_BUSY_US = 2000;
// The waveform loaded at this temperature or above is the fast one.
constexpr int FAST_WAVEFORM_T = 80;

// The command in progress: its code, or one of these.
constexpr int NO_COMMAND = -1; // none since the reset
constexpr int IGNORED = -2;    // a command ignored, with all the data that follows it

const chip *c = &SSD1683;
int row_bytes = 50; // the RAM's bytes per gate
std::uint8_t bw[MOST_RAM_BYTES], red[MOST_RAM_BYTES];

// The registers.
int entry;            // data entry mode: bit 0 X increments, bit 1 Y increments, bit 2 Y first
int x_start, x_end;   // the X window (bytes), as written
int y_start, y_end;   // the Y window (gates)
int x_count, y_count; // the address counters
int mux;              // gates in use
bool tb;              // gates scanned from the last
std::uint8_t control1[2];
std::uint8_t control2;
int temperature;
bool analog, clock_on, waveform;
int waveform_t;
bool asleep, reset_held, full_done;
std::uint64_t busy_until = 0;
bool busy_edge_due = false; // a BUSY high traced whose low is not yet

int command = NO_COMMAND;
int taken = 0;            // the command's data bytes so far
std::uint8_t params[16];  // its first ones
bool run_faulted = false; // the data run after a command has had its fault
int run_x = 0, run_y = 0; // the counters when a RAM write began

std::uint8_t picture[BIT_BUFFER_SIZE], driven[BIT_BUFFER_SIZE];

std::string hex(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

const char *command_name(int code) {
  switch (code) {
  case 0x01:
    return "driver output control";
  case 0x03:
    return "gate driving voltage";
  case 0x04:
    return "source driving voltage";
  case 0x0C:
    return "booster soft start";
  case 0x10:
    return "deep sleep";
  case 0x11:
    return "data entry mode";
  case 0x12:
    return "software reset";
  case 0x18:
    return "temperature sensor";
  case 0x1A:
    return "write temperature register";
  case 0x20:
    return "master activation";
  case 0x21:
    return "display update control 1";
  case 0x22:
    return "display update control 2";
  case 0x24:
    return "write BW RAM";
  case 0x26:
    return "write RED RAM";
  case 0x2C:
    return "write VCOM";
  case 0x32:
    return "write LUT";
  case 0x37:
    return "write display option";
  case 0x3A:
    return "dummy line period";
  case 0x3B:
    return "gate line width";
  case 0x3C:
    return "border waveform";
  case 0x3F:
    return "end option";
  case 0x44:
    return "set RAM X window";
  case 0x45:
    return "set RAM Y window";
  case 0x46:
    return "auto write RED RAM";
  case 0x47:
    return "auto write BW RAM";
  case 0x4E:
    return "set RAM X counter";
  case 0x4F:
    return "set RAM Y counter";
  default:
    return nullptr;
  }
}

std::uint64_t now() {
  return runtime_now_us();
}

// The BUSY line's fall, traced once its time has come.
void catch_up() {
  if (busy_edge_due && now() >= busy_until) {
    busy_edge_due = false;
    controller_trace_at(busy_until, "BUSY low");
  }
}
bool busy() {
  return now() < busy_until;
}
void busy_for(std::uint64_t us) {
  busy_until = now() + us;
  controller_trace("BUSY high");
  busy_edge_due = true;
  catch_up();
}

void defaults() {
  entry = 3;
  x_start = 0, x_end = row_bytes - 1, y_start = 0, y_end = c->gates - 1;
  x_count = y_count = 0;
  mux = c->gates, tb = false;
  control1[0] = control1[1] = 0;
  control2 = 0xFF;
  temperature = 25;
  analog = clock_on = waveform = false;
  waveform_t = 25;
  asleep = false;
}

void lose_ram() {
  controller_pattern(bw, sizeof bw, 0x5EED1680u);
  controller_pattern(red, sizeof red, 0x0DDBA115u);
}

// A value set outside the RAM: clamped, and a fault.
int clamp(int value, int last, const char *what) {
  if (value <= last) return value;
  controller_fault(std::string(what) + " " + std::to_string(value) + " outside the RAM (0.." +
                   std::to_string(last) + "): clamped");
  return last;
}

// ---- RAM writes
// ----------------------------------------------------------------------------------

void step_y(bool *wrapped) {
  const int lo = std::min(y_start, y_end), hi = std::max(y_start, y_end);
  *wrapped = false;
  if (entry & 2) {
    if (++y_count > hi) y_count = lo, *wrapped = true;
  } else {
    if (--y_count < lo) y_count = hi, *wrapped = true;
  }
}
void step_x(bool *wrapped) {
  const int lo = std::min(x_start, x_end), hi = std::max(x_start, x_end);
  *wrapped = false;
  if (entry & 1) {
    if (++x_count > hi) x_count = lo, *wrapped = true;
  } else {
    if (--x_count < lo) x_count = hi, *wrapped = true;
  }
}

// The bytes at the counters, the counters advancing per the data entry mode within the windows.
void write_ram(std::uint8_t *ram, const std::uint8_t *bytes, std::size_t n) {
  const int lo = std::min(x_start, x_end), hi = std::max(x_start, x_end);
  bool wrapped;
  std::size_t i = 0;
  while (i < n) {
    std::uint8_t *row = ram + std::size_t(y_count) * std::size_t(row_bytes);
    if (entry & 4) { // Y first: a byte, then the next gate
      row[x_count] = bytes[i++];
      step_y(&wrapped);
      if (wrapped) step_x(&wrapped);
      continue;
    }
    // X first, both increasing, the window whole RAM rows wide: whole gates are one run.
    if ((entry & 3) == 3 && lo == 0 && hi == row_bytes - 1 && x_count == 0 &&
        n - i >= std::size_t(row_bytes)) {
      const int y_hi = std::max(y_start, y_end);
      const std::size_t rows = std::min<std::size_t>(std::size_t(std::max(y_hi - y_count + 1, 1)),
                                                     (n - i) / std::size_t(row_bytes));
      std::memcpy(row, bytes + i, rows * std::size_t(row_bytes));
      i += rows * std::size_t(row_bytes);
      y_count += int(rows) - 1;
      step_y(&wrapped);
      continue;
    }
    // X first: a run along the gate to the window's edge, then the next gate.
    if (entry & 1) {
      const std::size_t m =
          std::min<std::size_t>(std::size_t(std::max(hi - x_count + 1, 1)), n - i);
      std::memcpy(row + x_count, bytes + i, m);
      i += m, x_count += int(m);
      if (x_count > hi) x_count = lo, step_y(&wrapped);
    } else {
      const std::size_t m =
          std::min<std::size_t>(std::size_t(std::max(x_count - lo + 1, 1)), n - i);
      for (std::size_t k = 0; k < m; ++k) row[x_count - int(k)] = bytes[i + k];
      i += m, x_count -= int(m);
      if (x_count < lo) x_count = hi, step_y(&wrapped);
    }
  }
}

std::string ram_line() {
  return "cmd " + hex(command) + " " + command_name(command) + ": " + std::to_string(taken) +
         " bytes at X " + std::to_string(run_x) + " Y " + std::to_string(run_y) + ", window " +
         std::to_string(x_start) + ".." + std::to_string(x_end) + " \xC3\x97 " +
         std::to_string(y_start) + ".." + std::to_string(y_end);
}

// ---- The display step
// ----------------------------------------------------------------------------

// A RAM bit through its update control 1 option: 0 normal, 4 bypass (read as 0), 8 inverse.
inline bool through(int option, bool bit) {
  return option == 4 ? false : option == 8 ? !bit : bit;
}

// Returns the refresh's time (µs), or 0 with no refresh.
std::uint64_t display(bool mode2) {
  if (!analog) {
    controller_fault("display update with the analog supply off");
    return 0;
  }
  if (!waveform) {
    controller_fault("display update with no waveform loaded");
    return 0;
  }
  if (mode2 && !full_done)
    controller_fault("differential update before any full one since power-up");
  const int bw_option = control1[0] & 0x0F, red_option = control1[0] >> 4;
  const int sources = glass_sources(), gates = glass_gates(), turns = glass_turns();
  const int used = std::min(mux, gates);
  std::memset(picture, 0, sizeof picture);
  std::memset(driven, 0, sizeof driven);
  long count = 0;
  for (int v = 0; v < used; ++v) {
    const int r = tb ? mux - 1 - v : v;
    const std::uint8_t *new_row = bw + std::size_t(r) * std::size_t(row_bytes);
    const std::uint8_t *old_row = red + std::size_t(r) * std::size_t(row_bytes);
    for (int u = 0; u < sources; ++u) {
      const int shift = 7 - u % 8;
      const bool white = through(bw_option, (new_row[u / 8] >> shift) & 1);
      if (mode2 && through(red_option, (old_row[u / 8] >> shift) & 1) == white) continue;
      int x, y;
      glass_to_display(turns, u, v, &x, &y);
      glass_put(picture, x, y, !white);
      glass_put(driven, x, y, true);
      ++count;
    }
  }
  const panel_area whole = {0, 0, V_WIDTH, V_HEIGHT};
  const refresh_mode mode = mode2                           ? refresh_partial
                            : waveform_t >= FAST_WAVEFORM_T ? refresh_fast
                                                            : refresh_full;
  const bool all = !mode2 && used == gates;
  const std::uint64_t us = glass_refresh(mode, whole, picture, all ? nullptr : driven);
  if (!mode2) full_done = true;
  if (controller_tracing()) {
    const std::string ms =
        std::to_string(us / 1000) + (us % 1000 ? "." + std::to_string(us % 1000) : "");
    controller_trace(mode == refresh_partial
                         ? "differential " + ms + " ms, " + std::to_string(count) + " pixels driven"
                     : mode == refresh_fast ? "fast " + ms + " ms"
                                            : "full " + ms + " ms");
  }
  return us;
}

// Master activation: the display update control 2 sequence, its steps in order.
void activate() {
  const std::uint8_t s = control2;
  std::uint64_t us = NO_DISPLAY_BUSY_US;
  if (s & 0x80) clock_on = true;
  if (s & 0x40) analog = true;
  if (s & 0x20) temperature = 25; // the internal sensor
  if (s & 0x10) waveform = true, waveform_t = temperature;
  if (s & 0x04) {
    const std::uint64_t shown = display((s & 0x08) != 0);
    if (analog && waveform) us = shown;
  }
  if (s & 0x02) analog = false;
  if (s & 0x01) clock_on = false;
  busy_for(us);
}

// ---- Commands and their data
// ---------------------------------------------------------------------

void begin_command(int code) {
  command = code, taken = 0, run_faulted = false;
  run_x = x_count, run_y = y_count;
  if (code == 0x24 || code == 0x26)
    controller_trace_open(ram_line());
  else
    controller_trace_open("cmd " + hex(code) + " " + command_name(code));
  switch (code) {
  case 0x12:
    defaults();
    busy_for(RESET_BUSY_US);
    break;
  case 0x20:
    activate();
    break;
  default:
    break;
  }
}

void on_command(std::uint8_t code) {
  catch_up();
  if (reset_held) return;
  run_faulted = false;
  if (asleep) {
    controller_fault("command " + hex(code) + " while asleep");
    command = IGNORED;
    return;
  }
  if (busy()) {
    controller_fault("command " + hex(code) + " while busy");
    command = IGNORED;
    return;
  }
  if (!command_name(code)) {
    controller_fault("unknown command " + hex(code));
    command = IGNORED;
    return;
  }
  begin_command(code);
}

// One parameter byte, the command's taken-th.
void parameter(std::uint8_t b) {
  const int k = taken;
  if (k < int(sizeof params)) params[k] = b;
  switch (command) {
  case 0x01:
    if (k == 1) {
      int m = params[0] + 256 * (params[1] & 1) + 1;
      if (m > c->gates) m = clamp(m - 1, c->gates - 1, "MUX gate") + 1;
      mux = m;
      if (mux != glass_gates())
        controller_fault("MUX of " + std::to_string(mux) + " gates, the glass has " +
                         std::to_string(glass_gates()));
    } else if (k == 2) {
      tb = b & 1;
      if (b & 6)
        controller_fault("driver output control: interlaced gate order (SM, GD) not emulated");
    }
    break;
  case 0x10:
    if (k == 0) {
      if (b == 0x00) break;
      if (b != 0x01 && b != 0x03)
        controller_fault("deep sleep mode " + hex(b) + " not emulated: taken as mode 1");
      asleep = true;
      if (b == 0x03) lose_ram(), full_done = false;
    }
    break;
  case 0x11:
    if (k == 0) entry = b & 7;
    break;
  case 0x1A:
    if (k == 0) temperature = std::int8_t(b);
    break;
  case 0x21:
    if (k == 0) {
      control1[0] = b;
      for (int option : {b >> 4, b & 0x0F})
        if (option != 0 && option != 4 && option != 8)
          controller_fault("display update control 1 option " + std::to_string(option) +
                           " not emulated: taken as normal");
      if ((b >> 4) != 0 && (b >> 4) != 4 && (b >> 4) != 8) control1[0] &= 0x0F;
      if ((b & 0x0F) != 0 && (b & 0x0F) != 4 && (b & 0x0F) != 8) control1[0] &= 0xF0;
    } else if (k == 1) {
      control1[1] = b;
    }
    break;
  case 0x22:
    if (k == 0) control2 = b;
    break;
  case 0x32:
    if (k == 0) waveform = true, waveform_t = 25; // a custom waveform: never the fast one
    break;
  case 0x44:
    if (k == 0) x_start = clamp(b, row_bytes - 1, "RAM X window start");
    if (k == 1) x_end = clamp(b, row_bytes - 1, "RAM X window end");
    break;
  case 0x45:
    if (k == 0) y_start = std::min(int(b), c->gates - 1);
    if (k == 1) y_start = clamp(params[0] + 256 * b, c->gates - 1, "RAM Y window start");
    if (k == 2) y_end = std::min(int(b), c->gates - 1);
    if (k == 3) y_end = clamp(params[2] + 256 * b, c->gates - 1, "RAM Y window end");
    break;
  case 0x4E:
    if (k == 0) x_count = clamp(b, row_bytes - 1, "RAM X counter");
    break;
  case 0x4F:
    if (k == 0) y_count = std::min(int(b), c->gates - 1);
    if (k == 1) y_count = clamp(params[0] + 256 * b, c->gates - 1, "RAM Y counter");
    break;
  default: // recorded: 03, 04, 0C, 18, 2C, 37, 3A, 3B, 3C, 3F, 46, 47
    break;
  }
  ++taken;
}

void on_data(const std::uint8_t *bytes, std::size_t n) {
  catch_up();
  if (reset_held || command == IGNORED) return;
  const char *why = asleep                  ? "while asleep"
                    : busy()                ? "while busy"
                    : command == NO_COMMAND ? "with no command since the reset"
                                            : nullptr;
  if (why) {
    if (!run_faulted) controller_fault("data " + std::string(why));
    run_faulted = true;
    return;
  }
  if (command == 0x24 || command == 0x26) {
    write_ram(command == 0x24 ? bw : red, bytes, n);
    taken += int(n);
    if (controller_tracing()) controller_trace_amend(ram_line());
    return;
  }
  for (std::size_t k = 0; k < n; ++k) parameter(bytes[k]);
  if (controller_tracing()) {
    const int shown = std::min(taken, int(sizeof params));
    controller_trace_amend("cmd " + hex(command) + " " + command_name(command) + " " +
                           controller_hex(params, std::size_t(shown), std::size_t(taken)));
  }
}

// ---- The model
// ------------------------------------------------------------------------------------

bool check(const chip &model_chip, const app_options &options, std::string *error) {
  const int turns = options.panel_turns & 3;
  const int sources = turns % 2 ? V_HEIGHT : V_WIDTH, gates = turns % 2 ? V_WIDTH : V_HEIGHT;
  if (sources <= model_chip.sources && gates <= model_chip.gates) {
    c = &model_chip;
    row_bytes = (c->sources + 7) / 8;
    return true;
  }
  *error = "--controller " + std::string(model_chip.name) + ": a glass of " +
           std::to_string(sources) + " sources x " + std::to_string(gates) +
           " gates (the display at --panel-turns " + std::to_string(turns) +
           ") is larger than its RAM of " + std::to_string(model_chip.sources) + " x " +
           std::to_string(model_chip.gates);
  return false;
}

ssd16xx_panel driver_panel;

void power_on(const app_options &options) {
  lose_ram();
  defaults();
  full_done = false, reset_held = false;
  busy_until = 0, busy_edge_due = false;
  command = NO_COMMAND, taken = 0, run_faulted = false;
  driver_panel = ssd16xx_panel();
  driver_panel.quarter_turns = options.panel_turns & 3;
  controller_trace(std::string("power on: ") + c->name + ", glass " +
                   std::to_string(glass_sources()) + " \xC3\x97 " + std::to_string(glass_gates()));
}

void reset_line(bool low) {
  catch_up();
  if (low == reset_held) return;
  reset_held = low;
  controller_trace(low ? "reset low" : "reset high");
  if (low) return;
  defaults();
  command = NO_COMMAND, run_faulted = false;
  busy_for(RESET_BUSY_US);
}

void spi_byte(bool data, std::uint8_t byte) {
  if (data)
    on_data(&byte, 1);
  else
    on_command(byte);
}

bool busy_level() {
  catch_up();
  return busy();
}

void driver_refresh(refresh_mode mode, const panel_area &area) {
  ssd16xx_refresh_region(&driver_panel, mode, area.x, area.y, area.w, area.h);
}

} // namespace

extern const controller_model SSD1680_CONTROLLER = {
    "ssd1680",     [](const app_options &o, std::string *e) { return check(SSD1680, o, e); },
    power_on,      reset_line,
    spi_byte,      on_data,
    nullptr,       busy_level,
    driver_refresh};
extern const controller_model SSD1681_CONTROLLER = {
    "ssd1681",     [](const app_options &o, std::string *e) { return check(SSD1681, o, e); },
    power_on,      reset_line,
    spi_byte,      on_data,
    nullptr,       busy_level,
    driver_refresh};
extern const controller_model SSD1683_CONTROLLER = {
    "ssd1683",     [](const app_options &o, std::string *e) { return check(SSD1683, o, e); },
    power_on,      reset_line,
    spi_byte,      on_data,
    nullptr,       busy_level,
    driver_refresh};

const std::uint8_t *ssd16xx_model_ram(bool is_red, int *bytes) {
  *bytes = row_bytes;
  return is_red ? red : bw;
}
