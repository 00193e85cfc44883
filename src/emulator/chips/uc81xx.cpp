// The UC81xx family (UC8176, also sold as IL0398), emulated byte by byte as a value: the OLD and
// NEW RAMs, the panel settings, the data polarity, the resolution, the partial window, the
// waveform tables as written, the power, sleep, BUSY_N, and the refresh that shows NEW on its
// glass.
#include "emulator/chips/uc81xx.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int RAM_SOURCES = UC81XX_RAM_SOURCES, RAM_GATES = UC81XX_RAM_GATES,
              ROW_BYTES_RAM = UC81XX_RAM_ROW_BYTES;

// The waveform tables' lengths: 20 (VCOM) and 21 … 24.
constexpr int VCOM_TABLE_BYTES = UC81XX_VCOM_TABLE_BYTES, TABLE_BYTES = UC81XX_TABLE_BYTES;

// The commands the chip knows, their names in the trace, and the parameter bytes each takes
// (fewest, most). 00 is taken with or without its second byte, 01 with or without VDHR, a table
// with fewer than its groups.
constexpr chip_command COMMANDS[] = {
    {0x00, "panel setting", 1, 2},
    {0x01, "power setting", 4, 5},
    {0x02, "power off", 0, 0},
    {0x04, "power on", 0, 0},
    {0x06, "booster soft start", 3, 3},
    {0x07, "deep sleep", 1, 1},
    {0x10, "write OLD RAM", 0, CHIP_DATA_RUN},
    {0x11, "data stop", 0, 0},
    {0x12, "display refresh", 0, 0},
    {0x13, "write NEW RAM", 0, CHIP_DATA_RUN},
    {0x20, "VCOM table", 1, VCOM_TABLE_BYTES},
    {0x21, "WW table", 1, TABLE_BYTES},
    {0x22, "BW table", 1, TABLE_BYTES},
    {0x23, "WB table", 1, TABLE_BYTES},
    {0x24, "BB table", 1, TABLE_BYTES},
    {0x30, "PLL control", 1, 1},
    {0x40, "temperature sensor calibration", 0, 0},
    {0x41, "temperature sensor selection", 1, 1},
    {0x50, "VCOM and data interval", 1, 1},
    {0x60, "TCON setting", 1, 1},
    {0x61, "resolution", 4, 4},
    {0x82, "VCOM DC", 1, 1},
    {0x90, "partial window", 9, 9},
    {0x91, "partial in", 0, 0},
    {0x92, "partial out", 0, 0},
};
constexpr std::size_t COMMAND_COUNT = sizeof COMMANDS / sizeof COMMANDS[0];

const char *command_name(int code) {
  return chip_command_name(COMMANDS, COMMAND_COUNT, code);
}

void busy_for(uc81xx_chip *s, std::uint64_t us) {
  epaper_busy_for(&s->core, us);
}
void fault(uc81xx_chip *s, const std::string &text) {
  chip_fault(s->core.sink, s->core.now, text);
}
int clamp(uc81xx_chip *s, int value, int last, const char *what) {
  return epaper_clamp(&s->core, value, last, what);
}

void defaults(uc81xx_chip *s) {
  s->psr = 0x1F, s->cdi = 0x97;
  s->tres_w = s->sources, s->tres_h = s->gates;
  s->px0 = 0, s->px1 = RAM_SOURCES - 1, s->py0 = 0, s->py1 = RAM_GATES - 1;
  s->partial_mode = false, s->powered = false, s->core.asleep = false;
  s->was_powered = false;
  for (std::vector<std::uint8_t> &t : s->tables) t.clear();
}

// The area DTM writes and DRF refreshes: the TRES area, or the partial window in partial mode
// (RAM coordinates: byte columns, rows).
void area(const uc81xx_chip *s, int *x0, int *x1, int *y0, int *y1) {
  if (s->partial_mode) {
    *x0 = s->px0 / 8, *x1 = s->px1 / 8, *y0 = s->py0, *y1 = s->py1;
  } else {
    *x0 = 0, *x1 = (s->tres_w + 7) / 8 - 1, *y0 = 0, *y1 = s->tres_h - 1;
  }
}

void write_dtm(uc81xx_chip *s, std::uint8_t *ram, const std::uint8_t *bytes, std::size_t n) {
  // A resolution of no width or no height holds nothing: its bytes go nowhere.
  if (s->win_x1 < s->win_x0 || s->win_y1 < s->win_y0) return;
  std::size_t i = 0;
  while (i < n) {
    // A window of whole RAM rows at a row's start: as many rows as the bytes fill, at once.
    if (s->win_x0 == 0 && s->win_x1 == ROW_BYTES_RAM - 1 && s->dtm_x == 0 &&
        n - i >= std::size_t(ROW_BYTES_RAM)) {
      const std::size_t rows =
          std::min<std::size_t>(std::size_t(s->win_y1 - s->dtm_y + 1), (n - i) / ROW_BYTES_RAM);
      std::memcpy(ram + std::size_t(s->dtm_y) * ROW_BYTES_RAM, bytes + i, rows * ROW_BYTES_RAM);
      i += rows * ROW_BYTES_RAM, s->dtm_y += int(rows);
      if (s->dtm_y > s->win_y1) s->dtm_y = s->win_y0;
      continue;
    }
    const std::size_t m = std::min<std::size_t>(std::size_t(s->win_x1 - s->dtm_x + 1), n - i);
    std::memcpy(ram + std::size_t(s->dtm_y) * ROW_BYTES_RAM + s->dtm_x, bytes + i, m);
    i += m, s->dtm_x += int(m);
    if (s->dtm_x > s->win_x1) {
      s->dtm_x = s->win_x0;
      if (++s->dtm_y > s->win_y1) s->dtm_y = s->win_y0;
    }
  }
}

std::string dtm_line(const uc81xx_chip *s) {
  return "cmd " + chip_code(s->core.command) + " " + command_name(s->core.command) + ": " +
         std::to_string(s->core.taken) + " bytes, window " + std::to_string(s->win_x0) + ".." +
         std::to_string(s->win_x1) + " \xC3\x97 " + std::to_string(s->win_y0) + ".." +
         std::to_string(s->win_y1);
}

std::string ms_text(std::uint64_t us) {
  return std::to_string(us / 1000) + (us % 1000 ? "." + std::to_string(us % 1000) : "") + " ms";
}

// The red mode's refresh on a black/white/red panel: DTM1 the black/white plane (bit 1 white),
// DTM2 the red one (bit 0 red), red winning; a full refresh of the area (the whole glass, or
// the partial window in partial mode), never differential, and both RAMs kept as they are.
std::uint64_t colour_refresh(uc81xx_chip *s) {
  if ((s->cdi & 0x30) != 0x30)
    fault(s, "VCOM and data interval: DDX " + std::to_string((s->cdi >> 4) & 3) +
                 " in red mode not emulated: taken as 3");
  if (s->psr & 0x20)
    fault(s, "panel setting: register waveforms (REG 1) in red mode not emulated: the panel's "
             "own used");
  const int sources = s->sources, gates = s->gates, turns = s->p.turns;
  const bool shl = (s->psr & 0x04) != 0, ud = (s->psr & 0x08) != 0;
  int x0, x1, y0, y1;
  area(s, &x0, &x1, &y0, &y1);
  std::memset(s->picture, 0, sizeof s->picture);
  std::memset(s->red_picture, 0, sizeof s->red_picture);
  std::memset(s->driven, 0, sizeof s->driven);
  long glass_pixels = 0;
  for (int v = 0; v < gates; ++v) {
    const int ry = ud ? v : gates - 1 - v;
    if (ry < y0 || ry > y1) continue;
    const std::uint8_t *bw_row = s->old_ram + std::size_t(ry) * ROW_BYTES_RAM;
    const std::uint8_t *red_row = s->new_ram + std::size_t(ry) * ROW_BYTES_RAM;
    for (int u = 0; u < sources; ++u) {
      const int rx = shl ? u : sources - 1 - u;
      if (rx / 8 < x0 || rx / 8 > x1) continue;
      ++glass_pixels;
      const int shift = 7 - rx % 8;
      int x, y;
      glass_to_display(turns, u, v, &x, &y);
      if (!((red_row[rx / 8] >> shift) & 1))
        glass_put(s->red_picture, x, y, true);
      else if (!((bw_row[rx / 8] >> shift) & 1))
        glass_put(s->picture, x, y, true);
      glass_put(s->driven, x, y, true);
    }
  }
  const panel_area whole = {0, 0, V_WIDTH, V_HEIGHT};
  const bool all = glass_pixels == long(sources) * gates;
  const std::uint64_t us =
      glass_refresh_colour(s->p.screen, refresh_full, whole, s->picture, s->red_picture,
                           all ? nullptr : s->driven, s->core.now);
  s->full_done = true;
  if (chip_tracing(s->core.sink))
    chip_trace(s->core.sink, s->core.now, "colour full " + ms_text(us));
  return us;
}

// The display refresh: returns its time (µs), or 0 with none.
std::uint64_t refresh(uc81xx_chip *s) {
  if (!s->powered) {
    fault(s, s->was_powered ? "display refresh with the power off: 0x02 power off since the last "
                              "0x04 power on"
                            : "display refresh with the power off: the booster never turned on "
                              "(no 0x04 power on since the reset)");
    return 0;
  }
  // KW/R (PSR bit 4) 0 is the red mode, which only a black/white/red panel takes; such a
  // panel takes nothing else.
  const bool red_mode = !(s->psr & 0x10), bwr = s->p.colours == colours_bwr;
  if (red_mode && !bwr)
    fault(s, "display refresh in red mode (KW/R 0) on a black/white panel");
  else if (!red_mode && bwr)
    fault(s, "display refresh in black/white mode (KW/R 1) on a black/white/red panel");
  if (red_mode) return colour_refresh(s);
  const std::vector<std::uint8_t> *tables = s->tables;
  bool differential = (s->psr & 0x20) && (tables[1] != tables[2] || tables[3] != tables[4]);
  if (s->p.colours == colours_grey4 && (s->psr & 0x20)) {
    bool written = false;
    for (int k = 0; k < 5; ++k) written = written || !tables[k].empty();
    if (written) fault(s, "this custom waveform is not emulated"), differential = false;
  }
  if (differential && !s->full_done)
    fault(s, s->core.power_was_cut ? "differential update after a power cut with no full one "
                                     "since: the panel lost its old picture"
                                   : "differential update before any full one since power-up");
  const int sources = s->sources, gates = s->gates, turns = s->p.turns;
  const bool one_is_white = (s->cdi & 0x10) != 0;
  const bool shl = (s->psr & 0x04) != 0, ud = (s->psr & 0x08) != 0;
  int x0, x1, y0, y1;
  area(s, &x0, &x1, &y0, &y1);
  std::memset(s->picture, 0, sizeof s->picture);
  std::memset(s->driven, 0, sizeof s->driven);
  long count = 0, glass_pixels = 0;
  // The glass pixel (u, v) shows RAM pixel (SHL ? u : W − 1 − u, UD ? v : H − 1 − v).
  for (int v = 0; v < gates; ++v) {
    const int ry = ud ? v : gates - 1 - v;
    if (ry < y0 || ry > y1) continue;
    const std::uint8_t *new_row = s->new_ram + std::size_t(ry) * ROW_BYTES_RAM;
    const std::uint8_t *old_row = s->old_ram + std::size_t(ry) * ROW_BYTES_RAM;
    for (int u = 0; u < sources; ++u) {
      const int rx = shl ? u : sources - 1 - u;
      if (rx / 8 < x0 || rx / 8 > x1) continue;
      ++glass_pixels;
      const int shift = 7 - rx % 8;
      const bool bit = (new_row[rx / 8] >> shift) & 1;
      if (differential && bit == ((old_row[rx / 8] >> shift) & 1)) continue;
      int x, y;
      glass_to_display(turns, u, v, &x, &y);
      glass_put(s->picture, x, y, bit != one_is_white);
      glass_put(s->driven, x, y, true);
      ++count;
    }
  }
  // OLD holds NEW over the refreshed area.
  for (int ry = y0; ry <= y1; ++ry)
    std::memcpy(s->old_ram + std::size_t(ry) * ROW_BYTES_RAM + x0,
                s->new_ram + std::size_t(ry) * ROW_BYTES_RAM + x0, std::size_t(x1 - x0 + 1));
  const panel_area whole = {0, 0, V_WIDTH, V_HEIGHT};
  const refresh_mode mode = differential ? refresh_partial : refresh_full;
  const bool all = !differential && glass_pixels == long(sources) * gates;
  const std::uint64_t us =
      glass_refresh(s->p.screen, mode, whole, s->picture, all ? nullptr : s->driven, s->core.now);
  if (!differential) s->full_done = true;
  if (chip_tracing(s->core.sink))
    chip_trace(s->core.sink, s->core.now,
               differential
                   ? "differential " + ms_text(us) + ", " + std::to_string(count) + " pixels driven"
                   : "full " + ms_text(us));
  return us;
}

void begin_command(uc81xx_chip *s, int code) {
  epaper_core &c = s->core;
  c.command = code, c.taken = 0, c.run_faulted = false;
  if (code == 0x10 || code == 0x13) {
    area(s, &s->win_x0, &s->win_x1, &s->win_y0, &s->win_y1);
    s->dtm_x = s->win_x0, s->dtm_y = s->win_y0;
    chip_trace_open(c.sink, c.now, dtm_line(s));
  } else {
    chip_trace_open(c.sink, c.now, "cmd " + chip_code(code) + " " + command_name(code));
  }
  switch (code) {
  case 0x02:
    s->powered = false;
    busy_for(s, s->p.power_off_busy_us);
    break;
  case 0x04:
    s->powered = s->was_powered = true;
    busy_for(s, s->p.power_on_busy_us);
    break;
  case 0x12: {
    const std::uint64_t us = refresh(s);
    if (s->powered) busy_for(s, us);
    break;
  }
  case 0x20:
  case 0x21:
  case 0x22:
  case 0x23:
  case 0x24:
    s->tables[code - 0x20].clear();
    break;
  case 0x91:
    s->partial_mode = true;
    break;
  case 0x92:
    s->partial_mode = false;
    break;
  default:
    break;
  }
}

// A deep sleep command (07) that ends with no check byte: the chip stays awake (and keeps drawing
// its idle current). Named here instead of its count's fault.
void sleep_without_byte(uc81xx_chip *s) {
  epaper_core &c = s->core;
  if (c.command != 0x07 || c.taken != 0 || c.reset_held) return;
  fault(s, "deep sleep (0x07) without its check byte 0xA5: the controller stays awake, drawing "
           "its idle current");
  c.command = EPAPER_IGNORED; // ended: its count is not faulted again
}

void parameter(uc81xx_chip *s, std::uint8_t b) {
  epaper_core &c = s->core;
  const std::uint64_t k = c.taken;
  const std::uint8_t *params = c.params;
  if (k < sizeof c.params) c.params[k] = b;
  switch (c.command) {
  case 0x00:
    if (k == 0) {
      if (!(b & 0x01)) {
        // RST_N 0: a soft reset; the setting itself is the default then.
        defaults(s);
        break;
      }
      s->psr = b;
    }
    break;
  case 0x07:
    if (k == 0 && b == 0xA5) c.asleep = true;
    if (k == 0 && b != 0xA5)
      fault(s, "deep sleep (0x07) with check byte " + chip_code(b) +
                   ", not 0xA5: the controller stays awake, drawing its idle current");
    break;
  case 0x20:
  case 0x21:
  case 0x22:
  case 0x23:
  case 0x24: {
    // Kept up to the table's length; the bytes past it are counted, and the command's count
    // fault names them.
    std::vector<std::uint8_t> &table = s->tables[c.command - 0x20];
    if (table.size() < std::size_t(c.command == 0x20 ? VCOM_TABLE_BYTES : TABLE_BYTES))
      table.push_back(b);
    break;
  }
  case 0x50:
    if (k == 0) s->cdi = b;
    break;
  case 0x61:
    if (k == 3) {
      s->tres_w = clamp(s, params[0] * 256 + params[1], RAM_SOURCES, "resolution width");
      s->tres_h = clamp(s, params[2] * 256 + params[3], RAM_GATES, "resolution height");
      if (s->tres_w != s->sources || s->tres_h != s->gates)
        fault(s, "resolution " + std::to_string(s->tres_w) + " \xC3\x97 " +
                     std::to_string(s->tres_h) + ", the glass is " + std::to_string(s->sources) +
                     " \xC3\x97 " + std::to_string(s->gates));
    }
    break;
  case 0x90:
    if (k == 7) {
      int x0 = (params[0] * 256 + params[1]) & ~7, x1 = (params[2] * 256 + params[3]) | 7;
      int y0 = params[4] * 256 + params[5], y1 = params[6] * 256 + b;
      x0 = clamp(s, x0, RAM_SOURCES - 8, "partial window x start");
      x1 = clamp(s, x1, RAM_SOURCES - 1, "partial window x end");
      y0 = clamp(s, y0, RAM_GATES - 1, "partial window y start");
      y1 = clamp(s, y1, RAM_GATES - 1, "partial window y end");
      if (x0 > x1 || y0 > y1) {
        fault(s, "partial window ends before it starts: clamped");
        x1 = std::max(x0 | 7, x1), y1 = std::max(y0, y1);
      }
      s->px0 = x0, s->px1 = x1, s->py0 = y0, s->py1 = y1;
    }
    break;
  default: // recorded: 01, 06, 11, 30, 40, 41, 60, 82
    break;
  }
  ++c.taken;
}

} // namespace

bool uc81xx_fits(const uc81xx_params &p, std::string *error) {
  const int turns = p.turns & 3;
  const int sources = glass_sources_at(turns), gates = glass_gates_at(turns);
  if (sources <= RAM_SOURCES && gates <= RAM_GATES) return true;
  *error = "--controller " + std::string(p.name) + ": a glass of " + std::to_string(sources) +
           " sources x " + std::to_string(gates) + " gates (the display at --panel-turns " +
           std::to_string(turns) + ") is larger than its RAM of " + std::to_string(RAM_SOURCES) +
           " x " + std::to_string(RAM_GATES);
  return false;
}

void uc81xx_power_on(uc81xx_chip *s, const uc81xx_params &params, std::uint64_t now_us) {
  s->p = params;
  s->p.turns &= 3;
  s->sources = glass_sources_at(s->p.turns), s->gates = glass_gates_at(s->p.turns);
  epaper_power_on(&s->core, params.sink, COMMANDS, COMMAND_COUNT, "BUSY_N low", "BUSY_N high",
                  now_us);
  chip_pattern(s->old_ram, sizeof s->old_ram, 0x0C8176A1u);
  chip_pattern(s->new_ram, sizeof s->new_ram, 0x1C8176B2u);
  defaults(s);
  s->full_done = false;
  chip_trace(s->core.sink, now_us,
             std::string("power on: ") + s->p.name + ", glass " + std::to_string(s->sources) +
                 " \xC3\x97 " + std::to_string(s->gates));
}

void uc81xx_reset_line(uc81xx_chip *s, bool low, std::uint64_t now_us) {
  epaper_advance_to(&s->core, now_us);
  if (low) sleep_without_byte(s);
  if (!epaper_reset_line(&s->core, low) || low) return;
  defaults(s);
  busy_for(s, s->p.reset_busy_us);
}

void uc81xx_command(uc81xx_chip *s, std::uint8_t code, std::uint64_t now_us) {
  epaper_advance_to(&s->core, now_us);
  sleep_without_byte(s);
  if (epaper_command_gate(&s->core, code)) begin_command(s, code);
}

void uc81xx_data(uc81xx_chip *s, const std::uint8_t *bytes, std::size_t n, std::uint64_t now_us) {
  epaper_advance_to(&s->core, now_us);
  if (!epaper_data_gate(&s->core, n)) return;
  epaper_core &c = s->core;
  if (c.command == 0x10 || c.command == 0x13) {
    write_dtm(s, c.command == 0x10 ? s->old_ram : s->new_ram, bytes, n);
    c.taken += n;
    if (chip_tracing(c.sink)) chip_trace_amend(c.sink, dtm_line(s));
    return;
  }
  for (std::size_t k = 0; k < n; ++k) parameter(s, bytes[k]);
  epaper_trace_parameters(c, command_name(c.command));
}

void uc81xx_bus_rests(uc81xx_chip *s, std::uint64_t now_us) {
  epaper_advance_to(&s->core, now_us);
  sleep_without_byte(s);
}

// BUSY_N: low while busy.
bool uc81xx_busy_n(uc81xx_chip *s, std::uint64_t now_us) {
  epaper_advance_to(&s->core, now_us);
  return !epaper_busy(s->core);
}
