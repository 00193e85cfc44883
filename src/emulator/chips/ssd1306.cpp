// The SSD1306 and SH1106 OLED controllers, byte by byte, as values: the command parser (a
// command's parameters may come in later transfers), I2C's control bytes, the addressing modes,
// the RAM's pages, the segment remap and the rows' mapping through COM pins, multiplex, offset and
// start line, shown on the glass at once.
#include "emulator/chips/ssd1306.h"

#include "display/transfer.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int LINES = 64;          // the RAM's rows, and the controller's COM lines
constexpr int GLASS_COLUMNS = 128; // segments wired to the glass
constexpr int MAX_COLUMNS = OLED_MAX_COLUMNS;

std::string hex(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", v & 0xFFu);
  return text;
}

void fault(ssd1306_chip *s, const std::string &text) {
  chip_fault(s->p.sink, s->now, text);
}

void note(ssd1306_chip *s, const std::string &text) {
  chip_trace(s->p.sink, s->now, text);
}

// ---- The rows and the glass ------------------------------------------------------------------

// The COM line L that pad p carries under DA's bits: bit 4 alternative (even lines on the first
// half of the pads, odd on the second), bit 5 the halves swapped.
// The SH1106's DA has bit 4 only (its byte is 0 0 0 D 0 0 1 0): no halves swapped.
int com_line(ssd1306_chip *s, int pad) {
  const bool alternative = s->com_pins & 0x10;
  const bool swap = s->kind == oled_ssd1306 && (s->com_pins & 0x20);
  if (!alternative) return swap ? pad ^ 32 : pad;
  const int half = pad / 32, k = pad % 32;
  return 2 * k + (half ^ int(swap));
}

// The pad glass row r is wired to: the module is built for its own DA value (0x12 for 64 rows,
// 0x02 for 32), which then makes the glass's top row the last COM line, N − 1.
int row_pad(ssd1306_chip *s, int r) {
  if (s->rows == 32) return 31 - r;
  const int line = 63 - r; // under DA 0x12: line 2k on pad k, line 2k + 1 on pad 32 + k
  return line % 2 == 0 ? line / 2 : 32 + line / 2;
}

// The RAM row glass row r shows, or -1 for a dark row.
int ram_row(ssd1306_chip *s, int r) {
  const int line = com_line(s, row_pad(s, r));
  const int counter =
      ((s->com_from_last ? s->multiplex - 1 - line : line) + s->offset + 2 * LINES) % LINES;
  if (counter >= s->multiplex) return -1;
  return (counter + s->start_line) % LINES;
}

// The RAM column glass column x shows: the SSD1306's segment 127 − x (its remap took effect as
// the RAM was written); the SH1106's RAM column 129 − x, or x + 2 under A1.
int ram_column(ssd1306_chip *s, int x) {
  if (s->kind == oled_ssd1306) return GLASS_COLUMNS - 1 - x;
  return s->remap ? x + 2 : 129 - x;
}

bool powered(ssd1306_chip *s) {
  return s->pump || s->external_vcc;
}

void show(ssd1306_chip *s) {
  s->changed = false;
  const bool dark = !s->on || !powered(s) || s->in_reset;
  std::memset(s->picture, 0, sizeof s->picture);
  if (!dark) {
    int columns[GLASS_COLUMNS];
    for (int x = 0; x < GLASS_COLUMNS; ++x) columns[x] = ram_column(s, x);
    for (int v = 0; v < s->rows; ++v) {
      const int row = ram_row(s, v);
      if (row < 0) continue;
      for (int u = 0; u < GLASS_COLUMNS; ++u) {
        bool lit = (s->ram[row / 8][columns[u]] >> (row % 8)) & 1;
        if (s->all_lit)
          lit = true;
        else if (s->inverse)
          lit = !lit;
        if (!lit) continue;
        int x, y;
        glass_to_display(s->turns, u, v, &x, &y);
        glass_put(s->picture, x, y, true);
      }
    }
  }
  // The contrast is the glass's brightness: at 0 a lit pixel is a quarter of the way from the
  // unlit colour to the lit one, at 255 all the way.
  glass_show(s->p.screen, s->picture, s->contrast, dark, s->now);
}

// ---- Reset and power -------------------------------------------------------------------------

void reset_registers(ssd1306_chip *s) {
  s->mode = 2;
  s->column = s->page = 0;
  s->column_start = 0, s->column_end = 127, s->page_start = 0, s->page_end = 7;
  s->saved_column = 0;
  s->start_line = 0, s->offset = 0, s->multiplex = 64;
  s->contrast = s->kind == oled_ssd1306 ? 0x7F : 0x80;
  s->com_pins = 0x12;
  s->pump = s->kind == oled_sh1106; // the SH1106's DC-DC is on after a reset (AD 8B)
  s->dcdc = 0x8B;
  s->remap = s->com_from_last = s->all_lit = s->inverse = s->on = false;
  s->clock = 0x80, s->precharge = 0x22, s->vcomh = 0x20, s->pump_voltage = 0x32;
  s->pending = 0, s->wanted = s->got = 0;
  s->changed = true;
}

// The RAM's fixed power-up pattern, a seed for each chip.
void fill_noise(ssd1306_chip *s) {
  chip_pattern(&s->ram[0][0], sizeof s->ram, s->kind == oled_ssd1306 ? 0x1306A5C3u : 0x1106C35Au);
}

// The display on without its supply: the module stays dark.
void check_supply(ssd1306_chip *s) {
  if (s->on && !powered(s))
    fault(s, s->kind == oled_ssd1306 ? "display on with the charge pump off (8D 14 first, or "
                                       "--oled-vcc external)"
                                     : "display on with the DC-DC converter off (AD 8B first, or "
                                       "--oled-vcc external)");
}

// ---- Commands --------------------------------------------------------------------------------

void trace_command(ssd1306_chip *s, std::uint8_t b, const std::uint8_t *p, int n,
                   const char *comment = nullptr) {
  if (!chip_tracing(s->p.sink)) return;
  std::string line = "cmd 0x" + hex(b) + " " + ssd1306_command_name(b);
  for (int i = 0; i < n; ++i) line += " " + hex(p[i]);
  // What a command without parameters set, read back from the registers it changed.
  if (b <= 0x1F || b == 0xEE)
    line += ": column " + std::to_string(s->column);
  else if (b >= 0x40 && b <= 0x7F)
    line += " " + std::to_string(s->start_line);
  else if (b >= 0xB0 && b <= 0xB7)
    line += " " + std::to_string(s->page);
  else if (b == 0xA0 || b == 0xA1 || b == 0xA4 || b == 0xA5 || b == 0xA6 || b == 0xA7)
    line += b & 1 ? " on" : " off";
  else if ((b & 0xF0) == 0xC0)
    line += b & 8 ? ": from the last line" : ": from line 0";
  if (comment) line += std::string(": ") + comment;
  chip_trace(s->p.sink, s->now, line);
}

void execute(ssd1306_chip *s, std::uint8_t b, const std::uint8_t *p, int n) {
  const char *comment = nullptr;
  if (b <= 0x0F) {
    s->column = (s->column & 0xF0) | (b & 0x0F);
  } else if (b <= 0x1F) {
    s->column = (s->column & 0x0F) | ((b & 0x0F) << 4);
  } else if (b >= 0x40 && b <= 0x7F) {
    s->start_line = b & 0x3F, s->changed = true;
  } else if (b >= 0xB0 && b <= 0xB7) {
    s->page = b & 7;
  } else if (b >= 0x30 && b <= 0x33) {
    s->pump_voltage = b;
  } else if ((b & 0xF0) == 0xC0) { // C0 / C8; the SH1106 decodes 1100 D***, its low bits free
    s->com_from_last = b & 8, s->changed = true;
  } else {
    switch (b) {
    case 0x20:
      if ((p[0] & 3) == 3) {
        fault(s, "addressing mode 0x" + hex(p[0]) + " is not one (00, 01 or 02)");
        break;
      }
      s->mode = p[0] & 3;
      break;
    case 0x21:
      s->column_start = p[0] & 0x7F, s->column_end = p[1] & 0x7F;
      s->column = s->column_start;
      break;
    case 0x22:
      s->page_start = p[0] & 7, s->page_end = p[1] & 7;
      s->page = s->page_start;
      break;
    case 0x26:
    case 0x27:
    case 0x29:
    case 0x2A:
    case 0xA3:
    case 0x2E:
    case 0x2F:
      comment = "accepted; scrolling is not emulated";
      break;
    case 0x81:
      s->contrast = p[0], s->changed = true;
      break;
    case 0x8D:
      s->pump = p[0] & 0x04, s->changed = true;
      check_supply(s);
      break;
    case 0xAD:
      s->dcdc = p[0], s->pump = p[0] & 1, s->changed = true;
      check_supply(s);
      break;
    case 0xA0:
    case 0xA1:
      s->remap = b & 1, s->changed = true;
      break;
    case 0xA4:
    case 0xA5:
      s->all_lit = b & 1, s->changed = true;
      break;
    case 0xA6:
    case 0xA7:
      s->inverse = b & 1, s->changed = true;
      break;
    case 0xA8: // the SSD1306 takes 16 … 64 lines, the SH1106 1 … 64
      if (s->kind == oled_ssd1306 && (p[0] & 0x3F) < 15) {
        fault(s, "multiplex ratio 0x" + hex(p[0]) + " is below 16 lines (0x0F)");
        break;
      }
      s->multiplex = (p[0] & 0x3F) + 1, s->changed = true;
      break;
    case 0xAE:
    case 0xAF:
      s->on = b & 1, s->changed = true;
      check_supply(s);
      break;
    case 0xD3:
      s->offset = p[0] & 0x3F, s->changed = true;
      break;
    case 0xD5:
      s->clock = p[0];
      break;
    case 0xD9:
      s->precharge = p[0];
      break;
    case 0xDA:
      s->com_pins = p[0], s->changed = true;
      break;
    case 0xDB:
      s->vcomh = p[0];
      break;
    case 0xE0:
      s->saved_column = s->column;
      break;
    case 0xEE:
      s->column = s->saved_column;
      break;
    default: // E3, no operation
      break;
    }
  }
  trace_command(s, b, p, n, comment);
}

void command_byte(ssd1306_chip *s, std::uint8_t b) {
  if (s->got < s->wanted) { // a parameter, however many transfers and control bytes came between
    s->params[s->got++] = b;
    if (s->got == s->wanted) {
      const int n = s->wanted;
      s->wanted = s->got = 0;
      execute(s, s->pending, s->params, n);
    }
    return;
  }
  const int n = ssd1306_parameters(s->kind, b);
  if (n == -1) {
    fault(s, "unknown command 0x" + hex(b));
    return;
  }
  if (n == -2) {
    note(s, "cmd 0x" + hex(b) + ": not an SH1106 command, ignored");
    return;
  }
  if (n == 0) {
    execute(s, b, s->params, 0);
    return;
  }
  s->pending = b, s->wanted = n, s->got = 0;
}

// The end of a run of data bytes: its trace line, and one fault for its bytes past the RAM.
void end_data_run(ssd1306_chip *s) {
  if (s->data_run > 0 && chip_tracing(s->p.sink))
    chip_trace(s->p.sink, s->now,
               "data: " + std::to_string(s->data_run) + " bytes at column " +
                   std::to_string(s->data_column) + " page " + std::to_string(s->data_page));
  s->data_run = 0;
  if (s->past_ram > 0)
    fault(s, std::to_string(s->past_ram) + " data byte" + (s->past_ram == 1 ? "" : "s") +
                 " past the RAM (the first at column " + std::to_string(s->past_column) + " page " +
                 std::to_string(s->past_page) + ", of " + std::to_string(s->columns) + " columns)");
  s->past_ram = 0;
}

// Each pointer returns to its start past its end, and only then does the other advance: a pointer
// set outside its range runs on (the page wrapping 7 → 0, the column through 255 → 0) until it
// reaches the end.
void advance_ssd1306(ssd1306_chip *s) {
  const auto next_column = [s] {
    const bool past_end = s->column == s->column_end;
    s->column = past_end ? s->column_start : (s->column + 1) & 0xFF;
    return past_end;
  };
  const auto next_page = [s] {
    const bool past_end = s->page == s->page_end;
    s->page = past_end ? s->page_start : (s->page + 1) & 7;
    return past_end;
  };
  switch (s->mode) {
  case 0: // horizontal: along the page, then the next page
    if (next_column()) next_page();
    break;
  case 1: // vertical: down the column, then the next column
    if (next_page()) next_column();
    break;
  default: // page: along the page, which stays
    next_column();
    break;
  }
}

void data_byte(ssd1306_chip *s, std::uint8_t b) {
  if (s->got <
      s->wanted) { // data where a parameter was awaited: the wait ends, the command dropped
    fault(s, "command 0x" + hex(s->pending) + " takes " + std::to_string(s->wanted) +
                 (s->wanted == 1 ? " byte" : " bytes") + ", got " + std::to_string(s->got) +
                 " before data: dropped");
    s->wanted = s->got = 0;
  }
  if (s->data_run++ == 0) s->data_column = s->column, s->data_page = s->page;
  if (s->column >= s->columns) {
    if (s->past_ram++ == 0) s->past_column = s->column, s->past_page = s->page;
  } else {
    // The SSD1306's remap applies as the RAM is written: segment 127 − column under A1.
    const int c = s->kind == oled_ssd1306 && s->remap ? GLASS_COLUMNS - 1 - s->column : s->column;
    s->ram[s->page][c] = b;
    s->changed = true;
  }
  if (s->kind == oled_ssd1306)
    advance_ssd1306(s);
  else if (s->column < 0xFF) // the SH1106: page addressing only, no column range
    ++s->column;
}

void byte_in(ssd1306_chip *s, bool data, std::uint8_t b) {
  if (!data) {
    end_data_run(s);
    command_byte(s, b);
  } else {
    data_byte(s, b);
  }
}

// Every entry point ends here: the run of data is over, and the glass shows what changed.
void settle(ssd1306_chip *s) {
  end_data_run(s);
  if (s->changed) show(s);
}

bool ignored_in_reset(ssd1306_chip *s, std::size_t n) {
  if (!s->in_reset) return false;
  fault(s, std::to_string(n) + " byte" + (n == 1 ? "" : "s") + " while the reset line is low");
  return true;
}

// The glass's rows for the display turned by turns: 64, 32 (SSD1306 only), or 0: no fit.
int glass_rows(oled_kind kind, int turns) {
  const panel_format f{pages_lsb_top, turns, false};
  if (panel_width(f) != GLASS_COLUMNS) return 0;
  const int h = panel_height(f);
  return h == 64 || (h == 32 && kind == oled_ssd1306) ? h : 0;
}

void reset_line(ssd1306_chip *s, bool low) {
  end_data_run(s);
  if (low && !s->in_reset) {
    reset_registers(s);
    note(s, "reset line low");
  } else if (!low && s->in_reset) {
    note(s, "reset line high: reset over");
  }
  s->in_reset = low;
  s->changed = true;
  settle(s);
}

void spi_byte(ssd1306_chip *s, bool data, std::uint8_t b) {
  if (ignored_in_reset(s, 1)) return;
  byte_in(s, data, b);
  settle(s);
}

void spi_data(ssd1306_chip *s, const std::uint8_t *bytes, std::size_t n) {
  if (n == 0 || ignored_in_reset(s, n)) return;
  end_data_run(s);
  for (std::size_t i = 0; i < n; ++i) data_byte(s, bytes[i]);
  settle(s);
}

// An I2C transfer: each control byte's bit 6 (D/C) says whether data or commands follow; with
// bit 7 (Co) set one byte follows and then another control byte, with it clear the rest of the
// transfer is of that kind.
bool i2c_write(ssd1306_chip *s, std::uint8_t address, const std::uint8_t *bytes, std::size_t n) {
  if (address != s->address) {
    note(s, "i2c 0x" + hex(address) + ": no acknowledge (the module answers 0x" + hex(s->address) +
                ")");
    return false;
  }
  if (chip_tracing(s->p.sink))
    chip_trace(s->p.sink, s->now, "i2c 0x" + hex(address) + ": " + std::to_string(n) + " bytes");
  if (n == 0 || ignored_in_reset(s, n)) return true;
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t control = bytes[i++];
    const bool data = control & 0x40;
    if (control & 0x80) {
      if (i < n) byte_in(s, data, bytes[i++]);
      continue;
    }
    end_data_run(s);
    for (; i < n; ++i) byte_in(s, data, bytes[i]);
  }
  settle(s);
  return true;
}

} // namespace

int oled_glass_rows(oled_kind kind, int turns) {
  return glass_rows(kind, turns);
}

bool ssd1306_fits(const ssd1306_params &params, std::string *error) {
  const oled_kind kind = params.kind;
  if (glass_rows(kind, params.turns) > 0) return true;
  const panel_format f{pages_lsb_top, params.turns, false};
  const std::string display = std::to_string(V_WIDTH) + " × " + std::to_string(V_HEIGHT);
  *error =
      std::string("--controller ") + (kind == oled_ssd1306 ? "ssd1306" : "sh1106") + " drives a " +
      (kind == oled_ssd1306 ? "128 × 64 or 128 × 32" : "128 × 64") + " glass; the display " +
      ((params.turns & 3) == 0
           ? "is " + display
           : display + " turned by --panel-turns " + std::to_string(params.turns & 3) + " is " +
                 std::to_string(panel_width(f)) + " × " + std::to_string(panel_height(f)));
  return false;
}

void ssd1306_power_on(ssd1306_chip *s, const ssd1306_params &params, std::uint64_t now_us) {
  *s = ssd1306_chip();
  s->p = params;
  s->now = now_us;
  s->kind = params.kind;
  s->columns = params.kind == oled_ssd1306 ? GLASS_COLUMNS : MAX_COLUMNS;
  s->turns = params.turns & 3;
  s->rows = glass_rows(params.kind, s->turns) == 32 ? 32 : 64;
  s->address = params.address;
  s->external_vcc = params.external_vcc;
  fill_noise(s);
  reset_registers(s);
  show(s);
}

void ssd1306_reset_line(ssd1306_chip *s, bool low, std::uint64_t now_us) {
  s->now = now_us;
  reset_line(s, low);
}

void ssd1306_spi_byte(ssd1306_chip *s, bool data, std::uint8_t byte, std::uint64_t now_us) {
  s->now = now_us;
  spi_byte(s, data, byte);
}

void ssd1306_spi_data(ssd1306_chip *s, const std::uint8_t *bytes, std::size_t n,
                      std::uint64_t now_us) {
  s->now = now_us;
  spi_data(s, bytes, n);
}

bool ssd1306_i2c_write(ssd1306_chip *s, std::uint8_t address, const std::uint8_t *bytes,
                       std::size_t n, std::uint64_t now_us) {
  s->now = now_us;
  return i2c_write(s, address, bytes, n);
}
