// The energy account: its exact sums, the figures as written, the catalogue's currents, the OLED
// rule, a fixed app's account against its hand-computed table of states, times and currents,
// the CSV, expect-energy, the board presets and --board-current, and --battery's line.
#include "closing_line.h"
#include "controller_run.h"
#include "emulator/board/panels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

options_result parse(std::vector<const char *> args, app_options *options, std::string *message) {
  args.insert(args.begin(), "my_app");
  return parse_options(int(args.size()), args.data(), options, message);
}

// A charge in fC, for the tables (small enough here).
std::uint64_t fc_of(const energy_charge &q) {
  return q.pc * 1000 + q.fc;
}

TEST(Energy, ChargeSumsAreExact) {
  // 1 nA for 1 µs is 1 fC; the pC carry; a week at 1 A; many short segments the same as one.
  energy_charge q;
  energy_add(&q, 1, 1);
  EXPECT_EQ(q.pc, 0u);
  EXPECT_EQ(q.fc, 1u);
  energy_add(&q, 999, 1);
  EXPECT_EQ(q.pc, 1u);
  EXPECT_EQ(q.fc, 0u);
  energy_charge week;
  energy_add(&week, ENERGY_MOST_NA, std::uint64_t(7) * 86400 * 1000000);
  EXPECT_EQ(week.pc, std::uint64_t(604800) * 1000000000000ULL); // 604800 C
  EXPECT_EQ(week.fc, 0u);
  energy_charge pieces, whole;
  for (int k = 0; k < 1000; ++k) energy_add(&pieces, 333, 7);
  energy_add(&whole, 333, 7000);
  EXPECT_EQ(pieces.pc, whole.pc);
  EXPECT_EQ(pieces.fc, whole.fc);
  const energy_charge sum = energy_sum({5, 600}, {1, 500});
  EXPECT_EQ(sum.pc, 7u);
  EXPECT_EQ(sum.fc, 100u);
  EXPECT_TRUE(energy_less({5, 600}, {5, 601}));
  EXPECT_FALSE(energy_less({5, 601}, {5, 601}));
  EXPECT_TRUE(energy_less({4, 999}, {5, 0}));
}

TEST(Energy, FiguresAsWritten) {
  const struct {
    const char *text;
    std::int64_t na; // -1: refused
  } cases[] = {{"8mA", 8000000},
               {"0.85mA", 850000},
               {"850uA", 850000},
               {"850\xC2\xB5"
                "A",
                850000},
               {"10nA", 10},
               {"0.01uA", 10},
               {"1A", 1000000000},
               {"26.4mW", 8000000}, // a power at 3.3 V
               {"38.4mW", 11636364},
               {"40-80mA", 60000000}, // a range: its middle
               {"7-32uA", 19500},
               {"1.4-1.6mA", 1500000},
               {"0nA", 0},
               {"2A", -1},
               {"8", -1},
               {"mA", -1},
               {"-5mA", -1},
               {"80-40mA", -1},
               {"1.5.2mA", -1},
               {"5 mA", -1},
               {".5mA", -1},
               {"5.mA", -1},
               {"5ma", -1},
               {"", -1}};
  for (const auto &c : cases) {
    std::uint32_t na = 12345;
    const bool ok = energy_parse_current(c.text, &na);
    EXPECT_EQ(ok, c.na >= 0) << c.text;
    if (ok) {
      EXPECT_EQ(na, std::uint32_t(c.na)) << c.text;
    }
  }
  energy_charge q;
  ASSERT_TRUE(energy_parse_charge("2.5mAh", &q));
  EXPECT_EQ(q.pc, 9000000000000ULL); // 9 C
  ASSERT_TRUE(energy_parse_charge("2000mAh", &q));
  EXPECT_EQ(q.pc, 7200000000000000ULL);
  ASSERT_TRUE(energy_parse_charge("300uAh", &q));
  EXPECT_EQ(q.pc, 1080000000000ULL);
  for (const char *bad : {"2.5", "2.5mA", "mAh", "-1mAh", "2.5 mAh"})
    EXPECT_FALSE(energy_parse_charge(bad, &q)) << bad;
}

TEST(Energy, FigureListsAndTheirErrors) {
  energy_figures f;
  std::string why;
  ASSERT_TRUE(energy_parse_figures("board", "active=5mA,sleep=2uA,connect=2s", &f, &why)) << why;
  EXPECT_EQ(f.board[board_active], 5000000u);
  EXPECT_EQ(f.board[board_sleep], 2000u);
  EXPECT_TRUE(f.board_given[board_active]);
  EXPECT_FALSE(f.board_given[board_wait]);
  EXPECT_EQ(f.connect_ms, 2000u);
  ASSERT_TRUE(energy_parse_figures("panel", "refresh=26.4mW,partial=3mA,off=1uA", &f, &why));
  EXPECT_EQ(f.panel[panel_refresh_full], 8000000u);
  EXPECT_EQ(f.panel[panel_refresh_fast], 8000000u);
  EXPECT_EQ(f.panel[panel_refresh_partial], 3000000u);
  EXPECT_EQ(f.panel[panel_off], 1000u);
  const struct {
    const char *which, *text, *why;
  } bad[] = {
      {"board", "idle=5mA",
       "'idle' is not one of the board's figures (active, bus, wait, sleep, transmit, listen, "
       "connect)"},
      {"panel", "active=5mA",
       "'active' is not one of the panel's figures (refresh, full, fast, partial, idle, sleep1, "
       "sleep2, cut, off, dark, lit)"},
      {"board", "active", "'active' is not KEY=VALUE"},
      {"board", "active=5", "'active=5' is not a current up to 1 A"},
      {"board", "connect=fast", "'connect=fast' is not a time (1500ms, 2s)"},
      {"board", "", "empty"},
  };
  for (const auto &c : bad) {
    energy_figures g = f;
    EXPECT_FALSE(energy_parse_figures(c.which, c.text, &g, &why)) << c.text;
    EXPECT_EQ(why.substr(0, std::string(c.why).size()), c.why) << c.text;
    EXPECT_EQ(g.board[board_active], f.board[board_active]) << "a bad list changes nothing";
  }
}

// The catalogue's figures, as the published ones give them (a power at 3.3 V, a range's middle).
TEST(Energy, CurrentsInWords) {
  const struct {
    std::uint64_t na;
    const char *text;
  } cases[] = {{0, "0 nA"},
               {10, "10 nA"},
               {999, "999 nA"},
               {1000, "1.00 \xC2\xB5"
                      "A"},
               {19500, "19.5 \xC2\xB5"
                       "A"},
               {850000, "850 \xC2\xB5"
                        "A"},
               {1500000, "1.50 mA"},
               {10950000, "11.0 mA"},
               {8500000, "8.50 mA"},
               {60000000, "60.0 mA"},
               {140000000, "140 mA"},
               {1000000000, "1000 mA"}};
  for (const auto &c : cases) EXPECT_EQ(energy_current_text(c.na), c.text) << c.na;
  const struct {
    std::uint64_t pc;
    const char *mah;
  } charges[] = {{0, "0.000"},
                 {1799999999, "0.000"},
                 {1800000000, "0.001"}, // half a µAh rounds up
                 {3600000000000ULL, "1.000"},
                 {4442400000000ULL, "1.234"}};
  for (const auto &c : charges) EXPECT_EQ(energy_mah_text({c.pc, 0}), c.mah) << c.pc;
}

TEST(Energy, TheCataloguesCurrents) {
  const struct {
    const char *module;
    std::uint32_t refresh, idle, sleep1, sleep2; // e-paper, nA
    std::uint32_t off, dark, lit;                // OLED, nA
  } cases[] = {
      {"GDEY042T81", 8000000, 850000, 300000, 300000, 0, 0, 0},
      {"GDEY029T94", 8000000, 850000, 10, 10, 0, 0, 0},
      {"GDEY0213B74", 4500000, 850000, 2000, 2000, 0, 0, 0},
      {"ssd1306-128x64", 0, 0, 0, 0, 19500, 1500000, 20400000},
      {"sh1106-128x64", 0, 0, 0, 0, 19500, 2200000, 30100000},
  };
  for (const auto &c : cases) {
    const panel_preset *p = find_panel(c.module);
    ASSERT_NE(p, nullptr) << c.module;
    energy_figures f;
    std::string why;
    ASSERT_TRUE(panel_energy_figures(*p, &f, &why)) << why;
    EXPECT_EQ(f.panel[panel_refresh_full], c.refresh) << c.module;
    EXPECT_EQ(f.panel[panel_refresh_partial], c.refresh) << c.module;
    EXPECT_EQ(f.panel[panel_idle], c.idle) << c.module;
    EXPECT_EQ(f.panel[panel_sleep1], c.sleep1) << c.module;
    EXPECT_EQ(f.panel[panel_sleep2], c.sleep2) << c.module;
    EXPECT_EQ(f.panel[panel_off], c.off) << c.module;
    EXPECT_EQ(f.oled_dark, c.dark) << c.module;
    EXPECT_EQ(f.oled_lit, c.lit) << c.module;
  }
  // Every module emulated has its figures and their source; an e-paper one draws most while it
  // refreshes and least asleep, an OLED least with its display off and most all lit.
  for (int k = 0; k < PANEL_COUNT; ++k) {
    const panel_preset &p = PANELS[k];
    if (panel_refused(p)) continue;
    energy_figures f;
    std::string why;
    ASSERT_TRUE(panel_energy_figures(p, &f, &why)) << p.name << ": " << why;
    EXPECT_STRNE(p.current_source, "") << p.name;
    if (std::strcmp(panel_kind(p), "OLED") == 0) {
      EXPECT_LT(f.panel[panel_off], f.oled_dark) << p.name;
      EXPECT_LT(f.oled_dark, f.oled_lit) << p.name;
    } else {
      EXPECT_GT(f.panel[panel_refresh_full], f.panel[panel_idle]) << p.name;
      EXPECT_GE(f.panel[panel_idle], f.panel[panel_sleep1]) << p.name;
      EXPECT_GT(f.panel[panel_sleep1], 0u) << p.name;
    }
  }
}

// The OLED rule: dark + (lit − dark) · n / all · (140 + c) / 267. At the reference contrast
// 0x7F all lit is the lit figure; at 0 and 255 it reaches the ends of the measured range
// (11.4 and 29.4 mA), and half lit falls inside the half-lit range measured (8.7–16.4 mA).
TEST(Energy, TheOledRule) {
  const std::uint32_t dark = 1500000, lit = 20400000; // the SSD1306 0.96" modules'
  const std::uint64_t all = 128 * 64;
  const struct {
    std::uint64_t lit_pixels;
    int contrast;
    std::uint32_t na;
  } cases[] = {
      {0, 0x7F, 1500000},
      {0, 0xFF, 1500000}, // nothing lit: the contrast changes nothing
      {all, 0x7F, 20400000},
      {all / 2, 0x7F, 10950000},
      {all / 4, 0x7F, 6225000},
      {all, 0x00, 1500000 + 18900000ULL * 140 / 267}, // 11.41 mA
      {all, 0xFF, 1500000 + 18900000ULL * 395 / 267}, // 29.46 mA
      {all / 2, 0xFF, 1500000 + 18900000ULL * 395 / 267 / 2},
      {all, 300, 1500000 + 18900000ULL * 395 / 267}, // clamped to 255
      {all * 2, 0x7F, 20400000},                     // no more than all
  };
  for (const auto &c : cases)
    EXPECT_EQ(energy_oled_current(dark, lit, c.lit_pixels, all, c.contrast), c.na)
        << c.lit_pixels << " lit at " << c.contrast;
  EXPECT_NEAR(energy_oled_current(dark, lit, all, all, 0), 11400000, 100000);
  EXPECT_NEAR(energy_oled_current(dark, lit, all, all, 255), 29400000, 100000);
  const std::uint32_t half = energy_oled_current(dark, lit, all / 2, all, 0x7F);
  EXPECT_GE(half, 8700000u);
  EXPECT_LE(half, 16400000u);
}

// ---- A fixed app's account ------------------------------------------------------------------

// The app: wait 100 ms, refresh (full at power-on, partial after a wake), the radio on for
// 1000 ms (connecting 500 ms), then deep sleep 10 s. Nothing else takes time. The run ends in
// its second sleep.
void fixed_setup() {
  board_delay(100);
  panel_refresh(board_wake_cause() == wake_power_on ? refresh_full : refresh_partial);
  board_radio(true);
  board_delay(1000);
  board_radio(false);
  board_deep_sleep_ms(10000);
}

app_options fixed_options() {
  app_options o;
  o.timing_ms[0] = 2000, o.timing_ms[1] = 1000, o.timing_ms[2] = 300;
  o.until_ms = 24400;
  o.panel_power_cut = true;
  std::string why;
  EXPECT_TRUE(
      energy_parse_figures("panel", "full=8mA,partial=5mA,idle=1mA", &o.energy_given, &why));
  EXPECT_TRUE(energy_parse_figures("board",
                                   "active=50mA,wait=20mA,sleep=10uA,transmit=150mA,listen=100mA,"
                                   "connect=500ms",
                                   &o.energy_given, &why));
  return o;
}

struct segment {
  const char *part, *state;
  std::uint64_t from_ms, to_ms;
  std::uint32_t na;
};
// The run by hand: two wakes of 100 + refresh + 1000 ms, each then asleep with the module cut.
const segment FIXED[] = {
    {"panel", "idle", 0, 100, 1000000},
    {"panel", "refresh full", 100, 2100, 8000000},
    {"panel", "idle", 2100, 3100, 1000000},
    {"panel", "cut", 3100, 13100, 0},
    {"panel", "idle", 13100, 13200, 1000000},
    {"panel", "refresh partial", 13200, 13500, 5000000},
    {"panel", "idle", 13500, 14500, 1000000},
    {"panel", "cut", 14500, 24400, 0},
    {"board", "wait", 0, 3100, 20000000}, // the delays, and the refresh's wait
    {"board", "sleep", 3100, 13100, 10000},
    {"board", "wait", 13100, 14500, 20000000},
    {"board", "sleep", 14500, 24400, 10000},
    {"radio", "transmit", 2100, 2600, 150000000},
    {"radio", "listen", 2600, 3100, 100000000},
    {"radio", "transmit", 13500, 14000, 150000000},
    {"radio", "listen", 14000, 14500, 100000000},
};

// The table's charge of a part ("" all) up to t_ms, in fC.
std::uint64_t table_fc(const char *part, std::uint64_t t_ms) {
  std::uint64_t fc = 0;
  for (const segment &s : FIXED) {
    if (*part && std::strcmp(s.part, part) != 0) continue;
    const std::uint64_t to = std::min(s.to_ms, t_ms);
    if (to > s.from_ms) fc += std::uint64_t(s.na) * (to - s.from_ms) * 1000;
  }
  return fc;
}

TEST(EnergyRun, AFixedAppsAccountIsItsTablesSum) {
  const std::string csv = testing::TempDir() + "energy_fixed.csv";
  app_options o = fixed_options();
  o.energy_csv = csv;
  const run_result r = run_app(o, nullptr, fixed_setup, [] { FAIL() << "no loop: it sleeps"; });
  EXPECT_EQ(r.status, 0) << r.err;
  const std::uint64_t end_us = 24400000;
  const std::uint64_t panel = table_fc("panel", 24400);
  const std::uint64_t board = table_fc("board", 24400) + table_fc("radio", 24400);
  EXPECT_EQ(fc_of(energy_panel_charge(end_us)), panel);
  EXPECT_EQ(fc_of(energy_board_charge(end_us)), board);
  EXPECT_EQ(fc_of(energy_total(end_us)), panel + board);
  // 19 700 and 340 199 mA·ms: 0.005472 and 0.094500 mAh.
  EXPECT_EQ(panel, 19700ULL * 1000000000);
  EXPECT_EQ(board, 340199ULL * 1000000000);
  EXPECT_NE(r.out.find("; energy 0.100 mAh (panel 0.005, board 0.094) at 3.3 V\n"),
            std::string::npos)
      << r.out;

  // The CSV: a header, then each part's first state at 0 and a line at each change, in time
  // order, with the charge of every part so far.
  std::ifstream in(csv);
  ASSERT_TRUE(in.good()) << csv;
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "time_ms,part,state,current_mA,charge_mAh");
  std::vector<std::string> changes;
  double last_ms = 0;
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string time, part, state, current, charge;
    std::getline(fields, time, ',');
    std::getline(fields, part, ',');
    std::getline(fields, state, ',');
    std::getline(fields, current, ',');
    std::getline(fields, charge, ',');
    EXPECT_GE(std::stod(time), last_ms) << line;
    last_ms = std::stod(time);
    // The charge column: the table's total at that time, to its 9 decimals of mAh.
    const std::uint64_t t_ms = std::uint64_t(std::stod(time) + 0.5);
    char wanted[32];
    const std::uint64_t units = (table_fc("", t_ms) / 1000 + 1800) / 3600;
    std::snprintf(wanted, sizeof wanted, "%llu.%09llu", (unsigned long long)(units / 1000000000),
                  (unsigned long long)(units % 1000000000));
    EXPECT_EQ(charge, wanted) << line;
    // Only the changes that last (the zero-length active moments between waits aside).
    if (part == "board" && state == "active") continue;
    changes.push_back(time + " " + part + " " + state + " " + current);
  }
  const std::vector<std::string> wanted = {
      "0.000 panel idle 1.000000",
      "0.000 radio off 0.000000",
      "0.000 board wait 20.000000",
      "100.000 panel refresh full 8.000000",
      "100.000 board wait 20.000000",
      "2100.000 panel idle 1.000000",
      "2100.000 radio transmit 150.000000",
      "2100.000 board wait 20.000000",
      "2600.000 radio listen 100.000000",
      "3100.000 radio off 0.000000",
      "3100.000 board sleep 0.010000",
      "3100.000 panel cut 0.000000",
      "13100.000 panel idle 1.000000",
      "13100.000 board wait 20.000000",
      "13200.000 panel refresh partial 5.000000",
      "13200.000 board wait 20.000000",
      "13500.000 panel idle 1.000000",
      "13500.000 radio transmit 150.000000",
      "13500.000 board wait 20.000000",
      "14000.000 radio listen 100.000000",
      "14500.000 radio off 0.000000",
      "14500.000 board sleep 0.010000",
      "14500.000 panel cut 0.000000",
  };
  EXPECT_EQ(changes, wanted);
  std::remove(csv.c_str());
}

TEST(EnergyRun, ExpectEnergyPassesAndFails) {
  // At 3100 ms the table's sum is 204 100 mA·ms: 0.0566944 mAh.
  EXPECT_EQ(table_fc("", 3100), 204100ULL * 1000000000);
  const struct {
    const char *script;
    int status;
    const char *err;
  } cases[] = {
      {"3100 expect-energy < 0.0567mAh\n", 0, ""},
      {"3100 expect-energy > 56.69uAh\n", 0, ""},
      {"3100 expect-energy <0.0567mAh\n", 0, ""},
      {"3100 expect-energy > 0.0567mAh\n", 1,
       "app: dir/script.txt:1: expect-energy at 3100 ms: the device drew 0.056694 mAh so far "
       "(panel 0.005, board 0.052), not > 0.0567mAh\n"},
      {"3100 expect-energy < 56.69uAh\n", 1,
       "app: dir/script.txt:1: expect-energy at 3100 ms: the device drew 0.056694 mAh so far "
       "(panel 0.005, board 0.052), not < 56.69uAh\n"},
      {"30000 expect-energy < 1mAh\n", 1,
       "app: dir/script.txt:1: expect-energy at 30000 ms: not reached: the run ended at 24400 "
       "ms\n"},
  };
  for (const auto &c : cases) {
    app_options o = fixed_options();
    o.junit = "report.xml";
    const run_result r = run_app(o, c.script, fixed_setup, [] {});
    EXPECT_EQ(r.status, c.status) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
    const std::string xml = test_files["report.xml"];
    EXPECT_NE(xml.find("<testcase name=\"expect-energy "), std::string::npos) << xml;
    EXPECT_NE(xml.find("<property name=\"energy_mAh\" value=\"0.099972\"/>"), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<property name=\"energy_panel_mAh\" value=\"0.005472\"/>"),
              std::string::npos);
    EXPECT_NE(xml.find("<property name=\"energy_board_mAh\" value=\"0.094500\"/>"),
              std::string::npos);
  }
  for (const char *bad : {"100 expect-energy 2mAh\n", "100 expect-energy < 2mA\n",
                          "100 expect-energy <\n", "100 expect-energy = 2mAh\n"}) {
    const run_result r = run_app(fixed_options(), bad, fixed_setup, [] {});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.err, "dir/script.txt:1: expect-energy takes < or > and a charge (< 2.5mAh, > "
                     "300uAh)")
        << bad;
  }
}

// A deep sleep turns the radio off: the app connects again at each wake.
TEST(EnergyRun, TheRadioIsOffThroughASleep) {
  app_options o;
  o.until_ms = 5000;
  std::vector<int> on;
  const run_result r = run_app(
      o, nullptr,
      [&] {
        on.push_back(energy_radio_on());
        board_radio(true);
        board_delay(2000);
        on.push_back(energy_radio_connected(runtime_now_us()));
        board_deep_sleep_ms(1000);
      },
      [] {});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(on, (std::vector<int>{0, 1, 0, 1}));
}

// ---- Presets and options ----------------------------------------------------------------------

TEST(EnergyOptions, BoardPresetsAndTheirOverrides) {
  const struct {
    std::vector<const char *> args;
    std::uint32_t active, wait, sleep, bus, transmit, listen, connect_ms;
  } cases[] = {
      {{}, 60000000, 60000000, 10000, 60000000, 140000000, 100000000, 1500},
      {{"--board", "esp32"}, 60000000, 60000000, 10000, 60000000, 140000000, 100000000, 1500},
      {{"--board", "nrf52"}, 3700000, 1900, 1900, 3700000, 5300000, 5400000, 0},
      {{"--board", "rp2040"}, 25000000, 25000000, 1300000, 25000000, 0, 0, 0},
      // Over the preset; a delay and the bus as active unless given.
      {{"--board-current", "active=45mA,sleep=5uA"},
       45000000,
       45000000,
       5000,
       45000000,
       140000000,
       100000000,
       1500},
      {{"--board", "nrf52", "--board-current", "active=5mA,connect=3s"},
       5000000,
       1900,
       1900,
       5000000,
       5300000,
       5400000,
       3000},
      {{"--board-current", "wait=1mA", "--board-current", "bus=2mA"},
       60000000,
       1000000,
       10000,
       2000000,
       140000000,
       100000000,
       1500},
  };
  for (const auto &c : cases) {
    app_options o;
    std::string message;
    ASSERT_EQ(parse(c.args, &o, &message), options_run) << message;
    const energy_figures f = energy_setup_of(board_setup_of(o)).figures;
    const std::string what = c.args.empty() ? "defaults" : c.args.back();
    EXPECT_EQ(f.board[board_active], c.active) << what;
    EXPECT_EQ(f.board[board_wait], c.wait) << what;
    EXPECT_EQ(f.board[board_sleep], c.sleep) << what;
    EXPECT_EQ(f.board[board_bus], c.bus) << what;
    EXPECT_EQ(f.radio[radio_transmit], c.transmit) << what;
    EXPECT_EQ(f.radio[radio_listen], c.listen) << what;
    EXPECT_EQ(f.connect_ms, c.connect_ms) << what;
  }
  const struct {
    std::vector<const char *> args;
    const char *message;
  } bad[] = {
      {{"--board", "zx81"}, "--board 'zx81' is not a board (esp32, nrf52, rp2040) (see --help)"},
      {{"--board-current", "idle=1mA"},
       "--board-current 'idle=1mA': 'idle' is not one of the board's figures (active, bus, "
       "wait, sleep, transmit, listen, connect) (see --help)"},
      {{"--panel-current", "lit=2A"},
       "--panel-current 'lit=2A': 'lit=2A' is not a current up to 1 A (8mA, 850uA, 10nA), a "
       "power (26.4mW) or a range of either (40-80mA) (see --help)"},
      {{"--battery", "2000"}, "--battery '2000' is not a capacity (2000mAh, 1.2Ah) (see --help)"},
      {{"--battery", "0mAh"}, "--battery '0mAh' is not a capacity (2000mAh, 1.2Ah) (see --help)"},
      {{"--energy", ""}, "--energy '' is not a file (see --help)"},
  };
  for (const auto &c : bad) {
    app_options o;
    std::string message;
    EXPECT_EQ(parse(c.args, &o, &message), options_bad) << c.args[1];
    EXPECT_EQ(message, c.message);
  }
}

// The panel's figures: the module's, or without one the default module of the controller's kind,
// the command line's over them.
TEST(EnergyOptions, PanelFiguresByModuleAndOverride) {
  app_options o;
  std::string message;
  energy_setup e = energy_setup_of(board_setup_of(o));
  EXPECT_EQ(e.source, "GDEY042T81");
  EXPECT_FALSE(e.oled);
  ASSERT_EQ(parse({"--panel-current", "idle=5uA,sleep1=1uA"}, &o, &message), options_run);
  e = energy_setup_of(board_setup_of(o));
  EXPECT_EQ(e.figures.panel[panel_idle], 5000u);
  EXPECT_EQ(e.figures.panel[panel_sleep1], 1000u);
  EXPECT_EQ(e.figures.panel[panel_sleep2], 300000u); // the module's own mode 2
  EXPECT_EQ(e.figures.panel[panel_refresh_full], 8000000u);
  app_options oled;
  ASSERT_EQ(parse({"--controller", "sh1106", "--panel-current", "lit=25mA"}, &oled, &message),
            options_run);
  e = energy_setup_of(board_setup_of(oled));
  EXPECT_TRUE(e.oled);
  EXPECT_EQ(e.source, "sh1106-128x64");
  EXPECT_EQ(e.figures.oled_dark, 2200000u);
  EXPECT_EQ(e.figures.oled_lit, 25000000u);
}

// --battery: the run's mean current over the capacity. A constant 10 mA (the board's, every
// state alike; the panel's idle 0).
TEST(EnergyOptions, BatteryLife) {
  const struct {
    const char *capacity, *life;
  } cases[] = {{"2400mAh", "10 days"},  {"14.4Ah", "60 days"},    {"600mAh", "2.5 days"},
               {"1000mAh", "4.2 days"}, {"100mAh", "10.0 hours"}, {"5mAh", "30 minutes"}};
  for (const auto &c : cases) {
    app_options o;
    std::string message;
    ASSERT_EQ(parse({"--headless", "--until", "5000", "--panel-current", "idle=0nA",
                     "--board-current", "active=10mA,wait=10mA,bus=10mA", "--battery", c.capacity},
                    &o, &message),
              options_run)
        << message;
    const run_result r = run_app(o, nullptr, nullptr, [] { board_delay(7); });
    EXPECT_NE(r.out.find("; energy 0.014 mAh (panel 0.000, board 0.014) at 3.3 V; at this rate: " +
                         std::string(c.life) + "\n"),
              std::string::npos)
        << c.capacity << ": " << r.out;
  }
}

// ---- The chips' states --------------------------------------------------------------------------

// The panel's lines of a CSV: "TIME STATE".
std::vector<std::string> panel_lines(const std::string &csv) {
  std::vector<std::string> lines;
  std::ifstream in(csv);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string time, part, state;
    std::getline(fields, time, ',');
    std::getline(fields, part, ',');
    std::getline(fields, state, ',');
    if (part == "panel") lines.push_back(time + " " + state);
  }
  return lines;
}

// "1234.567"
std::string ms_text(std::uint64_t us) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%03u", (unsigned long long)(us / 1000),
                unsigned(us % 1000));
  return text;
}

// An SSD16xx awake, in deep sleep mode 1 and 2, and awake again after a reset; a deep-sleep
// command without its data byte leaves it awake.
TEST(EnergyChips, Ssd16xxDeepSleepModes) {
  int turns = 0;
  while (turns < 4 && !glass_fits("ssd1683", turns)) ++turns;
  if (turns == 4) GTEST_SKIP() << "the build's display fits no SSD1683 glass";
  const std::string csv = testing::TempDir() + "energy_ssd16xx.csv";
  app_options o = controller_options("ssd1683", turns);
  o.until_ms = 1000;
  o.energy_csv = csv;
  std::vector<std::uint64_t> at;
  run_bus(o, [&] {
    board_delay(100);
    send(0x10); // no data byte: still awake
    board_delay(100);
    send(0x11, {0x03});
    // Each change comes with its byte: the data byte after the command's (1 µs each), the
    // reset's rising edge 10 ms after its falling one.
    at.push_back(runtime_now_us() + 1);
    send(0x10, {0x01});
    board_delay(100);
    at.push_back(runtime_now_us() + 10000);
    bus_reset();
    board_delay(100);
    at.push_back(runtime_now_us() + 1);
    send(0x10, {0x03});
  });
  ASSERT_EQ(at.size(), 3u);
  const std::vector<std::string> wanted = {"0.000 idle", ms_text(at[0]) + " deep sleep 1",
                                           ms_text(at[1]) + " idle",
                                           ms_text(at[2]) + " deep sleep 2"};
  EXPECT_EQ(panel_lines(csv), wanted);
  std::remove(csv.c_str());
}

// An OLED by its rule: off, all lit at its contrast, dark, off again.
TEST(EnergyChips, OledByTheRule) {
  int turns = 0;
  while (turns < 4 && !glass_fits("ssd1306", turns)) ++turns;
  if (turns == 4) GTEST_SKIP() << "the build's display fits no SSD1306 glass";
  app_options o = controller_options("ssd1306", turns);
  o.until_ms = 1000;
  std::string why;
  ASSERT_TRUE(energy_parse_figures("board", "active=0nA,bus=0nA,wait=0nA", &o.energy_given, &why));
  std::vector<std::uint64_t> now;
  // Over SPI a command's parameters go with D/C low too.
  const auto commands = [](std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) bus_command(b);
  };
  run_bus(o, [&] {
    now.push_back(energy_current_now(runtime_now_us())); // off at power-on
    commands({0x8D, 0x14, 0xAF, 0xA5});                  // the pump, on, every pixel lit
    board_delay(5);
    now.push_back(energy_current_now(runtime_now_us()));
    commands({0x81, 0xFF});
    board_delay(5);
    now.push_back(energy_current_now(runtime_now_us()));
    commands({0xA4}); // the RAM again: its power-up noise, some of it lit
    board_delay(5);
    now.push_back(energy_current_now(runtime_now_us()));
    commands({0xAE});
    board_delay(5);
    now.push_back(energy_current_now(runtime_now_us()));
  });
  const energy_figures f = energy_setup_of(board_setup_of(o)).figures;
  ASSERT_EQ(now.size(), 5u);
  EXPECT_EQ(now[0], f.panel[panel_off]);
  EXPECT_EQ(now[1], energy_oled_current(f.oled_dark, f.oled_lit, 1, 1, 0x7F));
  EXPECT_EQ(now[1], f.oled_lit);
  EXPECT_EQ(now[2], energy_oled_current(f.oled_dark, f.oled_lit, 1, 1, 0xFF));
  EXPECT_GT(now[3], f.oled_dark); // the noise: some lit, not all
  EXPECT_LT(now[3], now[2]);
  EXPECT_EQ(now[4], f.panel[panel_off]);
}

} // namespace
