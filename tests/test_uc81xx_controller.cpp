// The emulated UC8176: each command against its RAMs and the glass, BUSY_N's times, the table
// rule, the partial window, the faults and the trace.
#include "closing_line.h"
#include "controller_run.h"
#include "emulator/chips/uc81xx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

#define NEEDS_GLASS()                                                                              \
  if (!glass_fits("uc8176", 0)) GTEST_SKIP() << "the display does not fit the uc8176"

constexpr std::size_t RAM_BYTES = std::size_t(UC81XX_RAM_ROW_BYTES) * 300;

void uc_reset() {
  bus_reset();
  wait_while(false);
}
void uc_tres() {
  send(0x61, {std::uint8_t(V_WIDTH >> 8), std::uint8_t(V_WIDTH), std::uint8_t(V_HEIGHT >> 8),
              std::uint8_t(V_HEIGHT)});
}
void uc_power_on() {
  send(0x04);
  wait_while(false);
}
void uc_refresh() {
  send(0x12);
  wait_while(false);
}
// Both RAMs filled whole (their rows are the RAM's 400 sources, past the TRES area too, which the
// DTM window then wraps over).
void uc_fill(std::uint8_t old_value, std::uint8_t new_value) {
  send_fill(0x10, old_value, RAM_BYTES);
  send_fill(0x13, new_value, RAM_BYTES);
}
void uc_tables(bool ww_bw_differ, bool wb_bb_differ, bool vcom_differs = false) {
  send_fill(0x20, vcom_differs ? 0x01 : 0x00, 44);
  send_fill(0x21, 0x00, 42);
  send_fill(0x22, ww_bw_differ ? 0x80 : 0x00, 42);
  send_fill(0x23, 0x40, 42);
  send_fill(0x24, wb_bb_differ ? 0x00 : 0x40, 42);
}

TEST(Uc81xxController, DtmWritesRowsWithinTheWindowAndWraps) {
  NEEDS_GLASS();
  run_bus(controller_options("uc8176", 0), [] {
    uc_reset();
    uc_tres();
    // The partial window x 8 … 23 (given as 9 … 20: the low bits ignored at the start, set at the
    // end), y 2 … 3: two bytes a row, two rows; the fifth byte wraps to the start.
    send(0x91);
    send(0x90, {0, 9, 0, 20, 0, 2, 0, 3, 1});
    send(0x13, {1, 2, 3, 4, 5});
    const std::uint8_t *ram = uc81xx_model_ram(false);
    const int rb = UC81XX_RAM_ROW_BYTES;
    EXPECT_EQ(ram[2 * rb + 1], 5);
    EXPECT_EQ(ram[2 * rb + 2], 2);
    EXPECT_EQ(ram[3 * rb + 1], 3);
    EXPECT_EQ(ram[3 * rb + 2], 4);
    // Out of partial mode the whole TRES area: from its start.
    send(0x92);
    send(0x10, {7, 8});
    const std::uint8_t *old_ram = uc81xx_model_ram(true);
    EXPECT_EQ(old_ram[0], 7);
    EXPECT_EQ(old_ram[1], 8);
    // A row of the TRES area is its width's bytes: the next row starts at byte 0 again.
    const int row = (V_WIDTH + 7) / 8;
    std::vector<std::uint8_t> bytes(std::size_t(row) + 1, 0x33);
    send(0x10);
    bus_data(bytes.data(), bytes.size());
    EXPECT_EQ(old_ram[rb], 0x33);
    if (row < rb) {
      EXPECT_NE(old_ram[row], 0x33);
    }
  });
}

// DRF: full, or differential where PSR's REG is set and the tables depend on OLD.
struct table_case {
  const char *name;
  std::uint8_t psr;
  bool ww_bw, wb_bb, vcom;
  bool differential;
};
const table_case TABLE_CASES[] = {
    {"REG 0: the controller's waveform", 0x1F, true, true, false, false},
    {"REG 1, no table depends on OLD", 0x3F, false, false, false, false},
    {"REG 1, only VCOM differs", 0x3F, false, false, true, false},
    {"REG 1, WW and BW differ", 0x3F, true, false, false, true},
    {"REG 1, WB and BB differ", 0x3F, false, true, false, true},
};

TEST(Uc81xxController, TheTableRule) {
  NEEDS_GLASS();
  for (const table_case &c : TABLE_CASES) {
    SCOPED_TRACE(c.name);
    run_bus(controller_options("uc8176", 0), [&] {
      uc_reset();
      uc_tres();
      uc_tables(c.ww_bw, c.wb_bb, c.vcom);
      uc_power_on();
      uc_fill(0xFF, 0xFF);
      uc_refresh(); // a full one first: white
      // OLD now holds NEW; a new picture black in its first row only.
      send(0x00, {c.psr});
      send(0x13);
      std::vector<std::uint8_t> rows(RAM_BYTES, 0xFF);
      for (int k = 0; k < (V_WIDTH + 7) / 8; ++k) rows[std::size_t(k)] = 0x00;
      bus_data(rows.data(), std::size_t((V_WIDTH + 7) / 8) * V_HEIGHT);
      const refresh_counts before = panel_counts();
      const std::uint64_t t0 = runtime_now_us();
      uc_refresh();
      EXPECT_EQ(runtime_now_us() - t0, c.differential ? 5000u : 40000u);
      EXPECT_EQ(panel_counts().partial - before.partial, c.differential ? 1 : 0);
      EXPECT_EQ(panel_counts().full - before.full, c.differential ? 0 : 1);
      EXPECT_EQ(glass_lit(), V_WIDTH);
      // OLD holds NEW afterwards: the same refresh again drives nothing.
      if (c.differential) {
        uc_refresh();
        EXPECT_EQ(glass_lit(), V_WIDTH);
        for (int y = 0; y < V_HEIGHT; ++y)
          EXPECT_EQ(std::memcmp(uc81xx_model_ram(true) + y * UC81XX_RAM_ROW_BYTES,
                                uc81xx_model_ram(false) + y * UC81XX_RAM_ROW_BYTES,
                                std::size_t(V_WIDTH + 7) / 8),
                    0);
      }
    });
  }
}

TEST(Uc81xxController, PartialWindowRefreshesOnlyItself) {
  NEEDS_GLASS();
  if (V_WIDTH < 16 || V_HEIGHT < 4) GTEST_SKIP() << "a display too small for the window";
  run_bus(controller_options("uc8176", 0), [] {
    uc_reset();
    uc_tres();
    uc_power_on();
    uc_fill(0xFF, 0xFF);
    uc_refresh(); // white
    // Black everywhere in NEW, but the refresh in partial mode covers x 8 … 15, y 1 … 2 only.
    send_fill(0x13, 0x00, RAM_BYTES);
    send(0x91);
    send(0x90, {0, 8, 0, 15, 0, 1, 0, 2, 1});
    uc_refresh();
    EXPECT_EQ(glass_lit(), 16);
    EXPECT_TRUE(glass_lit_at(8, 1));
    EXPECT_TRUE(glass_lit_at(15, 2));
    EXPECT_FALSE(glass_lit_at(7, 1));
    EXPECT_FALSE(glass_lit_at(8, 3));
    // OLD holds NEW over the window alone.
    const std::uint8_t *old_ram = uc81xx_model_ram(true);
    EXPECT_EQ(old_ram[UC81XX_RAM_ROW_BYTES + 1], 0x00);
    EXPECT_EQ(old_ram[UC81XX_RAM_ROW_BYTES + 2], 0xFF);
    EXPECT_EQ(old_ram[3 * UC81XX_RAM_ROW_BYTES + 1], 0xFF);
  });
}

// UD and SHL mirror the glass, CDI's bit 4 the data's polarity.
struct setting_case {
  std::uint8_t psr, cdi;
  bool mirrored_x, mirrored_y, inverted;
};
const setting_case SETTING_CASES[] = {
    {0x1F, 0x97, false, false, false}, {0x1B, 0x97, true, false, false},
    {0x17, 0x97, false, true, false},  {0x13, 0x97, true, true, false},
    {0x1F, 0x87, false, false, true},  {0x1F, 0xD7, false, false, false},
};

TEST(Uc81xxController, MirrorsAndPolarity) {
  NEEDS_GLASS();
  for (const setting_case &c : SETTING_CASES) {
    SCOPED_TRACE("PSR " + std::to_string(c.psr) + " CDI " + std::to_string(c.cdi));
    run_bus(controller_options("uc8176", 0), [&] {
      uc_reset();
      uc_tres();
      send(0x00, {c.psr});
      send(0x50, {c.cdi});
      uc_power_on();
      // RAM pixel (0, 0) a 0 bit, every other a 1.
      std::vector<std::uint8_t> bytes(RAM_BYTES, 0xFF);
      bytes[0] = 0x7F;
      send(0x13);
      bus_data(bytes.data(), std::size_t((V_WIDTH + 7) / 8) * V_HEIGHT);
      uc_refresh();
      const int x = c.mirrored_x ? V_WIDTH - 1 : 0, y = c.mirrored_y ? V_HEIGHT - 1 : 0;
      EXPECT_EQ(glass_lit_at(x, y), !c.inverted);
      EXPECT_EQ(glass_lit(), c.inverted ? V_WIDTH * V_HEIGHT - 1 : 1);
    });
  }
}

TEST(Uc81xxController, BusyNTimes) {
  NEEDS_GLASS();
  run_bus(controller_options("uc8176", 0), [] {
    EXPECT_TRUE(bus_busy()); // BUSY_N high: idle
    bus_reset();
    EXPECT_EQ(wait_while(false) + 0, 1000u);
    uc_tres();
    std::uint64_t t = runtime_now_us();
    send(0x04);
    wait_while(false);
    EXPECT_EQ(runtime_now_us() - t, 20000u);
    uc_fill(0xFF, 0x00);
    t = runtime_now_us();
    send(0x12);
    wait_while(false);
    EXPECT_EQ(runtime_now_us() - t, 40000u);
    t = runtime_now_us();
    send(0x02);
    wait_while(false);
    EXPECT_EQ(runtime_now_us() - t, 2000u);
    EXPECT_EQ(glass_lit(), V_WIDTH * V_HEIGHT);
  });
}

void uc_full_white() {
  uc_reset();
  uc_tres();
  uc_power_on();
  uc_fill(0xFF, 0xFF);
  uc_refresh();
}

TEST(Uc81xxController, EachFault) {
  NEEDS_GLASS();
  struct fault_case {
    const char *name;
    std::function<void()> body;
    const char *text;
  };
  const fault_case cases[] = {
      {"a command while busy", [] { bus_reset(), send(0x04); }, "command 0x04 while busy"},
      {"asleep", [] { uc_reset(), send(0x07, {0xA5}), send(0x04); }, "command 0x04 while asleep"},
      {"an unknown command", [] { uc_reset(), send(0x77, {1}); }, "unknown command 0x77"},
      {"data before any command", [] { uc_reset(), bus_data((const std::uint8_t *)"\1", 1); },
       "data with no command since the reset"},
      {"a refresh before power on", [] { uc_reset(), uc_tres(), send(0x12); },
       "display refresh with the power off"},
      {"a partial window outside the RAM",
       [] {
         uc_reset(), send(0x90, {0x01, 0x90, 0x01, 0xA0, 0, 0, 0, 10, 1});
       },
       "partial window x start 400 outside the RAM"},
      {"differential before any full",
       [] {
         uc_reset(), uc_tres(), uc_tables(true, true), send(0x00, {0x3F}), uc_power_on(),
             uc_refresh();
       },
       "differential update before any full one"},
      {"the red mode on a black/white panel",
       [] { uc_reset(), uc_tres(), send(0x00, {0x0F}), uc_power_on(), uc_refresh(); },
       "display refresh in red mode (KW/R 0) on a black/white panel"},
      {"a resolution other than the glass",
       [] {
         uc_reset(), send(0x61, {0, 8, 0, 8});
       },
       "resolution 8 \xC3\x97 8, the glass is"},
  };
  for (const fault_case &c : cases) {
    SCOPED_TRACE(c.name);
    const run_result r = run_bus(controller_options("uc8176", 0), c.body);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find(", faults 0"), std::string::npos) << r.out;
  }
}

TEST(Uc81xxController, NormalSequencesRaiseNoFault) {
  NEEDS_GLASS();
  const run_result r = run_bus(controller_options("uc8176", 0), [] {
    uc_full_white(); // PON, 10/13, DRF
    send(0x02);      // POF
    wait_while(false);
    send(0x07, {0xA5});
    // Woken by a reset: the full refresh is remembered, a partial one may follow.
    uc_reset();
    uc_tres();
    uc_tables(true, true);
    send(0x00, {0x3F});
    uc_power_on();
    send_fill(0x13, 0x00, 16);
    uc_refresh();
    send(0x02);
    wait_while(false);
    send(0x07, {0xA5});
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(without_energy(r.out).find(", faults 0\n"), std::string::npos) << r.out;
}

TEST(Uc81xxController, TraceLines) {
  NEEDS_GLASS();
  app_options o = controller_options("uc8176", 0);
  // Named by the process: the plain and sanitized tests of every size run at once.
  o.bus_trace = testing::TempDir() + "uc81xx_trace_" + std::to_string(getpid()) + ".txt";
  std::remove(o.bus_trace.c_str());
  run_bus(o, [] {
    uc_reset();
    send(0x04);
    wait_while(false);
    send(0x13, {0xFF, 0x00});
    send(0x12);
    wait_while(false);
  });
  std::ifstream in(o.bus_trace);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::remove(o.bus_trace.c_str());
  const std::string glass = std::to_string(V_WIDTH) + " \xC3\x97 " + std::to_string(V_HEIGHT);
  const std::string expected = "0.000 ms: power on: uc8176, glass " + glass +
                               "\n"
                               "0.000 ms: reset low\n"
                               "10.000 ms: reset high\n"
                               "10.000 ms: BUSY_N low\n"
                               "11.000 ms: BUSY_N high\n"
                               "11.000 ms: cmd 0x04 power on\n"
                               "11.000 ms: BUSY_N low\n"
                               "31.000 ms: BUSY_N high\n"
                               "31.000 ms: cmd 0x13 write NEW RAM: 2 bytes, window 0.." +
                               std::to_string((V_WIDTH + 7) / 8 - 1) + " \xC3\x97 0.." +
                               std::to_string(V_HEIGHT - 1) +
                               "\n"
                               "31.003 ms: cmd 0x12 display refresh\n"
                               "31.003 ms: full 40 ms\n"
                               "31.003 ms: BUSY_N low\n"
                               "71.003 ms: BUSY_N high\n";
  EXPECT_EQ(text.str(), expected);
}

// A resolution of no width or no height is a window that holds nothing: the DTM bytes go
// nowhere (the RAM as it was), the run goes on, and the resolution is the fault.
TEST(Uc81xxController, AnEmptyResolutionHoldsNoBytes) {
  NEEDS_GLASS();
  const std::uint8_t sizes[][4] = {{0, 0, 0, 0}, {0, 0, 0x01, 0x2C}, {0x01, 0x90, 0, 0}};
  for (const auto &size : sizes) {
    SCOPED_TRACE(std::to_string(size[1]) + " x " + std::to_string(size[3]));
    const run_result r = run_bus(controller_options("uc8176", 0), [&] {
      uc_reset();
      const std::vector<std::uint8_t> before(uc81xx_model_ram(false),
                                             uc81xx_model_ram(false) + RAM_BYTES);
      send(0x61, {size[0], size[1], size[2], size[3]});
      send(0x13, {1, 2, 3});
      EXPECT_EQ(
          std::vector<std::uint8_t>(uc81xx_model_ram(false), uc81xx_model_ram(false) + RAM_BYTES),
          before);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(without_energy(r.out).find(", faults 1\n"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find("resolution "), std::string::npos) << r.err;
  }
}

} // namespace
