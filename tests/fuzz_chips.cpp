// Each emulated chip alone, driven from random bus events: commands, data runs (some repeated,
// up to 64 KiB), the reset line, time passing, I2C transfers with random control bytes, and BUSY
// read. Every input ends in named faults or none, never a crash, a hang or undefined behaviour
// (the sanitizers check the last). With the trace, the chip's reports go through a trace file as
// the board writes it (chip.h's chip_trace_file), and every fault line must be in the file as
// soon as the fault is raised. The heap the chips and the trace hold may not grow with the bytes
// sent: a run of input's live heap stays under a bound.
//
// The input: its first byte chooses the chip (ssd1680, ssd1681, ssd1683, uc8176, ssd1306,
// sh1106), its mounting and, for the e-paper chips, the glass's colours (bits 5 and 6: 0 black
// and white, 1 and 3 black/white/red, 2 four-grey); then events, each a byte (its low three bits
// the kind) and the bytes it takes.
#include "emulator/chips/ssd1306.h"
#include "emulator/chips/ssd16xx.h"
#include "emulator/chips/uc81xx.h"
#include "emulator/glass/glass.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <sys/types.h>

// ---- The heap, counted: every operator new's block (the program's and libFuzzer's) carries its
// size before it.

namespace {
std::size_t live_bytes = 0, peak_bytes = 0;
constexpr std::size_t HEADER = 16; // keeps the block aligned for any type

void *counted_new(std::size_t n) {
  void *block = std::malloc(n + HEADER);
  if (!block) std::abort();
  std::memcpy(block, &n, sizeof n);
  live_bytes += n;
  if (live_bytes > peak_bytes) peak_bytes = live_bytes;
  return static_cast<char *>(block) + HEADER;
}
void counted_delete(void *p) {
  if (!p) return;
  void *block = static_cast<char *>(p) - HEADER;
  std::size_t n;
  std::memcpy(&n, block, sizeof n);
  live_bytes -= n;
  std::free(block);
}
} // namespace

void *operator new(std::size_t n) {
  return counted_new(n);
}
void *operator new[](std::size_t n) {
  return counted_new(n);
}
void *operator new(std::size_t n, const std::nothrow_t &) noexcept {
  return counted_new(n);
}
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept {
  return counted_new(n);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
  counted_delete(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
  counted_delete(p);
}
void operator delete(void *p) noexcept {
  counted_delete(p);
}
void operator delete[](void *p) noexcept {
  counted_delete(p);
}
void operator delete(void *p, std::size_t) noexcept {
  counted_delete(p);
}
void operator delete[](void *p, std::size_t) noexcept {
  counted_delete(p);
}

namespace {

glass screen;
ssd16xx_chip ssd;
uc81xx_chip uc;
ssd1306_chip oled;
std::size_t trace_lines = 0;

// The trace file: a line-buffered stream whose writes keep only the last line written.
chip_trace_file trace_file;
std::string last_line, partial_line;
ssize_t keep_last_line(void *, const char *bytes, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    if (bytes[k] == '\n') {
      last_line.swap(partial_line);
      partial_line.clear();
    } else {
      partial_line += bytes[k];
    }
  }
  return ssize_t(n);
}
std::FILE *last_line_file() {
  static std::FILE *file = [] {
    cookie_io_functions_t io = {};
    io.write = keep_last_line;
    std::FILE *f = fopencookie(nullptr, "w", io);
    if (!f) std::abort();
    std::setvbuf(f, nullptr, _IOLBF, 1 << 12);
    return f;
  }();
  return file;
}

void on_fault(void *, std::uint64_t us, const std::string &text) {
  // A fault is named: one line of text.
  if (text.empty() || text.find('\n') != std::string::npos) std::abort();
  if (!trace_file.file) return;
  // It is in the trace file at once, whatever line is open.
  chip_trace_file_fault(&trace_file, us, text);
  if (!partial_line.empty() || last_line != chip_stamp(us) + ": fault: " + text) {
    std::fprintf(stderr, "the fault '%s' is not the trace file's last line '%s'\n", text.c_str(),
                 last_line.c_str());
    std::abort();
  }
}
void on_trace(void *, std::uint64_t us, const std::string &text) {
  if (text.empty()) std::abort();
  ++trace_lines;
  chip_trace_file_line(&trace_file, us, text);
}
void on_open(void *, std::uint64_t us, const std::string &text) {
  if (text.empty()) std::abort();
  chip_trace_file_open(&trace_file, us, text);
}
void on_amend(void *, const std::string &text) {
  if (text.empty()) std::abort();
  chip_trace_file_amend(&trace_file, text);
}

// The most the heap may grow in one input, whatever its bytes (a repeated run sends 64 KiB):
// the trace's few lines and the UC8176's tables, at most their lengths.
constexpr std::size_t HEAP_BOUND = 16384;

void run(const std::uint8_t *data, std::size_t size);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t before = live_bytes;
  peak_bytes = live_bytes;
  run(data, size);
  if (peak_bytes - before > HEAP_BOUND) {
    std::fprintf(stderr, "the heap grew by %zu bytes in an input of %zu\n", peak_bytes - before,
                 size);
    std::abort();
  }
  return 0;
}

namespace {

void run(const std::uint8_t *data, std::size_t size) {
  const int which = data[0] % 6, turns = (data[0] >> 3) & 3;
  chip_sink sink;
  sink.fault = on_fault;
  trace_file = chip_trace_file();
  if (data[0] & 0x80) { // with the trace, or without
    sink.trace = on_trace, sink.trace_open = on_open, sink.trace_amend = on_amend;
    trace_file.file = last_line_file();
  }
  const std::uint32_t times[3] = {std::uint32_t(data[0]) * 7, 11, 3};
  glass_reset(&screen, times);
  static const panel_colour_set COLOURS[] = {colours_bw, colours_bwr, colours_grey4, colours_bwr};
  const panel_colour_set colours = which < 4 ? COLOURS[(data[0] >> 5) & 3] : colours_bw;
  glass_set_colours(&screen, colours);
  std::uint64_t now = 0;
  std::string error;
  static const char *const SSD_NAMES[] = {"ssd1680", "ssd1681", "ssd1683"};
  if (which < 3) {
    ssd16xx_params p = ssd16xx_preset(SSD_NAMES[which]);
    p.screen = &screen, p.turns = turns, p.sink = sink, p.colours = colours;
    // A display larger than the SSD1680's or SSD1681's RAM: the chip's rules (four greys among
    // them) fuzzed all the same, on a RAM of the family's largest.
    if (!ssd16xx_fits(p, &error)) p.ram_sources = 400, p.ram_gates = 300;
    if (!ssd16xx_fits(p, &error)) return; // a board refuses this glass
    ssd16xx_power_on(&ssd, p, now);
  } else if (which == 3) {
    uc81xx_params p;
    p.screen = &screen, p.turns = turns, p.sink = sink, p.colours = colours;
    if (!uc81xx_fits(p, &error)) return;
    uc81xx_power_on(&uc, p, now);
  } else {
    ssd1306_params p;
    p.kind = which == 4 ? oled_ssd1306 : oled_sh1106;
    p.screen = &screen, p.turns = turns, p.sink = sink;
    p.address = data[0] & 0x40 ? 0x3D : 0x3C;
    // A board refuses a glass the module does not fit; a display at least 128 pixels each way
    // still holds the module's picture, so there the chip runs anyway (the default 400 × 300
    // fits no module, and the chip is fuzzed all the same).
    if (!ssd1306_fits(p, &error) && (V_WIDTH < 128 || V_HEIGHT < 128)) return;
    ssd1306_power_on(&oled, p, now);
  }
  std::size_t i = 1;
  const auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    const std::uint8_t event = next();
    switch (event & 7) {
    case 0:
    case 1: { // a command byte
      const std::uint8_t code = next();
      if (which < 3)
        ssd16xx_command(&ssd, code, now);
      else if (which == 3)
        uc81xx_command(&uc, code, now);
      else
        ssd1306_spi_byte(&oled, false, code, now);
      break;
    }
    case 2:
    case 3: { // a run of data bytes, its length in the event's high bits or the next byte
      std::size_t n = event >> 3, repeats = 1;
      if (n == 31) n = std::size_t(next()) * 64; // a long run: up to 16 KiB of what follows
      if (n == 30) { // a repeated run: up to 64 bytes, 64 to 1024 times (at most 64 KiB)
        repeats = (std::size_t(next()) % 16 + 1) * 64;
        n = 64;
      }
      if (n > size - i) n = size - i;
      for (std::size_t r = 0; r < repeats; ++r) {
        if (which < 3)
          ssd16xx_data(&ssd, data + i, n, now);
        else if (which == 3)
          uc81xx_data(&uc, data + i, n, now);
        else
          ssd1306_spi_data(&oled, data + i, n, now);
      }
      i += n;
      break;
    }
    case 4: { // the reset line
      const bool low = event & 8;
      if (which < 3)
        ssd16xx_reset_line(&ssd, low, now);
      else if (which == 3)
        uc81xx_reset_line(&uc, low, now);
      else
        ssd1306_reset_line(&oled, low, now);
      break;
    }
    case 5: // time passes: up to about 8 s
      now += std::uint64_t(event >> 3) * (std::uint64_t(next()) + 1) * 997;
      break;
    case 6: { // an I2C transfer: its address and bytes with random control bytes
      const std::uint8_t address = next() & 0x7F;
      std::size_t n = event >> 3;
      if (n > size - i) n = size - i;
      if (which >= 4)
        ssd1306_i2c_write(&oled, address, data + i, n, now);
      else if (which == 3)
        uc81xx_data(&uc, data + i, n, now); // no I2C: the bytes as data
      else
        ssd16xx_data(&ssd, data + i, n, now);
      i += n;
      break;
    }
    default: // BUSY read
      if (which < 3)
        ssd16xx_busy(&ssd, now);
      else if (which == 3)
        uc81xx_busy_n(&uc, now);
      now += 1;
      break;
    }
  }
  // What the glass shows at the end, and after every refresh is over.
  glass_bits(&screen, now);
  glass_bits(&screen, now + 10000000);
  chip_trace_file_close_line(&trace_file);
}

} // namespace
