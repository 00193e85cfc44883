// The OLED controllers in whole runs: their options, the runner's refreshes through our drivers
// over the emulated bus at the build's size (where it is an OLED's glass), faults from an app's
// own bytes, the bus trace; and --panel instant.
#include "app/bus.h"
#include "draw/rect.h"
#include "emulator/board/board.h"
#include "emulator/chips/ssd1306.h"
#include "emulator/run/panel.h"
#include "plane_picture.h"
#include "test_app_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// parse_options takes a whole argument vector with the program's name in front, so the name goes
// in here and the tables below list the options alone. The vector comes by value: the insertion
// changes this copy, and a row's own args[0] is still its first option when a failure prints it.
options_result parse(std::vector<const char *> args, app_options *options, std::string *message) {
  args.insert(args.begin(), "my_app");
  return parse_options(int(args.size()), args.data(), options, message);
}

// The default theme follows from the whole command line, not from the order of its options. An
// OLED controller gives oled-blue, a --theme before or after it wins, and sh1106 followed by
// uc8176 ends at white-on-black, because the last controller counts. A row also states the fields
// it does not set, so an option that disturbed a neighbour would show.
TEST(OledOptions, GoodValues) {
  struct Case {
    std::vector<const char *> args;
    const char *theme;
    int address;
    bool external, instant;
  };
  const Case cases[] = {
      {{"--controller", "ssd1306"}, "oled-blue", 0x3C, false, false},
      {{"--controller=sh1106", "--i2c-address", "0x3D"}, "oled-blue", 0x3D, false, false},
      {{"--theme", "paper", "--controller", "ssd1306"}, "paper", 0x3C, false, false},
      {{"--controller", "ssd1306", "--theme=lcd-green"}, "lcd-green", 0x3C, false, false},
      {{"--controller", "ssd1306", "--i2c-address=0x3c", "--oled-vcc", "external"},
       "oled-blue",
       0x3C,
       true,
       false},
      {{"--controller", "ssd1306", "--oled-vcc", "pump"}, "oled-blue", 0x3C, false, false},
      {{"--controller", "ssd1680"}, "white-on-black", 0x3C, false, false},
      {{"--controller", "sh1106", "--controller", "uc8176"}, "white-on-black", 0x3C, false, false},
      {{"--panel", "instant"}, "white-on-black", 0x3C, false, true},
      {{"--panel=epaper"}, "white-on-black", 0x3C, false, false},
  };
  for (const Case &c : cases) {
    app_options o;
    std::string message;
    ASSERT_EQ(parse(c.args, &o, &message), options_run) << c.args[0] << ": " << message;
    EXPECT_STREQ(o.look->name, c.theme) << c.args[0];
    EXPECT_EQ(o.i2c_address, c.address) << c.args[0];
    EXPECT_EQ(o.oled_vcc_external, c.external) << c.args[0];
    EXPECT_EQ(o.panel_instant, c.instant) << c.args[0];
  }
}

// The value 60 is 0x3C in decimal and is refused all the same: the address is taken in its
// hexadecimal spelling. The last three rows hold values that are good in themselves but do not fit
// the controller, or the lack of one, on the same line.
TEST(OledOptions, BadValuesNameTheOption) {
  struct Case {
    std::vector<const char *> args;
    const char *message;
  };
  const Case cases[] = {
      {{"--controller", "ssd1306", "--i2c-address", "0x3E"},
       "--i2c-address '0x3E' is not an OLED module's address, 0x3C or 0x3D (see --help)"},
      {{"--controller", "ssd1306", "--i2c-address", "60"},
       "--i2c-address '60' is not an OLED module's address, 0x3C or 0x3D (see --help)"},
      {{"--controller", "ssd1306", "--oled-vcc", "battery"},
       "--oled-vcc 'battery' is not pump or external (see --help)"},
      {{"--panel", "lcd"},
       "--panel 'lcd': not a panel of the catalogue, epaper or instant (--list-panels shows the "
       "catalogue) (see --help)"},
      {{"--i2c-address", "0x3D"},
       "--i2c-address needs an OLED --controller, ssd1306 or sh1106 (see --help)"},
      {{"--controller", "uc8176", "--oled-vcc", "external"},
       "--oled-vcc needs an OLED --controller, ssd1306 or sh1106 (see --help)"},
      {{"--controller", "ssd1306", "--panel", "instant"},
       "--panel instant is for a run without --controller: the controller's glass is the "
       "panel (see --help)"},
  };
  for (const Case &c : cases) {
    app_options o;
    std::string message;
    // A row has two arguments or more, so args[1] exists. It is the label here because several
    // rows share the same first option.
    EXPECT_EQ(parse(c.args, &o, &message), options_bad) << c.args[1];
    EXPECT_EQ(message, c.message);
  }
  app_options o;
  std::string message;
  ASSERT_EQ(parse({"--help"}, &o, &message), options_help);
  for (const char *word : {"--i2c-address", "--oled-vcc", "--panel", "ssd1306", "sh1106"})
    EXPECT_NE(message.find(word), std::string::npos) << word;
}

// ---- --panel instant ------------------------------------------------------------------------

TEST(PanelInstant, EveryRefreshAtOnceWithoutGhosts) {
  app_options o;
  o.panel_instant = true;
  std::uint32_t before = 0, after = 0;
  bool shown_at_once = false, ghost_free = true;
  // The setup callback fills these variables by reference, and they are judged once run_app has
  // returned, when the run's own output can be printed beside a failure.
  const run_result r = run_app(
      o, nullptr,
      [&] {
        fill_rect(0, 0, 8, 8, true);
        before = board_millis();
        panel_refresh(); // a full refresh: no flash, no time
        // The glass is read at the present moment, with no delay after the refresh, so a picture
        // still on its way would differ from the buffer.
        shown_at_once = std::memcmp(panel_bits(runtime_now_us()), bit_buffer, BIT_BUFFER_SIZE) == 0;
        fill_rect(0, 0, 8, 8, false);
        panel_refresh_region(refresh_partial, 0, 0, 8, 8);
        after = board_millis();
        // These 64 pixels were drawn and then erased by a partial refresh, which is where a ghost
        // would stay behind.
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) ghost_free &= panel_residue(x, y, runtime_now_us()) == 0;
        shown_at_once &= panel_phase(runtime_now_us()) == -1;
      },
      [] { board_delay(100000); });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(shown_at_once);
  EXPECT_TRUE(ghost_free);
  // One millisecond of tolerance for both refreshes together, far below the 300 ms a single
  // partial refresh has by default.
  EXPECT_LE(after - before, 1u);
  EXPECT_NE(r.out.find("refreshes: full 1, fast 0, partial 1"), std::string::npos) << r.out;
}

// ---- The OLED controllers at the build's size ------------------------------------------------

// The mountings of a controller that fit the build's display.
std::vector<int> fitting_turns(const controller_model &c) {
  std::vector<int> turns;
  for (int t = 0; t < 4; ++t)
    if (oled_glass_rows(c, t) > 0) turns.push_back(t);
  return turns;
}

TEST(OledRun, TheRunnersRefreshesGoThroughOurDriverOverI2c) {
  int runs = 0;
  for (const controller_model *c : {&SSD1306_CONTROLLER, &SH1106_CONTROLLER})
    for (int turns : fitting_turns(*c))
      for (std::uint8_t address : {0x3C, 0x3D}) {
        // Counted so that a size without any fitting mounting ends as a skipped test and not as
        // one that passed with nothing run.
        ++runs;
        app_options o;
        o.controller = c, o.panel_turns = turns, o.i2c_address = address;
        bool whole = false, region = false, outside_kept = false;
        const run_result r = run_app(
            o, nullptr,
            [&] {
              // The seed depends on the mounting and the address alone, so a failing combination
              // fails again with the same pictures: turns 2 at 0x3C gives 2 + 60 = 62.
              std::mt19937 random(std::uint32_t(turns + address));
              fill_plane_randomly(random);
              panel_refresh();
              whole = std::memcmp(panel_bits(runtime_now_us()), bit_buffer, BIT_BUFFER_SIZE) == 0;
              // The next fill overwrites the buffer, so the first picture is kept here to compare
              // the rows outside the region with.
              const std::vector<std::uint8_t> first = plane_copy();
              fill_plane_randomly(random);
              // Rows 8 … 15 of the display: whole pages of the glass at turns 0 and 2.
              panel_refresh_region(refresh_partial, 0, 8, V_WIDTH, 8);
              const std::uint8_t *shown = panel_bits(runtime_now_us());
              region = outside_kept = true;
              for (int y = 0; y < V_HEIGHT; ++y)
                for (int x = 0; x < V_WIDTH; ++x) {
                  // Eight pixels to a byte, the leftmost in the highest bit: x = 10 is in byte 1
                  // of its row, shifted down by 7 - 2 = 5.
                  const bool lit = (shown[y * ROW_BYTES + x / 8] >> (7 - x % 8)) & 1;
                  // Inside the region the glass must show the second picture, which the buffer
                  // still holds. Outside it the first must stand, but that is asked at turns 0 and
                  // 2 only, where the region covers whole pages; at turns 1 and 3 outside_kept
                  // stays true unasked.
                  if (y >= 8 && y < 16)
                    region &= lit == get_pixel(x, y);
                  else if (turns % 2 == 0)
                    outside_kept &=
                        lit == bool((first[std::size_t(y * ROW_BYTES + x / 8)] >> (7 - x % 8)) & 1);
                }
            },
            [] { board_delay(100000); });
        const std::string what = std::string(c->name) + " turns " + std::to_string(turns);
        EXPECT_EQ(r.status, 0) << what << ": " << r.err;
        EXPECT_TRUE(whole) << what;
        EXPECT_TRUE(region) << what;
        EXPECT_TRUE(outside_kept) << what;
        EXPECT_NE(r.out.find(", faults 0"), std::string::npos) << r.out;
      }
  if (runs == 0) GTEST_SKIP() << "the display is no OLED's glass at this size";
}

// An OLED's closing line counts the frames its glass showed and the bytes it took, not the
// e-paper's refreshes.
TEST(OledRun, TheClosingLineCountsFramesAndBytes) {
  if (fitting_turns(SSD1306_CONTROLLER).empty()) GTEST_SKIP() << "no OLED's glass at this size";
  for (const int pictures : {0, 1, 3}) {
    app_options o;
    o.controller = &SSD1306_CONTROLLER;
    // Element 0 exists because the test has skipped already when no mounting fits.
    o.panel_turns = fitting_turns(SSD1306_CONTROLLER)[0];
    const run_result r = run_app(
        o, nullptr,
        [&] {
          for (int k = 0; k < pictures; ++k) {
            fill_rect(k, 0, 1, 8, true); // each picture another, standing 10 ms
            panel_refresh();
            board_delay(10);
          }
        },
        [] { board_delay(100000); });
    EXPECT_EQ(r.status, 0) << r.err;
    // The search gives sscanf its starting point, as its format must match from the first
    // character on. The ASSERT keeps npos from being added to the pointer.
    const std::size_t at = r.out.find(" loops, frames: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("refreshes"), std::string::npos) << r.out;
    unsigned long frames = 0, bytes = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, " loops, frames: %lu shown, %lu bytes taken;",
                          &frames, &bytes),
              2)
        << r.out;
    // Each refresh a frame (not each I2C transfer of it); bytes only when there was one.
    EXPECT_EQ(frames, unsigned(pictures)) << r.out;
    // Holds in both directions: no bytes without a picture, and some as soon as there is one.
    EXPECT_EQ(bytes > 0, pictures > 0) << r.out;
    if (pictures == 0) {
      EXPECT_EQ(r.out.find("glass never changed"), std::string::npos) << r.out;
    }
  }
}

TEST(OledRun, AnAppsOwnBytesFaultsAndTrace) {
  if (fitting_turns(SSD1306_CONTROLLER).empty()) GTEST_SKIP() << "no OLED's glass at this size";
  // Named by the process: the plain and sanitized tests of every size run at once.
  const std::string trace_path =
      testing::TempDir() + "oled_trace_" + std::to_string(getpid()) + ".txt";
  app_options o;
  o.controller = &SSD1306_CONTROLLER;
  o.panel_turns = fitting_turns(SSD1306_CONTROLLER)[0];
  o.bus_trace = trace_path;
  // Starts at true, the wrong answer, so the check below also fails if the setup never gets as far
  // as the second write.
  bool wrong_address = true;
  const run_result r = run_app(
      o, nullptr,
      [&] {
        // The reset takes 10 ms of the run's clock, from line low at 0.000 ms to line high at
        // 10.000 ms, which is why the fault below is stamped 10.000 ms.
        bus_reset();
        // The leading 0x00 is the control byte, which says that the bytes after it are commands.
        const std::uint8_t on[] = {0x00, 0xAF}; // the display on, the charge pump never on
        bus_i2c_write(0x3C, on, sizeof on);
        // The module answers at the default 0x3C, so this write gets no acknowledge and returns
        // false. The trace notes it, but it is not a fault: the two counted are the charge pump
        // and 0xFF.
        wrong_address = bus_i2c_write(0x3D, on, sizeof on);
        bus_command(0xFF); // not a command
      },
      [] { board_delay(100000); });
  // Faults on the bus make the run's exit status 1, though the app itself ran on.
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(wrong_address);
  EXPECT_NE(r.err.find("app: panel: 10.000 ms: display on with the charge pump off"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("unknown command 0xFF"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find(", faults 2"), std::string::npos) << r.out;
  std::ifstream file(trace_path);
  std::stringstream text;
  text << file.rdbuf();
  // Each fragment is looked for on its own, so the trace may hold more lines between them and
  // their order is not checked.
  for (const char *line :
       {"0.000 ms: reset line low", "10.000 ms: reset line high: reset over", "i2c 0x3C: 2 bytes",
        "cmd 0xAF display on", "fault: display on with the charge pump off",
        "i2c 0x3D: no acknowledge (the module answers 0x3C)", "fault: unknown command 0xFF"})
    EXPECT_NE(text.str().find(line), std::string::npos) << line << " in\n" << text.str();
  // Reached even after a failed check, since this test uses EXPECT throughout and no ASSERT that
  // would return early and leave the file behind.
  std::remove(trace_path.c_str());
}

} // namespace
