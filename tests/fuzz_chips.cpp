// Each emulated chip alone, driven from random bus events: commands, data runs, the reset line,
// time passing, I2C transfers with random control bytes, and BUSY read. Every input ends in named
// faults or none, never a crash, a hang or undefined behaviour (the sanitizers check the last).
//
// The input: its first byte chooses the chip (ssd1680, ssd1681, ssd1683, uc8176, ssd1306,
// sh1106) and its mounting; then events, each a byte (its low three bits the kind) and the bytes
// it takes.
#include "emulator/chips/ssd1306.h"
#include "emulator/chips/ssd16xx.h"
#include "emulator/chips/uc81xx.h"
#include "emulator/glass/glass.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

glass screen;
ssd16xx_chip ssd;
uc81xx_chip uc;
ssd1306_chip oled;
std::size_t trace_lines = 0;

void on_fault(void *, std::uint64_t, const std::string &text) {
  // A fault is named: one line of text.
  if (text.empty() || text.find('\n') != std::string::npos) std::abort();
}
void on_trace(void *, std::uint64_t, const std::string &text) {
  if (text.empty()) std::abort();
  ++trace_lines;
}
void on_open(void *, std::uint64_t, const std::string &text) {
  if (text.empty()) std::abort();
}
void on_amend(void *, const std::string &text) {
  if (text.empty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1) return 0;
  const int which = data[0] % 6, turns = (data[0] >> 3) & 3;
  chip_sink sink;
  sink.fault = on_fault;
  if (data[0] & 0x80) // with the trace, or without
    sink.trace = on_trace, sink.trace_open = on_open, sink.trace_amend = on_amend;
  const std::uint32_t times[3] = {std::uint32_t(data[0]) * 7, 11, 3};
  glass_reset(&screen, times);
  std::uint64_t now = 0;
  std::string error;
  static const char *const SSD_NAMES[] = {"ssd1680", "ssd1681", "ssd1683"};
  if (which < 3) {
    ssd16xx_params p = ssd16xx_preset(SSD_NAMES[which]);
    p.screen = &screen, p.turns = turns, p.sink = sink;
    if (!ssd16xx_fits(p, &error)) return 0; // a board refuses this glass
    ssd16xx_power_on(&ssd, p, now);
  } else if (which == 3) {
    uc81xx_params p;
    p.screen = &screen, p.turns = turns, p.sink = sink;
    if (!uc81xx_fits(p, &error)) return 0;
    uc81xx_power_on(&uc, p, now);
  } else {
    ssd1306_params p;
    p.kind = which == 4 ? oled_ssd1306 : oled_sh1106;
    p.screen = &screen, p.turns = turns, p.sink = sink;
    p.address = data[0] & 0x40 ? 0x3D : 0x3C;
    // A board refuses a glass the module does not fit; a display at least 128 pixels each way
    // still holds the module's picture, so there the chip runs anyway (the default 400 × 300
    // fits no module, and the chip is fuzzed all the same).
    if (!ssd1306_fits(p, &error) && (V_WIDTH < 128 || V_HEIGHT < 128)) return 0;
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
      std::size_t n = event >> 3;
      if (n == 31) n = std::size_t(next()) * 64; // a long run: up to 16 KiB of what follows
      if (n > size - i) n = size - i;
      if (which < 3)
        ssd16xx_data(&ssd, data + i, n, now);
      else if (which == 3)
        uc81xx_data(&uc, data + i, n, now);
      else
        ssd1306_spi_data(&oled, data + i, n, now);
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
  return 0;
}
