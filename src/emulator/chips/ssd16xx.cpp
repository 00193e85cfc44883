// The SSD16xx family (SSD1680, SSD1681, SSD1683), emulated byte by byte as a value: the BW and
// RED RAMs with their windows, address counters and data-entry modes, the display update
// controls, the waveform loaded and the temperature it was loaded at, sleep, BUSY, and the
// display step that refreshes its glass.
#include "emulator/chips/ssd16xx.h"

#include <algorithm>
#include <cstring>

namespace {

// The waveform loaded at this temperature or above is the fast one.
constexpr int FAST_WAVEFORM_T = 80;

// The commands the chip knows, their names in the trace, and the parameter bytes each takes
// (fewest, most). Where drivers in use send fewer than the datasheet's bytes and the chip takes
// them so (1A with only its high byte, 21 with only its RAM options, 0C's first three), the
// count is a range. 32's most is the largest waveform of the family.
constexpr chip_command COMMANDS[] = {
    {0x01, "driver output control", 3, 3},
    {0x03, "gate driving voltage", 1, 1},
    {0x04, "source driving voltage", 3, 3},
    {0x0C, "booster soft start", 3, 4},
    {0x10, "deep sleep", 1, 1},
    {0x11, "data entry mode", 1, 1},
    {0x12, "software reset", 0, 0},
    {0x18, "temperature sensor", 1, 1},
    {0x1A, "write temperature register", 1, 2},
    {0x20, "master activation", 0, 0},
    {0x21, "display update control 1", 1, 2},
    {0x22, "display update control 2", 1, 1},
    {0x24, "write BW RAM", 0, CHIP_DATA_RUN},
    {0x26, "write RED RAM", 0, CHIP_DATA_RUN},
    {0x2C, "write VCOM", 1, 1},
    {0x32, "write LUT", 1, 227},
    {0x37, "write display option", 10, 10},
    {0x3A, "dummy line period", 1, 1},
    {0x3B, "gate line width", 1, 1},
    {0x3C, "border waveform", 1, 1},
    {0x3F, "end option", 1, 1},
    {0x44, "set RAM X window", 2, 2},
    {0x45, "set RAM Y window", 4, 4},
    {0x46, "auto write RED RAM", 1, 1},
    {0x47, "auto write BW RAM", 1, 1},
    {0x4E, "set RAM X counter", 1, 1},
    {0x4F, "set RAM Y counter", 2, 2},
};
constexpr std::size_t COMMAND_COUNT = sizeof COMMANDS / sizeof COMMANDS[0];

const char *command_name(int code) {
  return chip_command_name(COMMANDS, COMMAND_COUNT, code);
}

void busy_for(ssd16xx_chip *s, std::uint64_t us) {
  epaper_busy_for(&s->core, us);
}
void fault(ssd16xx_chip *s, const std::string &text) {
  chip_fault(s->core.sink, s->core.now, text);
}
void trace(ssd16xx_chip *s, const std::string &text) {
  chip_trace(s->core.sink, s->core.now, text);
}

void defaults(ssd16xx_chip *s) {
  s->entry = 3;
  s->x_start = 0, s->x_end = s->row_bytes - 1, s->y_start = 0, s->y_end = s->p.ram_gates - 1;
  s->x_count = s->y_count = 0;
  s->mux = s->p.ram_gates, s->tb = false;
  s->control1[0] = s->control1[1] = 0;
  s->control2 = 0xFF;
  s->temperature = 25;
  s->analog = s->clock_on = s->waveform = false;
  s->analog_was_on = false;
  s->waveform_t = 25;
  s->custom = false, s->lut_bytes = 0;
  s->core.asleep = false;
}

void lose_ram(ssd16xx_chip *s) {
  chip_pattern(s->bw, sizeof s->bw, 0x5EED1680u);
  chip_pattern(s->red, sizeof s->red, 0x0DDBA115u);
}

int clamp(ssd16xx_chip *s, int value, int last, const char *what) {
  return epaper_clamp(&s->core, value, last, what);
}

// ---- RAM writes
// ----------------------------------------------------------------------------------

void step_y(ssd16xx_chip *s, bool *wrapped) {
  const int lo = std::min(s->y_start, s->y_end), hi = std::max(s->y_start, s->y_end);
  *wrapped = false;
  if (s->entry & 2) {
    if (++s->y_count > hi) s->y_count = lo, *wrapped = true;
  } else {
    if (--s->y_count < lo) s->y_count = hi, *wrapped = true;
  }
}
void step_x(ssd16xx_chip *s, bool *wrapped) {
  const int lo = std::min(s->x_start, s->x_end), hi = std::max(s->x_start, s->x_end);
  *wrapped = false;
  if (s->entry & 1) {
    if (++s->x_count > hi) s->x_count = lo, *wrapped = true;
  } else {
    if (--s->x_count < lo) s->x_count = hi, *wrapped = true;
  }
}

// The bytes at the counters, the counters advancing per the data entry mode within the windows.
void write_ram(ssd16xx_chip *s, std::uint8_t *ram, const std::uint8_t *bytes, std::size_t n) {
  const int lo = std::min(s->x_start, s->x_end), hi = std::max(s->x_start, s->x_end);
  const int row_bytes = s->row_bytes, entry = s->entry;
  bool wrapped;
  std::size_t i = 0;
  while (i < n) {
    std::uint8_t *row = ram + std::size_t(s->y_count) * std::size_t(row_bytes);
    if (entry & 4) { // Y first: a byte, then the next gate
      row[s->x_count] = bytes[i++];
      step_y(s, &wrapped);
      if (wrapped) step_x(s, &wrapped);
      continue;
    }
    // X first, both increasing, the window whole RAM rows wide: whole gates are one run.
    if ((entry & 3) == 3 && lo == 0 && hi == row_bytes - 1 && s->x_count == 0 &&
        n - i >= std::size_t(row_bytes)) {
      const int y_hi = std::max(s->y_start, s->y_end);
      const std::size_t rows = std::min<std::size_t>(
          std::size_t(std::max(y_hi - s->y_count + 1, 1)), (n - i) / std::size_t(row_bytes));
      std::memcpy(row, bytes + i, rows * std::size_t(row_bytes));
      i += rows * std::size_t(row_bytes);
      s->y_count += int(rows) - 1;
      step_y(s, &wrapped);
      continue;
    }
    // X first: a run along the gate to the window's edge, then the next gate.
    if (entry & 1) {
      const std::size_t m =
          std::min<std::size_t>(std::size_t(std::max(hi - s->x_count + 1, 1)), n - i);
      std::memcpy(row + s->x_count, bytes + i, m);
      i += m, s->x_count += int(m);
      if (s->x_count > hi) s->x_count = lo, step_y(s, &wrapped);
    } else {
      const std::size_t m =
          std::min<std::size_t>(std::size_t(std::max(s->x_count - lo + 1, 1)), n - i);
      for (std::size_t k = 0; k < m; ++k) row[s->x_count - int(k)] = bytes[i + k];
      i += m, s->x_count -= int(m);
      if (s->x_count < lo) s->x_count = hi, step_y(s, &wrapped);
    }
  }
}

std::string ram_line(const ssd16xx_chip *s) {
  return "cmd " + chip_code(s->core.command) + " " + command_name(s->core.command) + ": " +
         std::to_string(s->core.taken) + " bytes at X " + std::to_string(s->run_x) + " Y " +
         std::to_string(s->run_y) + ", window " + std::to_string(s->x_start) + ".." +
         std::to_string(s->x_end) + " \xC3\x97 " + std::to_string(s->y_start) + ".." +
         std::to_string(s->y_end);
}

// ---- The display step
// ----------------------------------------------------------------------------

// A RAM bit through its update control 1 option: 0 normal, 4 bypass (read as 0), 8 inverse.
inline bool through(int option, bool bit) {
  return option == 4 ? false : option == 8 ? !bit : bit;
}
// Eight RAM bits through it.
inline std::uint8_t through_byte(int option, std::uint8_t bits) {
  return option == 4 ? 0 : option == 8 ? std::uint8_t(~bits) : bits;
}

// The time of a refresh as the trace gives it: "1462 ms", "1462.5 ms".
std::string ms_text(std::uint64_t us) {
  return std::to_string(us / 1000) + (us % 1000 ? "." + std::to_string(us % 1000) : "") + " ms";
}

// A four-grey panel driven by a waveform of 32: each pixel of the gates in use, in its group
// (2 × RED + BW after 21's options), goes from the level the glass shows to the one the
// waveform leaves it at.
std::uint64_t grey_display(ssd16xx_chip *s) {
  const ssd16xx_grey_waveform w = ssd16xx_decode_grey(s->lut);
  const int bw_option = s->control1[0] & 0x0F, red_option = s->control1[0] >> 4;
  const int used = std::min(s->mux, s->gates);
  std::memset(s->driven, 0, sizeof s->driven);
  for (int v = 0; v < used; ++v) {
    const int r = s->tb ? s->mux - 1 - v : v;
    const std::uint8_t *bw_row = s->bw + std::size_t(r) * std::size_t(s->row_bytes);
    const std::uint8_t *red_row = s->red + std::size_t(r) * std::size_t(s->row_bytes);
    for (int u = 0; u < s->sources; ++u) {
      const int shift = 7 - u % 8;
      const int group = 2 * through(red_option, (red_row[u / 8] >> shift) & 1) +
                        through(bw_option, (bw_row[u / 8] >> shift) & 1);
      int x, y;
      glass_to_display(s->p.turns, u, v, &x, &y);
      const int from = glass_level(s->p.screen, x, y, s->core.now);
      s->levels[std::size_t(y) * V_WIDTH + std::size_t(x)] = w.end_level[group][from];
      glass_put(s->driven, x, y, true);
    }
  }
  const std::uint64_t ms64 = w.frames * 20;
  const std::uint32_t ms = std::uint32_t(std::min<std::uint64_t>(ms64, UINT32_MAX));
  const std::uint64_t us = glass_refresh_levels(
      s->p.screen, s->levels, used == s->gates ? nullptr : s->driven, ms, s->core.now);
  s->full_done = true;
  if (chip_tracing(s->core.sink))
    trace(s, "grey " + ms_text(us) + ", " + std::to_string(w.frames) + " frames");
  return us;
}

// A black/white/red panel's mode 1: every pixel of the gates in use red if its RED bit is 1
// (red wins), else black if its BW bit is 0, else white; the fast kind after a waveform loaded
// at FAST_WAVEFORM_T or above.
std::uint64_t colour_display(ssd16xx_chip *s) {
  const int bw_option = s->control1[0] & 0x0F, red_option = s->control1[0] >> 4;
  const int used = std::min(s->mux, s->gates);
  std::memset(s->picture, 0, sizeof s->picture);
  std::memset(s->red_picture, 0, sizeof s->red_picture);
  std::memset(s->driven, 0, sizeof s->driven);
  // The glass upright in the RAM's own order: a gate's bytes are the picture's row, eight
  // pixels at a time (the row's last bits past the display left clear).
  const bool upright = s->p.turns == 0 && !s->tb;
  const std::uint8_t last_mask = std::uint8_t(0xFF00u >> ((V_WIDTH - 1) % 8 + 1));
  for (int v = 0; upright && v < used; ++v) {
    const std::uint8_t *bw_row = s->bw + std::size_t(v) * std::size_t(s->row_bytes);
    const std::uint8_t *red_row = s->red + std::size_t(v) * std::size_t(s->row_bytes);
    std::uint8_t *black = s->picture + std::size_t(v) * ROW_BYTES;
    std::uint8_t *red = s->red_picture + std::size_t(v) * ROW_BYTES;
    std::uint8_t *driven = s->driven + std::size_t(v) * ROW_BYTES;
    for (int k = 0; k < ROW_BYTES; ++k) {
      const std::uint8_t mask = k == ROW_BYTES - 1 ? last_mask : 0xFF;
      const std::uint8_t r = std::uint8_t(through_byte(red_option, red_row[k]) & mask);
      red[k] = r;
      black[k] = std::uint8_t(~through_byte(bw_option, bw_row[k]) & ~r & mask);
      driven[k] = mask;
    }
  }
  for (int v = 0; !upright && v < used; ++v) {
    const int r = s->tb ? s->mux - 1 - v : v;
    const std::uint8_t *bw_row = s->bw + std::size_t(r) * std::size_t(s->row_bytes);
    const std::uint8_t *red_row = s->red + std::size_t(r) * std::size_t(s->row_bytes);
    for (int u = 0; u < s->sources; ++u) {
      const int shift = 7 - u % 8;
      const bool red = through(red_option, (red_row[u / 8] >> shift) & 1);
      const bool white = through(bw_option, (bw_row[u / 8] >> shift) & 1);
      int x, y;
      glass_to_display(s->p.turns, u, v, &x, &y);
      if (red)
        glass_put(s->red_picture, x, y, true);
      else if (!white)
        glass_put(s->picture, x, y, true);
      glass_put(s->driven, x, y, true);
    }
  }
  const panel_area whole = {0, 0, V_WIDTH, V_HEIGHT};
  const refresh_mode mode = s->waveform_t >= FAST_WAVEFORM_T ? refresh_fast : refresh_full;
  const std::uint64_t us =
      glass_refresh_colour(s->p.screen, mode, whole, s->picture, s->red_picture,
                           used == s->gates ? nullptr : s->driven, s->core.now);
  s->full_done = true;
  if (chip_tracing(s->core.sink))
    trace(s, std::string(mode == refresh_fast ? "colour fast " : "colour full ") + ms_text(us));
  return us;
}

// Returns the refresh's time (µs), or 0 with no refresh.
std::uint64_t display(ssd16xx_chip *s, bool mode2) {
  if (!s->analog) {
    fault(s, s->analog_was_on ? "display update with the analog supply off: turned off (0x22 bit "
                                "0x02) since it was last on"
                              : "display update with the analog supply off: the booster never "
                                "turned on (no 0x22 with its enable bit 0x40 since the reset)");
    return 0;
  }
  if (!s->waveform) {
    fault(s, "display update with no waveform loaded");
    return 0;
  }
  if (mode2 && !s->full_done)
    fault(s, s->core.power_was_cut ? "differential update after a power cut with no full one "
                                     "since: the panel lost its old picture"
                                   : "differential update before any full one since power-up");
  if (s->p.colours == colours_grey4 && s->custom) {
    // Four greys come only from the waveform of their length on the SSD1680 and SSD1681; any
    // other is shown as the panel's own black and white one.
    if (s->lut_bytes == SSD16XX_GREY_LUT_BYTES && std::strcmp(s->p.name, "ssd1683") != 0)
      return grey_display(s);
    fault(s, "this custom waveform is not emulated");
  }
  if (s->p.colours == colours_bwr && !mode2) return colour_display(s);
  const int bw_option = s->control1[0] & 0x0F, red_option = s->control1[0] >> 4;
  const int sources = s->sources, gates = s->gates, turns = s->p.turns;
  const int used = std::min(s->mux, gates);
  std::memset(s->picture, 0, sizeof s->picture);
  std::memset(s->driven, 0, sizeof s->driven);
  long count = 0;
  for (int v = 0; v < used; ++v) {
    const int r = s->tb ? s->mux - 1 - v : v;
    const std::uint8_t *new_row = s->bw + std::size_t(r) * std::size_t(s->row_bytes);
    const std::uint8_t *old_row = s->red + std::size_t(r) * std::size_t(s->row_bytes);
    for (int u = 0; u < sources; ++u) {
      const int shift = 7 - u % 8;
      const bool white = through(bw_option, (new_row[u / 8] >> shift) & 1);
      if (mode2 && through(red_option, (old_row[u / 8] >> shift) & 1) == white) continue;
      int x, y;
      glass_to_display(turns, u, v, &x, &y);
      glass_put(s->picture, x, y, !white);
      glass_put(s->driven, x, y, true);
      ++count;
    }
  }
  const panel_area whole = {0, 0, V_WIDTH, V_HEIGHT};
  const refresh_mode mode = mode2                              ? refresh_partial
                            : s->waveform_t >= FAST_WAVEFORM_T ? refresh_fast
                                                               : refresh_full;
  const bool all = !mode2 && used == gates;
  const std::uint64_t us =
      glass_refresh(s->p.screen, mode, whole, s->picture, all ? nullptr : s->driven, s->core.now);
  if (!mode2) s->full_done = true;
  if (chip_tracing(s->core.sink))
    trace(s, mode == refresh_partial
                 ? "differential " + ms_text(us) + ", " + std::to_string(count) + " pixels driven"
             : mode == refresh_fast ? "fast " + ms_text(us)
                                    : "full " + ms_text(us));
  return us;
}

// Master activation: the display update control 2 sequence, its steps in order.
void activate(ssd16xx_chip *s) {
  const std::uint8_t q = s->control2;
  const bool powers_on = (q & 0x40) && !s->analog,
             powers_off = (q & 0x02) && (s->analog || powers_on);
  std::uint64_t us = powers_on || powers_off ? (powers_on ? s->p.power_on_busy_us : 0) +
                                                   (powers_off ? s->p.power_off_busy_us : 0)
                                             : s->p.no_display_busy_us;
  if (q & 0x80) s->clock_on = true;
  if (q & 0x40) s->analog = s->analog_was_on = true;
  if (q & 0x20) s->temperature = 25; // the internal sensor
  if (q & 0x10) s->waveform = true, s->waveform_t = s->temperature, s->custom = false;
  if (q & 0x04) {
    const std::uint64_t shown = display(s, (q & 0x08) != 0);
    if (s->analog && s->waveform) us = shown;
  }
  if (q & 0x02) s->analog = false;
  if (q & 0x01) s->clock_on = false;
  busy_for(s, us);
}

// ---- Commands and their data
// ---------------------------------------------------------------------

// A deep sleep command (10) that ends with no data byte: the chip never took its mode, so it
// stays awake (and keeps drawing its idle current). Named here instead of its count's fault.
void sleep_without_byte(ssd16xx_chip *s) {
  epaper_core &c = s->core;
  if (c.command != 0x10 || c.taken != 0 || c.reset_held) return;
  fault(s, "deep sleep (0x10) without its data byte: the controller stays awake, drawing its idle "
           "current");
  c.command = EPAPER_IGNORED; // ended: its count is not faulted again
}

void begin_command(ssd16xx_chip *s, int code) {
  s->core.command = code, s->core.taken = 0, s->core.run_faulted = false;
  s->run_x = s->x_count, s->run_y = s->y_count;
  if (code == 0x24 || code == 0x26)
    chip_trace_open(s->core.sink, s->core.now, ram_line(s));
  else
    chip_trace_open(s->core.sink, s->core.now, "cmd " + chip_code(code) + " " + command_name(code));
  switch (code) {
  case 0x12:
    defaults(s);
    busy_for(s, s->p.reset_busy_us);
    break;
  case 0x20:
    activate(s);
    break;
  case 0x32:
    // A black/white/red panel's own waveform is its colour one: another is not emulated.
    s->custom = s->p.colours != colours_bwr, s->lut_bytes = 0;
    if (s->p.colours == colours_bwr)
      fault(s, "custom waveform on a black/white/red panel is not emulated");
    break;
  default:
    break;
  }
}

// One parameter byte, the command's taken-th.
void parameter(ssd16xx_chip *s, std::uint8_t b) {
  epaper_core &c = s->core;
  const std::uint64_t k = c.taken;
  const int last_gate = s->p.ram_gates - 1;
  if (k < sizeof c.params) c.params[k] = b;
  switch (c.command) {
  case 0x01:
    if (k == 1) {
      int m = c.params[0] + 256 * (c.params[1] & 1) + 1;
      if (m > s->p.ram_gates) m = clamp(s, m - 1, last_gate, "MUX gate") + 1;
      s->mux = m;
      if (s->mux != s->gates)
        fault(s, "MUX of " + std::to_string(s->mux) + " gates, the glass has " +
                     std::to_string(s->gates));
    } else if (k == 2) {
      s->tb = b & 1;
      if (b & 6) fault(s, "driver output control: interlaced gate order (SM, GD) not emulated");
    }
    break;
  case 0x10:
    if (k == 0) {
      // Only A[1:0] choose: 00 awake, 01 mode 1 (the RAM kept), 11 mode 2 (the RAM lost).
      const int m = b & 3;
      if (m == 0) break;
      if (m == 2) fault(s, "deep sleep mode " + chip_code(b) + " not emulated: taken as mode 1");
      c.asleep = true;
      s->sleep_mode = m == 3 ? 2 : 1;
      if (m == 3) lose_ram(s), s->full_done = false;
    }
    break;
  case 0x11:
    if (k == 0) s->entry = b & 7;
    break;
  case 0x1A:
    if (k == 0) s->temperature = std::int8_t(b);
    break;
  case 0x21:
    if (k == 0) {
      s->control1[0] = b;
      for (int option : {b >> 4, b & 0x0F})
        if (option != 0 && option != 4 && option != 8)
          fault(s, "display update control 1 option " + std::to_string(option) +
                       " not emulated: taken as normal");
      if ((b >> 4) != 0 && (b >> 4) != 4 && (b >> 4) != 8) s->control1[0] &= 0x0F;
      if ((b & 0x0F) != 0 && (b & 0x0F) != 4 && (b & 0x0F) != 8) s->control1[0] &= 0xF0;
    } else if (k == 1) {
      s->control1[1] = b;
    }
    break;
  case 0x22:
    if (k == 0) s->control2 = b;
    break;
  case 0x32:
    if (k == 0) s->waveform = true, s->waveform_t = 25; // a custom waveform: never the fast one
    if (k < std::uint64_t(SSD16XX_LUT_MOST)) s->lut[k] = b, s->lut_bytes = int(k) + 1;
    break;
  case 0x44:
    if (k == 0) s->x_start = clamp(s, b, s->row_bytes - 1, "RAM X window start");
    if (k == 1) s->x_end = clamp(s, b, s->row_bytes - 1, "RAM X window end");
    break;
  case 0x45:
    if (k == 0) s->y_start = std::min(int(b), last_gate);
    if (k == 1) s->y_start = clamp(s, c.params[0] + 256 * b, last_gate, "RAM Y window start");
    if (k == 2) s->y_end = std::min(int(b), last_gate);
    if (k == 3) s->y_end = clamp(s, c.params[2] + 256 * b, last_gate, "RAM Y window end");
    break;
  case 0x4E:
    if (k == 0) s->x_count = clamp(s, b, s->row_bytes - 1, "RAM X counter");
    break;
  case 0x4F:
    if (k == 0) s->y_count = std::min(int(b), last_gate);
    if (k == 1) s->y_count = clamp(s, c.params[0] + 256 * b, last_gate, "RAM Y counter");
    break;
  default: // recorded: 03, 04, 0C, 18, 2C, 37, 3A, 3B, 3C, 3F, 46, 47
    break;
  }
  ++c.taken;
}

// A map of the 21 ink levels: where each goes.
struct level_map {
  std::uint8_t to[GLASS_LEVELS];
};
level_map identity_map() {
  level_map m;
  for (int k = 0; k < GLASS_LEVELS; ++k) m.to[k] = std::uint8_t(k);
  return m;
}
// m, then frames at the source level vs (00 VSS leaves the level, 01 VSH1 and 11 VSH2 add one a
// frame, 10 VSL takes one), clamped to 0 … 20.
level_map then_frames(const level_map &m, int vs, int frames) {
  const int step = vs == 2 ? -1 : vs == 0 ? 0 : 1;
  level_map out;
  for (int k = 0; k < GLASS_LEVELS; ++k)
    out.to[k] = std::uint8_t(std::max(0, std::min(GLASS_LEVELS - 1, int(m.to[k]) + step * frames)));
  return out;
}
// m, then body n times.
level_map then_repeated(const level_map &m, const level_map &body, int n) {
  level_map out = m;
  for (int r = 0; r < n; ++r)
    for (int k = 0; k < GLASS_LEVELS; ++k) out.to[k] = body.to[out.to[k]];
  return out;
}

} // namespace

ssd16xx_grey_waveform ssd16xx_decode_grey(const std::uint8_t *lut) {
  ssd16xx_grey_waveform w;
  w.frames = 0;
  level_map groups[4];
  for (level_map &m : groups) m = identity_map();
  // Phase n runs (RP + 1) × {(SRAB + 1) × [A for TPA frames, B for TPB], (SRCD + 1) × [C for
  // TPC, D for TPD]}; its levels A B C D for group g are byte g · 12 + n, two bits each.
  for (int n = 0; n < 12; ++n) {
    const std::uint8_t *t = lut + 60 + 7 * n;
    const int tpa = t[0], tpb = t[1], srab = t[2], tpc = t[3], tpd = t[4], srcd = t[5], rp = t[6];
    w.frames += std::uint64_t(rp + 1) * (std::uint64_t(srab + 1) * std::uint64_t(tpa + tpb) +
                                         std::uint64_t(srcd + 1) * std::uint64_t(tpc + tpd));
    for (int g = 0; g < 4; ++g) {
      const std::uint8_t vs = lut[g * 12 + n];
      const level_map ab =
          then_frames(then_frames(identity_map(), vs >> 6, tpa), (vs >> 4) & 3, tpb);
      const level_map cd =
          then_frames(then_frames(identity_map(), (vs >> 2) & 3, tpc), vs & 3, tpd);
      const level_map body =
          then_repeated(then_repeated(identity_map(), ab, srab + 1), cd, srcd + 1);
      groups[g] = then_repeated(groups[g], body, rp + 1);
    }
  }
  for (int g = 0; g < 4; ++g)
    for (int k = 0; k < GLASS_LEVELS; ++k) w.end_level[g][k] = groups[g].to[k];
  return w;
}

ssd16xx_params ssd16xx_preset(const char *name) {
  ssd16xx_params p;
  p.name = name;
  const std::string n = name;
  p.ram_sources = n == "ssd1680" ? 176 : n == "ssd1681" ? 200 : n == "ssd1683" ? 400 : 0;
  p.ram_gates = n == "ssd1680" ? 296 : n == "ssd1681" ? 200 : n == "ssd1683" ? 300 : 0;
  return p;
}

bool ssd16xx_fits(const ssd16xx_params &p, std::string *error) {
  const int turns = p.turns & 3;
  const int sources = glass_sources_at(turns), gates = glass_gates_at(turns);
  if (sources <= p.ram_sources && gates <= p.ram_gates) return true;
  *error = "--controller " + std::string(p.name) + ": a glass of " + std::to_string(sources) +
           " sources x " + std::to_string(gates) + " gates (the display at --panel-turns " +
           std::to_string(turns) + ") is larger than its RAM of " + std::to_string(p.ram_sources) +
           " x " + std::to_string(p.ram_gates);
  return false;
}

void ssd16xx_power_on(ssd16xx_chip *s, const ssd16xx_params &params, std::uint64_t now_us) {
  s->p = params;
  s->p.turns &= 3;
  s->p.ram_sources = std::max(0, std::min(s->p.ram_sources, 400));
  s->p.ram_gates = std::max(1, std::min(s->p.ram_gates, 300));
  s->sources = glass_sources_at(s->p.turns), s->gates = glass_gates_at(s->p.turns);
  s->row_bytes = std::max(1, (s->p.ram_sources + 7) / 8);
  epaper_power_on(&s->core, params.sink, COMMANDS, COMMAND_COUNT, "BUSY high", "BUSY low", now_us);
  lose_ram(s);
  defaults(s);
  s->full_done = false;
  trace(s, std::string("power on: ") + s->p.name + ", glass " + std::to_string(s->sources) +
               " \xC3\x97 " + std::to_string(s->gates));
}

void ssd16xx_reset_line(ssd16xx_chip *s, bool low, std::uint64_t now_us) {
  epaper_advance_to(&s->core, now_us);
  if (low) sleep_without_byte(s);
  if (!epaper_reset_line(&s->core, low) || low) return;
  defaults(s);
  busy_for(s, s->p.reset_busy_us);
}

void ssd16xx_command(ssd16xx_chip *s, std::uint8_t code, std::uint64_t now_us) {
  epaper_advance_to(&s->core, now_us);
  sleep_without_byte(s);
  if (epaper_command_gate(&s->core, code)) begin_command(s, code);
}

void ssd16xx_data(ssd16xx_chip *s, const std::uint8_t *bytes, std::size_t n, std::uint64_t now_us) {
  epaper_advance_to(&s->core, now_us);
  if (!epaper_data_gate(&s->core, n)) return;
  epaper_core &c = s->core;
  if (c.command == 0x24 || c.command == 0x26) {
    write_ram(s, c.command == 0x24 ? s->bw : s->red, bytes, n);
    c.taken += n;
    if (chip_tracing(c.sink)) chip_trace_amend(c.sink, ram_line(s));
    return;
  }
  for (std::size_t k = 0; k < n; ++k) parameter(s, bytes[k]);
  epaper_trace_parameters(c, command_name(c.command));
}

void ssd16xx_bus_rests(ssd16xx_chip *s, std::uint64_t now_us) {
  epaper_advance_to(&s->core, now_us);
  sleep_without_byte(s);
}

bool ssd16xx_busy(ssd16xx_chip *s, std::uint64_t now_us) {
  epaper_advance_to(&s->core, now_us);
  return epaper_busy(s->core);
}
