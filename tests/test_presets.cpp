// Every module of the catalogue through our driver for its chip, at the module's own size: a
// program built for each size the catalogue holds (the build's own size need not be one), with
// the chip as a value, the glass of the glass room, and the bus and the clock stood in for here.
// The upright picture on the glass, the module's refresh and power times as the BUSY waits.
#include "display/bit_buffer.h"
#include "drivers/sh1106.h"
#include "drivers/ssd1306.h"
#include "drivers/ssd16xx.h"
#include "drivers/uc81xx.h"
#include "emulator/board/panels.h"
#include "emulator/glass/glass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::uint64_t now = 0; // µs
std::vector<std::string> faults;
glass screen;
ssd16xx_chip ssd;
uc81xx_chip uc;
ssd1306_chip oled;
enum { on_ssd, on_uc, on_oled } family = on_ssd;

void sink_fault(void *, std::uint64_t, const std::string &text) {
  faults.push_back(text);
}

} // namespace

std::uint32_t board_millis() {
  return std::uint32_t(now / 1000);
}
void board_delay(std::uint32_t ms) {
  now += std::uint64_t(ms) * 1000;
}
void bus_command(std::uint8_t code) {
  if (family == on_ssd) ssd16xx_command(&ssd, code, now);
  if (family == on_uc) uc81xx_command(&uc, code, now);
  if (family == on_oled) ssd1306_spi_byte(&oled, false, code, now);
}
void bus_data(const std::uint8_t *bytes, std::size_t n) {
  if (family == on_ssd) ssd16xx_data(&ssd, bytes, n, now);
  if (family == on_uc) uc81xx_data(&uc, bytes, n, now);
  if (family == on_oled) ssd1306_spi_data(&oled, bytes, n, now);
}
void bus_reset() {
  for (bool low : {true, false}) {
    if (family == on_ssd) ssd16xx_reset_line(&ssd, low, now);
    if (family == on_uc) uc81xx_reset_line(&uc, low, now);
    if (family == on_oled) ssd1306_reset_line(&oled, low, now);
    if (low) now += 10000;
  }
}
bool bus_busy() {
  now += 1;
  if (family == on_ssd) return ssd16xx_busy(&ssd, now);
  if (family == on_uc) return uc81xx_busy_n(&uc, now);
  return false;
}
bool bus_i2c_write(std::uint8_t address, const std::uint8_t *bytes, std::size_t n) {
  return family == on_oled && ssd1306_i2c_write(&oled, address, bytes, n, now);
}

namespace {

// The picture: a frame, a diagonal and a mark in the top left corner that shows which way up
// the glass holds it.
void draw_picture() {
  clear_bit_buffer();
  for (int x = 0; x < V_WIDTH; ++x) set_pixel(x, 0, true), set_pixel(x, V_HEIGHT - 1, true);
  for (int y = 0; y < V_HEIGHT; ++y) set_pixel(0, y, true), set_pixel(V_WIDTH - 1, y, true);
  for (int d = 0; d < V_WIDTH && d < V_HEIGHT; ++d) set_pixel(d, d, true);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 4; ++x) set_pixel(x, y, true);
  set_pixel(4, 2, true), set_pixel(5, 2, true), set_pixel(4, 4, true);
}

bool lit(const std::uint8_t *bits, int x, int y) {
  return (bits[std::size_t(y) * ROW_BYTES + x / 8] >> (7 - x % 8)) & 1;
}

// The glass's corners, 7 × 4 each, as '#' lit and '.' dark: top left, then bottom right.
std::string corners(const std::uint8_t *bits) {
  std::string text = "\n";
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 7; ++x) text += lit(bits, x, y) ? '#' : '.';
    text += ' ';
    for (int x = V_WIDTH - 7; x < V_WIDTH; ++x) text += lit(bits, x, V_HEIGHT - 4 + y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

int differs(const std::uint8_t *bits) {
  int n = 0;
  for (int k = 0; k < BIT_BUFFER_SIZE; ++k)
    for (int b = 0; b < 8; ++b) n += ((bits[k] ^ bit_buffer[k]) >> b) & 1;
  return n;
}

// The µs until BUSY is idle again.
std::uint64_t busy_time() {
  const std::uint64_t t0 = now;
  while (family == on_ssd ? ssd16xx_busy(&ssd, now) : !uc81xx_busy_n(&uc, now)) ++now;
  return now - t0;
}

std::string expected_corners() {
  // The bottom right corner: the frame's bottom and right edges, and the diagonal where the
  // display is square.
  std::string bottom[4] = {"......#", "......#", "......#", "#######"};
  if (V_WIDTH == V_HEIGHT) bottom[0][3] = '#', bottom[1][4] = '#', bottom[2][5] = '#';
  const char *top[4] = {"#######", "##.....", "#.####.", "#.##..."};
  std::string text = "\n";
  for (int y = 0; y < 4; ++y) text += std::string(top[y]) + " " + bottom[y] + "\n";
  return text;
}

TEST(Presets, EveryModuleOfThisSizeShowsTheUprightPictureThroughOurDriver) {
  int modules = 0;
  for (int k = 0; k < PANEL_COUNT; ++k) {
    const panel_preset &p = PANELS[k];
    if (!panel_fits_build(p) || panel_refused(p)) continue;
    SCOPED_TRACE(p.name);
    ++modules;
    faults.clear();
    now = 0;
    glass_reset(&screen, p.timing_ms);
    chip_sink sink;
    sink.fault = sink_fault;
    draw_picture();
    const std::string chip = p.chip;
    if (chip == "ssd1306" || chip == "sh1106") {
      family = on_oled;
      ssd1306_params params;
      params.kind = chip == "sh1106" ? oled_sh1106 : oled_ssd1306;
      panel_ssd1306_params(p, &params);
      params.turns = p.turns, params.screen = &screen, params.sink = sink;
      std::string error;
      ASSERT_TRUE(ssd1306_fits(params, &error)) << error;
      ssd1306_power_on(&oled, params, now);
      oled_setup setup;
      setup.wires = oled_i2c;
      setup.address = p.i2c_address;
      setup.rows = p.rows;
      setup.quarter_turns = p.turns;
      const bool sh = params.kind == oled_sh1106;
      ASSERT_TRUE(sh ? sh1106_begin(setup) : ssd1306_begin(setup));
      ASSERT_TRUE(sh ? sh1106_write_plane() : ssd1306_write_plane());
      EXPECT_EQ(differs(glass_bits(&screen, now)), 0);
      EXPECT_EQ(corners(glass_bits(&screen, now)), expected_corners());
      EXPECT_TRUE(faults.empty()) << faults[0];
      continue;
    }
    const bool is_uc = chip == "uc8176";
    family = is_uc ? on_uc : on_ssd;
    ssd16xx_panel sp;
    uc81xx_panel up;
    std::string error;
    if (is_uc) {
      uc81xx_params params;
      panel_uc81xx_params(p, &params);
      params.turns = p.turns, params.screen = &screen, params.sink = sink;
      ASSERT_TRUE(uc81xx_fits(params, &error)) << error;
      uc81xx_power_on(&uc, params, now);
      panel_uc81xx_driver(p, &up);
    } else {
      ssd16xx_params params = ssd16xx_preset(p.chip);
      panel_ssd16xx_params(p, &params);
      params.turns = p.turns, params.screen = &screen, params.sink = sink;
      ASSERT_TRUE(ssd16xx_fits(params, &error)) << error;
      ssd16xx_power_on(&ssd, params, now);
      panel_ssd16xx_driver(p, &sp);
      EXPECT_EQ(sp.busy_limit_ms, p.busy_limit_ms);
    }
    const auto refresh = [&](refresh_mode mode, int x, int y, int w, int h) {
      const std::uint64_t t0 = now;
      EXPECT_TRUE(is_uc ? uc81xx_refresh_region(&up, mode, x, y, w, h)
                        : ssd16xx_refresh_region(&sp, mode, x, y, w, h));
      return now - t0;
    };
    refresh(refresh_full, 0, 0, V_WIDTH, V_HEIGHT);
    EXPECT_EQ(differs(glass_bits(&screen, now)), 0);
    EXPECT_EQ(corners(glass_bits(&screen, now)), expected_corners());
    // A full refresh again: its BUSY wait is the module's full time (the UC81xx's with its
    // power on and off); the bytes take the rest, 1 ms a poll at most.
    const std::uint64_t on = std::uint64_t(p.power_on_ms) * 1000,
                        off = std::uint64_t(p.power_off_ms) * 1000;
    std::uint64_t wanted = std::uint64_t(p.timing_ms[refresh_full]) * 1000 + (is_uc ? on + off : 0);
    std::uint64_t took = refresh(refresh_full, 0, 0, V_WIDTH, V_HEIGHT);
    EXPECT_GE(took, wanted);
    EXPECT_LE(took, wanted + 3000);
    // A partial one of a corner: its time and the power off (the UC81xx's power on too).
    set_pixel(1, 1, false);
    wanted = std::uint64_t(p.timing_ms[refresh_partial]) * 1000 + off + (is_uc ? on : 0);
    took = refresh(refresh_partial, 0, 0, 8, 8);
    EXPECT_GE(took, wanted);
    EXPECT_LE(took, wanted + 3000);
    now += 1;
    EXPECT_EQ(differs(glass_bits(&screen, now)), 0);
    EXPECT_EQ(screen.counts.full, 2);
    EXPECT_EQ(screen.counts.partial, 1);
    // The chip's power on and off by themselves.
    if (is_uc) {
      bus_command(0x04);
      EXPECT_EQ(busy_time(), on);
      bus_command(0x02);
      EXPECT_EQ(busy_time(), off);
    } else {
      const std::uint8_t power_on = 0xC0, power_off = 0x03;
      bus_command(0x22), bus_data(&power_on, 1), bus_command(0x20);
      EXPECT_EQ(busy_time(), on);
      bus_command(0x22), bus_data(&power_off, 1), bus_command(0x20);
      EXPECT_EQ(busy_time(), off);
    }
    EXPECT_TRUE(faults.empty()) << faults[0];
  }
  if (modules == 0) GTEST_SKIP() << "no module is " << V_WIDTH << " x " << V_HEIGHT;
}

} // namespace
