// The emulated SSD16xx: each command against its RAMs and the glass, BUSY's times, the faults and
// the trace.
#include "closing_line.h"
#include "controller_run.h"
#include "emulator/chips/ssd16xx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

const char *const CHIP = "ssd1683"; // the largest RAM: every CI size but the largest fits it

#define NEEDS_GLASS(name, turns)                                                                   \
  if (!glass_fits(name, turns)) GTEST_SKIP() << "the display does not fit " << name

void ssd_reset() {
  bus_reset();
  wait_while(true);
}
// The gates in use set to the glass's, TB as given.
void ssd_gates(bool tb) {
  const int last = glass_gates() - 1;
  send(0x01, {std::uint8_t(last), std::uint8_t(last >> 8), std::uint8_t(tb ? 1 : 0)});
}
void ssd_activate(std::uint8_t sequence) {
  send(0x22, {sequence});
  send(0x20);
  wait_while(true);
}
int ram_bytes() {
  int row_bytes;
  ssd16xx_model_ram(false, &row_bytes);
  return row_bytes * 300;
}

// Bytes 1 … 5 into a 2 × 2 window at X 3 … 4, Y 5 … 6, from the corner each mode starts at: the
// fifth wraps to where the first went. The RAM's bytes then, row Y 5 and row Y 6 (X 3, X 4).
struct entry_case {
  int mode;
  std::uint8_t row5[2], row6[2];
};
const entry_case ENTRY_CASES[] = {
    {0, {4, 3}, {2, 5}}, // X −, Y −, X first
    {1, {3, 4}, {5, 2}}, // X +, Y −
    {2, {2, 5}, {4, 3}}, // X −, Y +
    {3, {5, 2}, {3, 4}}, // X +, Y +
    {4, {4, 2}, {3, 5}}, // X −, Y −, Y first
    {5, {2, 4}, {5, 3}}, // X +, Y −
    {6, {3, 5}, {4, 2}}, // X −, Y +
    {7, {5, 3}, {2, 4}}, // X +, Y +
};

TEST(Ssd16xxController, DataEntryModesWithinTheWindowsWrapping) {
  NEEDS_GLASS(CHIP, 0);
  for (const entry_case &c : ENTRY_CASES)
    for (bool reversed : {false, true}) {
      SCOPED_TRACE("mode " + std::to_string(c.mode) + (reversed ? ", windows reversed" : ""));
      run_bus(controller_options(CHIP, 0), [&] {
        ssd_reset();
        send(0x11, {std::uint8_t(c.mode)});
        // A window given from its end to its start is the same window.
        if (reversed)
          send(0x44, {4, 3}), send(0x45, {6, 0, 5, 0});
        else
          send(0x44, {3, 4}), send(0x45, {5, 0, 6, 0});
        send(0x4E, {std::uint8_t(c.mode & 1 ? 3 : 4)});
        send(0x4F, {std::uint8_t(c.mode & 2 ? 5 : 6), 0});
        send(0x24, {1, 2, 3, 4, 5});
        int rb;
        const std::uint8_t *ram = ssd16xx_model_ram(false, &rb);
        EXPECT_EQ(ram[5 * rb + 3], c.row5[0]);
        EXPECT_EQ(ram[5 * rb + 4], c.row5[1]);
        EXPECT_EQ(ram[6 * rb + 3], c.row6[0]);
        EXPECT_EQ(ram[6 * rb + 4], c.row6[1]);
        // Nothing outside the window.
        EXPECT_NE(ram[5 * rb + 2], 5);
        EXPECT_NE(ram[5 * rb + 5], 5);
        // The RED RAM is written by 0x26 alone.
        const std::uint8_t *red = ssd16xx_model_ram(true, &rb);
        send(0x26, {9});
        EXPECT_NE(red[5 * rb + 3] == 9 || red[5 * rb + 4] == 9 || red[6 * rb + 3] == 9 ||
                      red[6 * rb + 4] == 9,
                  false);
      });
    }
}

TEST(Ssd16xxController, WholeRamWritesWrapToTheStart) {
  NEEDS_GLASS(CHIP, 0);
  run_bus(controller_options(CHIP, 0), [] {
    ssd_reset();
    int rb;
    const std::uint8_t *ram = ssd16xx_model_ram(false, &rb);
    // Whole gates from gate 2, through the last, and round to gate 0 and 3 bytes into gate 1.
    std::vector<std::uint8_t> bytes(std::size_t(rb) * 299 + 3);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = std::uint8_t(k * 7 + k / 50);
    send(0x4F, {2, 0});
    bus_command(0x24);
    bus_data(bytes.data(), bytes.size());
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      const std::size_t at = (k + 2 * std::size_t(rb)) % (std::size_t(rb) * 300);
      ASSERT_EQ(ram[at], bytes[k]) << "byte " << k;
    }
    // A new 0x24 goes on from the counters: the fourth byte of gate 1.
    send(0x24, {0xEE});
    EXPECT_EQ(ram[rb + 3], 0xEE);
  });
}

TEST(Ssd16xxController, ResetKeepsTheRamsAndRestoresTheRegisters) {
  NEEDS_GLASS(CHIP, 0);
  run_bus(controller_options(CHIP, 0), [] {
    ssd_reset();
    send(0x11, {0x00});
    send(0x44, {3, 4});
    send(0x4E, {4});
    send(0x24, {0xA5});
    int rb;
    const std::uint8_t *ram = ssd16xx_model_ram(false, &rb);
    EXPECT_EQ(ram[4], 0xA5);
    send(0x12);
    wait_while(true);
    // Entry 03, the whole window, counters 0: the next bytes go from X 0, Y 0 rightwards.
    send(0x24, {0x11, 0x22});
    EXPECT_EQ(ram[0], 0x11);
    EXPECT_EQ(ram[1], 0x22);
    EXPECT_EQ(ram[4], 0xA5);
  });
}

// The RAM options of display update control 1, in mode 1 and mode 2 (from the white glass of
// power-up): whether the whole glass ends lit.
struct option_case {
  std::uint8_t bw, red, option;
  bool mode2, lit;
};
const option_case OPTION_CASES[] = {
    {0x00, 0xFF, 0x00, false, true},  // BW black
    {0x00, 0xFF, 0x08, false, false}, // BW inverse: white
    {0xFF, 0xFF, 0x04, false, true},  // BW bypass: read as 0, black
    {0xFF, 0x00, 0x80, false, false}, // the RED RAM's option: no part in mode 1
    {0x00, 0xFF, 0x00, true, true},   // old white, new black: driven
    {0x00, 0xFF, 0x80, true, false},  // RED inverse: old black as new, not driven
    {0x00, 0xFF, 0x40, true, false},  // RED bypass: old 0, black as new, not driven
    {0xFF, 0xFF, 0x08, true, true},   // BW inverse: new black, old white: driven
    {0xFF, 0xFF, 0x48, true, false},  // BW inverse, RED bypass: both black
};

TEST(Ssd16xxController, RamOptionsInModeOneAndTwo) {
  NEEDS_GLASS(CHIP, 0);
  for (const option_case &c : OPTION_CASES) {
    SCOPED_TRACE("option " + std::to_string(c.option) + (c.mode2 ? " mode 2" : " mode 1") + " BW " +
                 std::to_string(c.bw) + " RED " + std::to_string(c.red));
    run_bus(controller_options(CHIP, 0), [&] {
      ssd_reset();
      ssd_gates(false);
      send_fill(0x24, c.bw, std::size_t(ram_bytes()));
      send_fill(0x26, c.red, std::size_t(ram_bytes()));
      send(0x21, {c.option, 0x00});
      ssd_activate(c.mode2 ? 0xFC : 0xF7);
      EXPECT_EQ(glass_lit(), c.lit ? V_WIDTH * V_HEIGHT : 0);
    });
  }
}

TEST(Ssd16xxController, TbScansTheGatesFromTheLast) {
  NEEDS_GLASS(CHIP, 0);
  for (bool tb : {false, true})
    run_bus(controller_options(CHIP, 0), [&] {
      ssd_reset();
      ssd_gates(tb);
      send_fill(0x24, 0xFF, std::size_t(ram_bytes()));
      int rb;
      ssd16xx_model_ram(false, &rb);
      send(0x4E, {0});
      send(0x4F, {0, 0});
      send_fill(0x24, 0x00, std::size_t(rb)); // RAM gate 0 black
      ssd_activate(0xF7);
      const int y = tb ? V_HEIGHT - 1 : 0;
      EXPECT_EQ(glass_lit(), V_WIDTH) << "tb " << tb;
      EXPECT_TRUE(glass_lit_at(0, y));
      EXPECT_TRUE(glass_lit_at(V_WIDTH - 1, y));
    });
}

// The display steps: full, fast (the waveform loaded at 80 °C or more) and differential, their
// BUSY times, and an activation without a display step.
struct step_case {
  const char *name;
  int temperature; // written with 0x1A first; -1000: none
  bool custom_lut;
  std::uint8_t sequence;
  int full, fast, partial; // the refreshes it adds
  std::uint64_t busy_us;
};
const step_case STEP_CASES[] = {
    {"full", -1000, false, 0xF7, 1, 0, 0, 40000},
    {"fast", 0x6E, false, 0xD7, 0, 1, 0, 20000},
    {"79 degrees: full", 79, false, 0xD7, 1, 0, 0, 40000},
    {"80 degrees: fast", 80, false, 0xD7, 0, 1, 0, 20000},
    {"the sensor's 25 degrees read first", 0x6E, false, 0xF7, 1, 0, 0, 40000},
    {"differential", -1000, false, 0xFC, 0, 0, 1, 5000},
    {"a custom LUT, differential", -1000, true, 0xCC, 0, 0, 1, 5000},
    {"a custom LUT in mode 1: full", 0x6E, true, 0xC7, 1, 0, 0, 40000},
    {"no display step", -1000, false, 0xC0, 0, 0, 0, 2000},
};

TEST(Ssd16xxController, DisplayStepsAndTheirBusyTimes) {
  NEEDS_GLASS(CHIP, 0);
  for (const step_case &c : STEP_CASES) {
    SCOPED_TRACE(c.name);
    const run_result r = run_bus(controller_options(CHIP, 0), [&] {
      ssd_reset();
      ssd_gates(false);
      send_fill(0x24, 0x00, std::size_t(ram_bytes()));
      send_fill(0x26, 0x00, std::size_t(ram_bytes()));
      ssd_activate(0xF7); // a full one first, so that a differential one may follow
      const refresh_counts before = panel_counts();
      if (c.temperature > -1000) send(0x1A, {std::uint8_t(c.temperature), 0x00});
      if (c.custom_lut) send_fill(0x32, 0x11, 153);
      send(0x22, {c.sequence});
      const std::uint64_t t0 = runtime_now_us();
      send(0x20);
      wait_while(true);
      EXPECT_EQ(runtime_now_us() - t0, c.busy_us);
      EXPECT_EQ(panel_counts().full - before.full, c.full);
      EXPECT_EQ(panel_counts().fast - before.fast, c.fast);
      EXPECT_EQ(panel_counts().partial - before.partial, c.partial);
    });
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

TEST(Ssd16xxController, BusyAfterAResetAndASoftwareReset) {
  NEEDS_GLASS(CHIP, 0);
  run_bus(controller_options(CHIP, 0), [] {
    EXPECT_FALSE(bus_busy()); // idle at power-up
    bus_reset();
    const std::uint64_t t = runtime_now_us();
    runtime_pass_us(998);
    EXPECT_TRUE(bus_busy());  // at 999 µs
    EXPECT_FALSE(bus_busy()); // at 1000 µs
    EXPECT_EQ(runtime_now_us() - t, 1000u);
    const std::uint64_t t12 = runtime_now_us();
    send(0x12);
    wait_while(true);
    EXPECT_EQ(runtime_now_us() - t12, 1000u);
  });
}

TEST(Ssd16xxController, ModeTwoDrivesOnlyWhereOldAndNewDiffer) {
  NEEDS_GLASS(CHIP, 0);
  run_bus(controller_options(CHIP, 0), [] {
    ssd_reset();
    ssd_gates(false);
    send_fill(0x24, 0x00, std::size_t(ram_bytes()));
    send_fill(0x26, 0x00, std::size_t(ram_bytes()));
    ssd_activate(0xF7); // all black
    // The new picture white everywhere, the old one white in RAM gate 0 only: gate 0 stays
    // black (nothing drives it), every other turns white.
    send_fill(0x24, 0xFF, std::size_t(ram_bytes()));
    int rb;
    ssd16xx_model_ram(false, &rb);
    send(0x4F, {0, 0});
    send_fill(0x26, 0xFF, std::size_t(rb));
    ssd_activate(0xFC);
    EXPECT_EQ(glass_lit(), V_WIDTH);
    EXPECT_TRUE(glass_lit_at(V_WIDTH / 2, 0));
    EXPECT_EQ(panel_counts().partial, 1);
  });
}

// ---- Faults ------------------------------------------------------------------------------------

struct fault_case {
  const char *name;
  std::function<void()> body;
  const char *text; // in the fault's line
};

void full_refresh_of_white() {
  ssd_reset();
  ssd_gates(false);
  send_fill(0x24, 0xFF, std::size_t(ram_bytes()));
  send_fill(0x26, 0xFF, std::size_t(ram_bytes()));
  ssd_activate(0xF7);
}

TEST(Ssd16xxController, EachFault) {
  NEEDS_GLASS(CHIP, 0);
  const fault_case cases[] = {
      {"a command while busy",
       [] {
         bus_reset(), send(0x44, {0, 1});
       },
       "command 0x44 while busy"},
      {"data while busy after its command",
       [] { ssd_reset(), send(0x12), bus_data((const std::uint8_t *)"\1", 1); }, "data while busy"},
      {"asleep",
       [] {
         ssd_reset(), send(0x10, {0x01}), send(0x44, {0, 1});
       },
       "command 0x44 while asleep"},
      {"an unknown command",
       [] {
         ssd_reset(), send(0x99, {1, 2});
       },
       "unknown command 0x99"},
      {"data before any command", [] { ssd_reset(), bus_data((const std::uint8_t *)"\1\2", 2); },
       "data with no command since the reset"},
      {"the analog supply off", [] { ssd_reset(), ssd_gates(false), ssd_activate(0x94); },
       "analog supply off"},
      {"no waveform", [] { ssd_reset(), ssd_gates(false), ssd_activate(0xC4); },
       "no waveform loaded"},
      {"an X window outside the RAM",
       [] {
         ssd_reset(), send(0x44, {0, 200});
       },
       "RAM X window end 200 outside the RAM"},
      {"a Y window outside the RAM",
       [] {
         ssd_reset(), send(0x45, {0, 0, 0x2C, 0x01});
       },
       "RAM Y window end 300 outside"},
      {"a counter outside the RAM",
       [] {
         ssd_reset(), send(0x4F, {0x00, 0x02});
       },
       "RAM Y counter 512 outside"},
      {"differential before any full", [] { ssd_reset(), ssd_gates(false), ssd_activate(0xFC); },
       "differential update before any full one"},
      {"sleep mode 2 forgets the full refresh",
       [] {
         full_refresh_of_white(), send(0x10, {0x03}), ssd_reset(), ssd_gates(false),
             ssd_activate(0xFC);
       },
       "differential update before any full one"},
      {"interlaced gates",
       [] {
         ssd_reset(), send(0x01, {std::uint8_t(glass_gates() - 1),
                                  std::uint8_t((glass_gates() - 1) >> 8), 0x02});
       },
       "(SM, GD) not emulated"},
      {"a RAM option not emulated",
       [] {
         ssd_reset(), send(0x21, {0x02, 0x00});
       },
       "option 2 not emulated"},
      {"a MUX other than the glass",
       [] {
         ssd_reset(), send(0x01, {std::uint8_t(glass_gates() - 2),
                                  std::uint8_t((glass_gates() - 2) >> 8), 0x00});
       },
       "gates, the glass has"},
  };
  for (const fault_case &c : cases) {
    SCOPED_TRACE(c.name);
    const run_result r = run_bus(controller_options(CHIP, 0), c.body);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string("app: panel: ")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(", faults "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(", faults 0"), std::string::npos) << r.out;
  }
}

TEST(Ssd16xxController, NormalSequencesRaiseNoFault) {
  NEEDS_GLASS(CHIP, 0);
  const run_result r = run_bus(controller_options(CHIP, 0), [] {
    full_refresh_of_white(); // 24, 26, 22 F7, 20
    // Fast: 21 40 00, 1A 6E, 22 D7, 20.
    send_fill(0x24, 0x00, std::size_t(ram_bytes()));
    send(0x21, {0x40, 0x00});
    send(0x1A, {0x6E});
    ssd_activate(0xD7);
    // Partial: a window, 24, 22 FC, 20, then 26 and 24 again; power off.
    send(0x21, {0x00, 0x00});
    send(0x44, {0, 1});
    send(0x45, {0, 0, 7, 0});
    send(0x4E, {0});
    send(0x4F, {0, 0});
    send_fill(0x24, 0xFF, 16);
    ssd_activate(0xFC);
    send(0x4E, {0}), send(0x4F, {0, 0}), send_fill(0x26, 0xFF, 16);
    send(0x4E, {0}), send(0x4F, {0, 0}), send_fill(0x24, 0xFF, 16);
    ssd_activate(0x83);
    // Partial with a custom LUT and 22 CC.
    send_fill(0x32, 0x00, 153);
    ssd_activate(0xCC);
    ssd_activate(0x83);
    // Sleep mode 1, woken by a reset: the RAM and the full refresh kept.
    send(0x10, {0x01});
    ssd_reset();
    ssd_gates(false);
    ssd_activate(0xFC);
    ssd_activate(0x83);
    send(0x12);
    wait_while(true);
    ssd_gates(false);
    ssd_activate(0xFC);
    send(0x10, {0x01});
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(without_energy(r.out).find(", faults 0\n"), std::string::npos) << r.out;
}

TEST(Ssd16xxController, OneFaultForTheDataOfACommandIgnored) {
  NEEDS_GLASS(CHIP, 0);
  const run_result r = run_bus(controller_options(CHIP, 0), [] {
    bus_reset();
    send_fill(0x24, 0x00, 100); // while busy: the command's fault, its data silently
    wait_while(true);
    bus_data((const std::uint8_t *)"\1", 1); // still 0x24's ignored data
  });
  EXPECT_NE(without_energy(r.out).find(", faults 1\n"), std::string::npos) << r.out << r.err;
}

// ---- The trace ---------------------------------------------------------------------------------

TEST(Ssd16xxController, TraceLines) {
  NEEDS_GLASS(CHIP, 0);
  app_options o = controller_options(CHIP, 0);
  // Named by the process: the plain and sanitized tests of every size run at once.
  o.bus_trace = testing::TempDir() + "ssd16xx_trace_" + std::to_string(getpid()) + ".txt";
  std::remove(o.bus_trace.c_str());
  const run_result r = run_bus(o, [] {
    ssd_reset();
    send(0x44, {0x00, 0x31});
    send(0x24, {1, 2, 3});
    send(0x99, {1});
    send(0x22, {0xF7});
    send(0x20);
    wait_while(true);
  });
  std::ifstream in(o.bus_trace);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::remove(o.bus_trace.c_str());
  const std::string glass = std::to_string(V_WIDTH) + " \xC3\x97 " + std::to_string(V_HEIGHT);
  const std::string expected = "0.000 ms: power on: ssd1683, glass " + glass +
                               "\n"
                               "0.000 ms: reset low\n"
                               "10.000 ms: reset high\n"
                               "10.000 ms: BUSY high\n"
                               "11.000 ms: BUSY low\n"
                               "11.000 ms: cmd 0x44 set RAM X window 00 31\n"
                               "11.003 ms: cmd 0x24 write BW RAM: 3 bytes at X 0 Y 0, window "
                               "0..49 \xC3\x97 0..299\n"
                               "11.007 ms: fault: unknown command 0x99\n"
                               "11.009 ms: cmd 0x22 display update control 2 F7\n"
                               "11.011 ms: cmd 0x20 master activation\n"
                               "11.011 ms: full 40 ms\n"
                               "11.011 ms: BUSY high\n"
                               "51.011 ms: BUSY low\n";
  EXPECT_EQ(text.str(), expected);
  EXPECT_EQ(r.status, 1);
}

// Faults while a command's line is open (here deep sleep's, every command after it refused) are
// in the trace file at once, while the run goes on, each after that line: none is held back.
TEST(Ssd16xxController, TraceFaultsWhileALineIsOpenAreWrittenAtOnce) {
  NEEDS_GLASS(CHIP, 0);
  app_options o = controller_options(CHIP, 0);
  o.bus_trace = testing::TempDir() + "ssd16xx_open_faults_" + std::to_string(getpid()) + ".txt";
  std::remove(o.bus_trace.c_str());
  const std::string path = o.bus_trace;
  std::size_t faults_in_file = 0;
  bool sleep_line_first = false;
  const run_result r = run_bus(o, [&] {
    ssd_reset();
    send(0x10, {0x01});
    for (int k = 0; k < 2000; ++k) send(0x11);
    std::ifstream in(path); // the run still going, the file not closed
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("cmd 0x10 deep sleep 01") != std::string::npos)
        sleep_line_first = !faults_in_file;
      faults_in_file += line.find("fault: command 0x11 while asleep") != std::string::npos;
    }
  });
  std::remove(path.c_str());
  EXPECT_EQ(faults_in_file, 2000u);
  EXPECT_TRUE(sleep_line_first);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(without_energy(r.out).find(", faults 2000\n"), std::string::npos) << r.out;
}

// The bad bytes' faults through the board: a short command, bytes while the reset line is held
// low (a sketch's digitalWrite), each on standard error and counted; a headless run ends with 1.
TEST(Ssd16xxController, ShortCommandsAndBytesInResetAreFaults) {
  NEEDS_GLASS(CHIP, 0);
  const run_result r = run_bus(controller_options(CHIP, 0), [] {
    ssd_reset();
    send(0x4F, {0x05});
    send(0x11, {0x03});
    controller_reset_line(true);
    send(0x24, {1, 2, 3});
    controller_reset_line(false);
    wait_while(true);
  });
  EXPECT_EQ(r.status, 1);
  for (const char *fault :
       {"command 0x4F takes 2 bytes, got 1", "1 byte while the reset line is low",
        "3 bytes while the reset line is low"})
    EXPECT_NE(r.err.find(fault), std::string::npos) << fault << "\n" << r.err;
  EXPECT_NE(without_energy(r.out).find(", faults 3\n"), std::string::npos) << r.out;
}

TEST(Ssd16xxController, GlassLargerThanTheRamIsABadOption) {
  app_options o = controller_options("ssd1680", 0);
  std::string error;
  const bool fits = V_WIDTH <= 176 && V_HEIGHT <= 296;
  EXPECT_EQ(o.controller->check(board_setup_of(o), &error), fits);
  if (!fits) {
    const run_result r = run_bus(o, [] {});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("larger than its RAM of 176 x 296"), std::string::npos) << r.err;
  }
}

} // namespace
