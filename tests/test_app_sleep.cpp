// Deep sleep in-process (the app's RAM is not put back here: the test program is not linked as
// an app is; tests/sleep_test.sh runs apps that are): --until's units, --panel-power, and the
// sleep's clock, causes and button wakes; the module's power on the board.
#include "controller_run.h"
#include "test_app_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

options_result parse(std::vector<const char *> args, app_options *options, std::string *message) {
  args.insert(args.begin(), "my_app");
  return parse_options(int(args.size()), args.data(), options, message);
}

TEST(AppSleep, UntilUnits) {
  const struct {
    const char *value;
    std::int64_t ms; // -1: refused
  } cases[] = {{"1500", 1500},      {"1500ms", 1500}, {"90s", 90000},
               {"2min", 120000},    {"3h", 10800000}, {"7d", 604800000},
               {"49d", 4233600000}, {"50d", -1},      {"4294967295", 4294967295},
               {"4294967296", -1},  {"0s", 0},        {"s", -1},
               {"7 d", -1},         {"7days", -1},    {"-1s", -1},
               {"1.5h", -1},        {"", -1},         {"99999999999d", -1}};
  for (const auto &c : cases) {
    app_options o;
    std::string message;
    const options_result r = parse({"--headless", "--until", c.value}, &o, &message);
    if (c.ms < 0) {
      EXPECT_EQ(r, options_bad) << c.value;
      EXPECT_NE(message.find("--until '"), std::string::npos) << message;
    } else {
      ASSERT_EQ(r, options_run) << c.value << ": " << message;
      EXPECT_EQ(o.until_ms, c.ms) << c.value;
    }
  }
}

TEST(AppSleep, PanelPowerAndNvs) {
  app_options o;
  std::string message;
  EXPECT_FALSE(o.panel_power_cut);
  ASSERT_EQ(parse({"--panel-power", "cut", "--nvs", "prefs.txt"}, &o, &message), options_run);
  EXPECT_TRUE(o.panel_power_cut);
  EXPECT_EQ(o.nvs, "prefs.txt");
  ASSERT_EQ(parse({"--panel-power=kept"}, &o, &message), options_run);
  EXPECT_FALSE(o.panel_power_cut);
  EXPECT_EQ(parse({"--panel-power", "off"}, &o, &message), options_bad);
  EXPECT_NE(message.find("is not kept or cut"), std::string::npos) << message;
  EXPECT_EQ(parse({"--nvs", ""}, &o, &message), options_bad);
}

// Each start logs its cause, the clock since it started and the select presses it sees; the
// app sleeps sleep_ms at each start, asking select to wake it when arm is set.
struct sleeper {
  std::string log;
  int starts = 0;
};

run_result sleep_run(sleeper *s, const char *script, std::uint32_t sleep_ms, bool arm,
                     std::int64_t until_ms) {
  app_options o;
  o.until_ms = until_ms;
  o.timing_ms[0] = o.timing_ms[1] = o.timing_ms[2] = 0;
  return run_app(
      o, script,
      [=] {
        ++s->starts;
        s->log += std::to_string(board_wake_cause()) + "@" + std::to_string(board_millis()) + "+" +
                  std::to_string(button_presses(button_select)) + " ";
        if (arm) board_wake_on_button(button_select);
        board_delay(5);
        board_deep_sleep_ms(sleep_ms);
      },
      [] { FAIL() << "a loop after a sleep that does not return"; });
}

TEST(AppSleep, CausesAndButtonWakes) {
  const struct {
    const char *script;
    bool arm;
    const char *log;
  } cases[] = {
      // The timer each minute; board_millis from 0 at each start.
      {"10 tap up\n", false, "0@0+0 1@0+0 1@0+0 "},
      // A press of select while asked: the sleep ends at the press, which counts.
      {"30000 tap select\n", true, "0@0+0 2@0+1 1@0+0 "},
      // Not asked: lost in the sleep.
      {"30000 tap select\n", false, "0@0+0 1@0+0 1@0+0 "},
      // Two presses in one sleep: the first wakes it, the second is in the next sleep and
      // wakes that one (the app asks again at each start).
      {"30000 press select\n30100 release select\n40000 tap select\n", true,
       "0@0+0 2@0+1 2@0+1 1@0+0 "},
  };
  for (const auto &c : cases) {
    sleeper s;
    const run_result r = sleep_run(&s, c.script, 60000, c.arm, 125000);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(s.log, c.log) << c.script;
  }
}

TEST(AppSleep, ExpectsInsideTheSleepSeeTheGlassAsItStays) {
  // The app lights the plane and refreshes it, then sleeps a minute: frames inside the sleep are
  // the lit panel, and the plane itself is cleared by the wake (the RAM lost).
  app_options o;
  o.timing_ms[0] = o.timing_ms[1] = o.timing_ms[2] = 0;
  int starts = 0;
  bool plane_clear_at_wake = false;
  const run_result r = run_app(
      o, "1000 frame dir/a.pbm\n59000 frame dir/b.pbm\n60500 end\n",
      [&] {
        if (starts++ > 0) {
          plane_clear_at_wake = true;
          for (std::uint8_t b : bit_buffer) plane_clear_at_wake = plane_clear_at_wake && b == 0;
        }
        for (std::uint8_t &b : bit_buffer) b = 0xFF;
        panel_refresh();
        board_deep_sleep_ms(60000);
      },
      [] {});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(starts, 2);
  EXPECT_TRUE(plane_clear_at_wake);
  ASSERT_EQ(test_files.count("dir/dir/a.pbm"), 1u);
  EXPECT_EQ(test_files["dir/dir/a.pbm"], test_files["dir/dir/b.pbm"]);
  // And the glass was all lit (a PBM's 0 bits), not a blank panel seen twice.
  const std::string &a = test_files["dir/dir/a.pbm"];
  EXPECT_EQ(a.find_first_not_of('\0', a.size() - BIT_BUFFER_SIZE), std::string::npos);
}

TEST(AppSleep, ShortSleepsAndTheRunsEnd) {
  // Sleeps of a second: the starts at 0, 1005 and 2010 ms, then the run's end inside the sleep.
  sleeper s;
  const run_result r = sleep_run(&s, nullptr, 1000, false, 2500);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(s.starts, 3);
  EXPECT_NE(r.out.find("2500 ms, 0 loops"), std::string::npos) << r.out;
}

// The board's side of the module's power: while it is cut, every byte reaches no chip and is a
// fault (each command, a run of data once); the board's sleep with the power kept ends a deep
// sleep command left without its byte, as does the run's end.
TEST(AppSleep, TheModulesPowerFaults) {
  struct power_case {
    const char *what, *controller;
    std::function<void()> body;
    std::vector<std::string> faults; // each a line of standard error, in order
  };
  const std::string cut = " to the module while its power is cut (the board sleeps): not taken";
  const std::string ssd_awake = "deep sleep (0x10) without its data byte: the controller stays "
                                "awake, drawing its idle current";
  const std::string uc_awake = "deep sleep (0x07) without its check byte 0xA5: the controller "
                               "stays awake, drawing its idle current";
  const power_case cases[] = {
      {"commands and data while cut",
       "ssd1683",
       [] {
         controller_board_sleeps(true);
         send(0x24, {1, 2}), bus_data((const std::uint8_t *)"\3", 1), send(0x11, {3});
         controller_board_wakes(true);
       },
       {"command 0x24" + cut, "data" + cut, "command 0x11" + cut, "data" + cut}},
      {"the same bytes powered: none", "ssd1683", [] { send(0x11, {3}); }, {}},
      {"an OLED's I2C while cut",
       "ssd1306",
       [] {
         controller_board_sleeps(true);
         const std::uint8_t bytes[] = {0x00, 0xE3}; // a command: no operation
         EXPECT_FALSE(bus_i2c_write(0x3C, bytes, sizeof bytes));
         controller_board_wakes(true);
         EXPECT_TRUE(bus_i2c_write(0x3C, bytes, sizeof bytes));
       },
       {"i2c write to 0x3C while the module's power is cut (the board sleeps): not acknowledged"}},
      {"10 alone, then the board sleeps with the power kept",
       "ssd1683",
       [] {
         bus_reset(), wait_while(true), send(0x10);
         controller_board_sleeps(false);
         controller_board_wakes(false);
       },
       {ssd_awake}},
      {"10 alone, then the power cut: no deep sleep asked of a chip with no supply",
       "ssd1683",
       [] {
         bus_reset(), wait_while(true), send(0x10);
         controller_board_sleeps(true);
         controller_board_wakes(true);
       },
       {}},
      {"10 alone at the run's end",
       "ssd1683",
       [] { bus_reset(), wait_while(true), send(0x10); },
       {ssd_awake}},
      {"07 alone at the run's end",
       "uc8176",
       [] { bus_reset(), wait_while(false), send(0x07); },
       {uc_awake}},
  };
  for (const power_case &c : cases) {
    if (!glass_fits(c.controller, 0)) continue;
    app_options o = controller_options(c.controller, 0);
    o.until_ms = 100;
    const run_result r = run_bus(o, c.body);
    std::vector<std::string> faults;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t colon = line.find(" ms: ");
      if (line.find(": panel: ") != std::string::npos && colon != std::string::npos)
        faults.push_back(line.substr(colon + 5));
    }
    EXPECT_EQ(faults, c.faults) << c.what << "\n" << r.err;
    EXPECT_EQ(r.status, c.faults.empty() ? 0 : 1) << c.what;
    EXPECT_NE(r.out.find(", faults " + std::to_string(c.faults.size())), std::string::npos)
        << c.what << ": " << r.out;
  }
}

} // namespace
