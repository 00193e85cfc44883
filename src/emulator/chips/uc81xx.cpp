// The UC81xx family (UC8176, also sold as IL0398), emulated byte by byte: the OLD and NEW RAMs,
// the panel settings, the data polarity, the resolution, the partial window, the waveform tables
// as written, the power, sleep, BUSY_N, and the refresh that shows NEW on the glass through the
// panel model. Our driver (panels/uc81xx.h) is the runner's.
#include "emulator/chips/uc81xx.h"

#include "emulator/board/board.h"

#include "emulator/run/runtime.h"
#include "drivers/uc81xx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int RAM_SOURCES = 400, RAM_GATES = 300, ROW_BYTES_RAM = UC81XX_RAM_ROW_BYTES;
constexpr std::uint64_t RESET_BUSY_US = 1000, POWER_ON_BUSY_US = 20000, POWER_OFF_BUSY_US = 2000;

constexpr int NO_COMMAND = -1; // none since the reset
constexpr int IGNORED = -2;    // a command ignored, with all the data that follows it

std::uint8_t old_ram[ROW_BYTES_RAM * RAM_GATES], new_ram[ROW_BYTES_RAM * RAM_GATES];

std::uint8_t psr, cdi;
int tres_w, tres_h;
int px0, px1, py0, py1; // the partial window (pixels, inclusive; x on byte edges)
bool partial_mode, powered, asleep, reset_held, full_done;
std::vector<std::uint8_t> tables[5]; // 0x20 … 0x24 as last written
std::uint64_t busy_until = 0;
bool busy_edge_due = false;

int command = NO_COMMAND;
int taken = 0;
std::uint8_t params[16];
bool run_faulted = false;
// A DTM write's place: the byte column and the row, within its window.
int dtm_x = 0, dtm_y = 0;
int win_x0, win_x1, win_y0, win_y1; // the DTM window (bytes in x, rows in y, inclusive)

std::uint8_t picture[BIT_BUFFER_SIZE], driven[BIT_BUFFER_SIZE];

std::string hex(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

const char *command_name(int code) {
  switch (code) {
  case 0x00:
    return "panel setting";
  case 0x01:
    return "power setting";
  case 0x02:
    return "power off";
  case 0x04:
    return "power on";
  case 0x06:
    return "booster soft start";
  case 0x07:
    return "deep sleep";
  case 0x10:
    return "write OLD RAM";
  case 0x11:
    return "data stop";
  case 0x12:
    return "display refresh";
  case 0x13:
    return "write NEW RAM";
  case 0x20:
    return "VCOM table";
  case 0x21:
    return "WW table";
  case 0x22:
    return "BW table";
  case 0x23:
    return "WB table";
  case 0x24:
    return "BB table";
  case 0x30:
    return "PLL control";
  case 0x40:
    return "temperature sensor calibration";
  case 0x41:
    return "temperature sensor selection";
  case 0x50:
    return "VCOM and data interval";
  case 0x60:
    return "TCON setting";
  case 0x61:
    return "resolution";
  case 0x82:
    return "VCOM DC";
  case 0x90:
    return "partial window";
  case 0x91:
    return "partial in";
  case 0x92:
    return "partial out";
  default:
    return nullptr;
  }
}

std::uint64_t now() {
  return runtime_now_us();
}
// BUSY_N's rise, traced once its time has come.
void catch_up() {
  if (busy_edge_due && now() >= busy_until) {
    busy_edge_due = false;
    controller_trace_at(busy_until, "BUSY_N high");
  }
}
bool busy() {
  return now() < busy_until;
}
void busy_for(std::uint64_t us) {
  busy_until = now() + us;
  controller_trace("BUSY_N low");
  busy_edge_due = true;
  catch_up();
}

void defaults() {
  psr = 0x1F, cdi = 0x97;
  tres_w = glass_sources(), tres_h = glass_gates();
  px0 = 0, px1 = RAM_SOURCES - 1, py0 = 0, py1 = RAM_GATES - 1;
  partial_mode = false, powered = false, asleep = false;
  for (std::vector<std::uint8_t> &t : tables) t.clear();
}

int clamp(int value, int last, const char *what) {
  if (value <= last) return value;
  controller_fault(std::string(what) + " " + std::to_string(value) + " outside the RAM (0.." +
                   std::to_string(last) + "): clamped");
  return last;
}

// The area DTM writes and DRF refreshes: the TRES area, or the partial window in partial mode
// (RAM coordinates: byte columns, rows).
void area(int *x0, int *x1, int *y0, int *y1) {
  if (partial_mode) {
    *x0 = px0 / 8, *x1 = px1 / 8, *y0 = py0, *y1 = py1;
  } else {
    *x0 = 0, *x1 = (tres_w + 7) / 8 - 1, *y0 = 0, *y1 = tres_h - 1;
  }
}

void write_dtm(std::uint8_t *ram, const std::uint8_t *bytes, std::size_t n) {
  // A resolution of no width or no height holds nothing: its bytes go nowhere.
  if (win_x1 < win_x0 || win_y1 < win_y0) return;
  std::size_t i = 0;
  while (i < n) {
    const std::size_t m = std::min<std::size_t>(std::size_t(win_x1 - dtm_x + 1), n - i);
    std::memcpy(ram + std::size_t(dtm_y) * ROW_BYTES_RAM + dtm_x, bytes + i, m);
    i += m, dtm_x += int(m);
    if (dtm_x > win_x1) {
      dtm_x = win_x0;
      if (++dtm_y > win_y1) dtm_y = win_y0;
    }
  }
}

std::string dtm_line() {
  return "cmd " + hex(command) + " " + command_name(command) + ": " + std::to_string(taken) +
         " bytes, window " + std::to_string(win_x0) + ".." + std::to_string(win_x1) + " \xC3\x97 " +
         std::to_string(win_y0) + ".." + std::to_string(win_y1);
}

// The display refresh: returns its time (µs), or 0 with none.
std::uint64_t refresh() {
  if (!powered) {
    controller_fault("display refresh with the power off (no power on before it)");
    return 0;
  }
  const bool differential = (psr & 0x20) && (tables[1] != tables[2] || tables[3] != tables[4]);
  if (differential && !full_done)
    controller_fault("differential update before any full one since power-up");
  const int sources = glass_sources(), gates = glass_gates(), turns = glass_turns();
  const bool one_is_white = (cdi & 0x10) != 0;
  const bool shl = (psr & 0x04) != 0, ud = (psr & 0x08) != 0;
  int x0, x1, y0, y1;
  area(&x0, &x1, &y0, &y1);
  std::memset(picture, 0, sizeof picture);
  std::memset(driven, 0, sizeof driven);
  long count = 0, glass_pixels = 0;
  // The glass pixel (u, v) shows RAM pixel (SHL ? u : W − 1 − u, UD ? v : H − 1 − v).
  for (int v = 0; v < gates; ++v) {
    const int ry = ud ? v : gates - 1 - v;
    if (ry < y0 || ry > y1) continue;
    const std::uint8_t *new_row = new_ram + std::size_t(ry) * ROW_BYTES_RAM;
    const std::uint8_t *old_row = old_ram + std::size_t(ry) * ROW_BYTES_RAM;
    for (int u = 0; u < sources; ++u) {
      const int rx = shl ? u : sources - 1 - u;
      if (rx / 8 < x0 || rx / 8 > x1) continue;
      ++glass_pixels;
      const int shift = 7 - rx % 8;
      const bool bit = (new_row[rx / 8] >> shift) & 1;
      if (differential && bit == ((old_row[rx / 8] >> shift) & 1)) continue;
      int x, y;
      glass_to_display(turns, u, v, &x, &y);
      glass_put(picture, x, y, bit != one_is_white);
      glass_put(driven, x, y, true);
      ++count;
    }
  }
  // OLD holds NEW over the refreshed area.
  for (int ry = y0; ry <= y1; ++ry)
    std::memcpy(old_ram + std::size_t(ry) * ROW_BYTES_RAM + x0,
                new_ram + std::size_t(ry) * ROW_BYTES_RAM + x0, std::size_t(x1 - x0 + 1));
  const panel_area whole = {0, 0, V_WIDTH, V_HEIGHT};
  const refresh_mode mode = differential ? refresh_partial : refresh_full;
  const bool all = !differential && glass_pixels == long(sources) * gates;
  const std::uint64_t us = glass_refresh(mode, whole, picture, all ? nullptr : driven);
  if (!differential) full_done = true;
  if (controller_tracing()) {
    const std::string ms =
        std::to_string(us / 1000) + (us % 1000 ? "." + std::to_string(us % 1000) : "");
    controller_trace(differential
                         ? "differential " + ms + " ms, " + std::to_string(count) + " pixels driven"
                         : "full " + ms + " ms");
  }
  return us;
}

void begin_command(int code) {
  command = code, taken = 0, run_faulted = false;
  if (code == 0x10 || code == 0x13) {
    area(&win_x0, &win_x1, &win_y0, &win_y1);
    dtm_x = win_x0, dtm_y = win_y0;
    controller_trace_open(dtm_line());
  } else {
    controller_trace_open("cmd " + hex(code) + " " + command_name(code));
  }
  switch (code) {
  case 0x02:
    powered = false;
    busy_for(POWER_OFF_BUSY_US);
    break;
  case 0x04:
    powered = true;
    busy_for(POWER_ON_BUSY_US);
    break;
  case 0x12: {
    const std::uint64_t us = refresh();
    if (powered) busy_for(us);
    break;
  }
  case 0x20:
  case 0x21:
  case 0x22:
  case 0x23:
  case 0x24:
    tables[code - 0x20].clear();
    break;
  case 0x91:
    partial_mode = true;
    break;
  case 0x92:
    partial_mode = false;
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

void parameter(std::uint8_t b) {
  const int k = taken;
  if (k < int(sizeof params)) params[k] = b;
  switch (command) {
  case 0x00:
    if (k == 0) {
      if (!(b & 0x01)) {
        // RST_N 0: a soft reset; the setting itself is the default then.
        defaults();
        break;
      }
      psr = b;
      if (!(b & 0x10)) controller_fault("panel setting: the red mode (KW/R 0) not emulated");
    }
    break;
  case 0x07:
    if (k == 0 && b == 0xA5) asleep = true;
    break;
  case 0x20:
  case 0x21:
  case 0x22:
  case 0x23:
  case 0x24:
    tables[command - 0x20].push_back(b);
    break;
  case 0x50:
    if (k == 0) cdi = b;
    break;
  case 0x61:
    if (k == 3) {
      tres_w = clamp(params[0] * 256 + params[1], RAM_SOURCES, "resolution width");
      tres_h = clamp(params[2] * 256 + params[3], RAM_GATES, "resolution height");
      if (tres_w != glass_sources() || tres_h != glass_gates())
        controller_fault("resolution " + std::to_string(tres_w) + " \xC3\x97 " +
                         std::to_string(tres_h) + ", the glass is " +
                         std::to_string(glass_sources()) + " \xC3\x97 " +
                         std::to_string(glass_gates()));
    }
    break;
  case 0x90:
    if (k == 7) {
      int x0 = (params[0] * 256 + params[1]) & ~7, x1 = (params[2] * 256 + params[3]) | 7;
      int y0 = params[4] * 256 + params[5], y1 = params[6] * 256 + b;
      x0 = clamp(x0, RAM_SOURCES - 8, "partial window x start");
      x1 = clamp(x1, RAM_SOURCES - 1, "partial window x end");
      y0 = clamp(y0, RAM_GATES - 1, "partial window y start");
      y1 = clamp(y1, RAM_GATES - 1, "partial window y end");
      if (x0 > x1 || y0 > y1) {
        controller_fault("partial window ends before it starts: clamped");
        x1 = std::max(x0 | 7, x1), y1 = std::max(y0, y1);
      }
      px0 = x0, px1 = x1, py0 = y0, py1 = y1;
    }
    break;
  default: // recorded: 01, 06, 11, 30, 40, 41, 60, 82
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
  if (command == 0x10 || command == 0x13) {
    write_dtm(command == 0x10 ? old_ram : new_ram, bytes, n);
    taken += int(n);
    if (controller_tracing()) controller_trace_amend(dtm_line());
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

bool check(const app_options &options, std::string *error) {
  const int turns = options.panel_turns & 3;
  const int sources = turns % 2 ? V_HEIGHT : V_WIDTH, gates = turns % 2 ? V_WIDTH : V_HEIGHT;
  if (sources <= RAM_SOURCES && gates <= RAM_GATES) return true;
  *error = "--controller uc8176: a glass of " + std::to_string(sources) + " sources x " +
           std::to_string(gates) + " gates (the display at --panel-turns " + std::to_string(turns) +
           ") is larger than its RAM of " + std::to_string(RAM_SOURCES) + " x " +
           std::to_string(RAM_GATES);
  return false;
}

uc81xx_panel driver_panel;

void power_on(const app_options &options) {
  controller_pattern(old_ram, sizeof old_ram, 0x0C8176A1u);
  controller_pattern(new_ram, sizeof new_ram, 0x1C8176B2u);
  defaults();
  full_done = false, reset_held = false;
  busy_until = 0, busy_edge_due = false;
  command = NO_COMMAND, taken = 0, run_faulted = false;
  driver_panel = uc81xx_panel();
  driver_panel.quarter_turns = options.panel_turns & 3;
  controller_trace("power on: uc8176, glass " + std::to_string(glass_sources()) + " \xC3\x97 " +
                   std::to_string(glass_gates()));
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

// BUSY_N: low while busy.
bool busy_level() {
  catch_up();
  return !busy();
}

void driver_refresh(refresh_mode mode, const panel_area &a) {
  uc81xx_refresh_region(&driver_panel, mode, a.x, a.y, a.w, a.h);
}

} // namespace

extern const controller_model UC8176_CONTROLLER = {
    "uc8176", check, power_on, reset_line, spi_byte, on_data, nullptr, busy_level, driver_refresh};

const std::uint8_t *uc81xx_model_ram(bool old) {
  return old ? old_ram : new_ram;
}
