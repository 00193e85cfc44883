// The panel catalogue (src/emulator/board/panels.def): --panel NAME and its values in the
// options' order, the refusals of a module of another size or one not emulated, the nearest
// names of a misspelt one, and every module of the build's size through our driver for its chip:
// the upright picture on its glass, its refresh and power times in the BUSY waits, its looks.
#include "closing_line.h"
#include "controller_run.h"
#include "emulator/board/panels.h"
#include "plane_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

options_result parse(std::vector<const char *> args, app_options *options, std::string *message) {
  args.insert(args.begin(), "app");
  return parse_options(int(args.size()), args.data(), options, message);
}

bool oled(const panel_preset &p) {
  return std::strcmp(panel_kind(p), "OLED") == 0;
}

// The first preset of the build's size, and the first of another, emulated.
const panel_preset *of_build() {
  for (int k = 0; k < PANEL_COUNT; ++k)
    if (panel_fits_build(PANELS[k]) && !panel_refused(PANELS[k])) return &PANELS[k];
  return nullptr;
}
const panel_preset *not_of_build() {
  for (int k = 0; k < PANEL_COUNT; ++k)
    if (!panel_fits_build(PANELS[k]) && !panel_refused(PANELS[k])) return &PANELS[k];
  return nullptr;
}

TEST(PanelCatalogue, EveryLineIsWhole) {
  for (int k = 0; k < PANEL_COUNT; ++k) {
    const panel_preset &p = PANELS[k];
    SCOPED_TRACE(p.name);
    EXPECT_EQ(find_panel(p.name), &p) << "each name once";
    EXPECT_NE(find_theme(p.looks), nullptr) << p.looks;
    const std::string colours = p.colours;
    EXPECT_TRUE(colours == "bw" || colours == "bwr" || colours == "grey4") << colours;
    if (panel_refused(p)) {
      EXPECT_STRNE(p.refusal, "");
      continue;
    }
    EXPECT_STREQ(p.refusal, "");
    ASSERT_NE(find_controller(p.chip), nullptr) << p.chip;
    // The RAM the glass takes: whole bytes of sources holding the picture's width (an e-paper
    // glass), the OLED's columns; the SH1106's 128 of 132 columns at 2, as its chip and our
    // driver place them.
    if (oled(p)) {
      EXPECT_EQ(p.columns, 128);
      EXPECT_EQ(p.rows, p.height);
      EXPECT_EQ(p.column_offset, std::strcmp(p.chip, "sh1106") == 0 ? 2 : 0);
      EXPECT_EQ(p.i2c_address, 0x3C);
      EXPECT_EQ(p.busy_limit_ms, 0u);
      EXPECT_EQ(colours, "bw");
    } else if (colours == "bwr") {
      // A colour module's fast time is its own or its full one; its black/white partial (a
      // differential, or the UC8176's red mode's full refresh) no longer than its full one.
      EXPECT_EQ(p.columns, (p.width + 7) / 8 * 8);
      EXPECT_LE(p.timing_ms[refresh_fast], p.timing_ms[refresh_full]);
      EXPECT_LE(p.timing_ms[refresh_partial], p.timing_ms[refresh_full]);
      EXPECT_GT(p.busy_limit_ms, p.timing_ms[refresh_full] + p.power_on_ms + p.power_off_ms);
      EXPECT_STREQ(p.looks, "paper");
    } else {
      EXPECT_EQ(p.columns, (p.width + 7) / 8 * 8);
      EXPECT_EQ(p.rows, p.height);
      EXPECT_EQ(p.column_offset, 0) << "our e-paper chips start the glass at the RAM's first";
      EXPECT_EQ(p.row_offset, 0);
      EXPECT_GT(p.timing_ms[refresh_full], p.timing_ms[refresh_partial]);
      EXPECT_EQ(p.timing_ms[refresh_fast], p.timing_ms[refresh_partial]);
      EXPECT_GT(p.busy_limit_ms, p.timing_ms[refresh_full] + p.power_on_ms + p.power_off_ms);
      EXPECT_STREQ(p.looks, "paper");
    }
  }
  // Every name and alias once, in any case.
  const std::vector<std::string> names = panel_names();
  for (std::size_t a = 0; a < names.size(); ++a)
    for (std::size_t b = a + 1; b < names.size(); ++b)
      EXPECT_NE(edit_distance(names[a], names[b]), 0) << names[a] << " twice";
}

TEST(PanelCatalogue, NamesInAnyCaseAndAliases) {
  const struct {
    const char *typed, *found;
  } cases[] = {{"GDEY042T81", "GDEY042T81"},
               {"gdey042t81", "GDEY042T81"},
               {"4.2in-SSD1683", "GDEY042T81"},
               {"4.2in-uc8176", "GDEW042T2"},
               {"SSD1306-128X64", "ssd1306-128x64"},
               {"1.3in-oled", "sh1106-128x64"},
               {"2.13in-ssd1680", "GDEY0213B74"},
               {"GDEY042T8", nullptr},
               {"", nullptr},
               {"ssd1683", nullptr}};
  for (const auto &c : cases) {
    const panel_preset *p = find_panel(c.typed);
    if (!c.found)
      EXPECT_EQ(p, nullptr) << c.typed;
    else
      EXPECT_STREQ(p ? p->name : "none", c.found) << c.typed;
  }
}

// The values a preset sets, and those options given after it override; --theme wins wherever
// it is.
TEST(PanelCatalogue, OptionsAfterThePanelOverrideIt) {
  const panel_preset *p = of_build();
  if (!p) GTEST_SKIP() << "no module is " << V_WIDTH << " x " << V_HEIGHT;
  const struct {
    std::vector<const char *> args;
    std::uint32_t full; // the full refresh's ms
    const char *theme;  // the looks
    const char *chip;   // the controller
    int turns;
  } cases[] = {
      {{"--panel", p->name}, p->timing_ms[0], p->looks, p->chip, 0},
      {{"--panel", p->name, "--timing", "7,8,9"}, 7, p->looks, p->chip, 0},
      {{"--timing", "7,8,9", "--panel", p->name}, p->timing_ms[0], p->looks, p->chip, 0},
      {{"--panel", p->name, "--theme", "lcd-green"}, p->timing_ms[0], "lcd-green", p->chip, 0},
      {{"--theme", "lcd-green", "--panel", p->name}, p->timing_ms[0], "lcd-green", p->chip, 0},
      {{"--panel-turns", "2", "--panel", p->name}, p->timing_ms[0], p->looks, p->chip, 0},
      {{"--panel", p->name, "--panel-turns", "2"}, p->timing_ms[0], p->looks, p->chip, 2},
      {{"--controller", "ssd1683", "--panel", p->name}, p->timing_ms[0], p->looks, p->chip, 0},
      {{"--panel", p->name, "--controller", "uc8176"}, p->timing_ms[0], p->looks, "uc8176", 0},
      {{"--panel", p->name, "--theme", "paper", "--panel", p->name},
       p->timing_ms[0],
       "paper",
       p->chip,
       0},
  };
  for (const auto &c : cases) {
    app_options o;
    std::string message;
    std::string line;
    for (const char *a : c.args) line += std::string(a) + " ";
    SCOPED_TRACE(line);
    ASSERT_EQ(parse(c.args, &o, &message), options_run) << message;
    EXPECT_EQ(o.timing_ms[0], c.full);
    EXPECT_STREQ(o.look->name, c.theme);
    ASSERT_NE(o.controller, nullptr);
    EXPECT_STREQ(o.controller->name, c.chip);
    EXPECT_EQ(o.panel_turns, c.turns);
    EXPECT_EQ(o.preset, p);
    if (p->i2c_address) {
      EXPECT_EQ(o.i2c_address, p->i2c_address);
    }
  }
}

// The refusals and the nearest names, one line each; on the page, in its address's words.
TEST(PanelCatalogue, RefusalsSayTheFix) {
  const panel_preset *other = not_of_build();
  ASSERT_NE(other, nullptr);
  const std::string size =
      std::to_string(other->width) + " \xC3\x97 " + std::to_string(other->height);
  const std::string build = std::to_string(V_WIDTH) + " \xC3\x97 " + std::to_string(V_HEIGHT);
  const struct {
    std::vector<const char *> args;
    std::string begins;
  } cases[] = {
      {{"--panel", other->name},
       std::string("--panel '") + other->name + "': " + other->name + " is " + size +
           "; this program was built for " + build + ": build it with PANEL " + other->name},
      {{"--panel", "GDEY0579T93"},
       "--panel 'GDEY0579T93': GDEY0579T93 is listed, not emulated: two controllers (an SSD1683 "
       "for each half of the glass) are not emulated (see --help)"},
      {{"--panel", "GDEY042T8"},
       "--panel 'GDEY042T8': not a panel of the catalogue, epaper or instant (--list-panels "
       "shows the catalogue): did you mean GDEY042T81? (see --help)"},
      {{"--panel", "ssd1306-128x46"},
       "--panel 'ssd1306-128x46': not a panel of the catalogue, epaper or instant (--list-panels "
       "shows the catalogue): did you mean ssd1306-128x64? (see --help)"},
      {{"--panel", "ssd1306-128x16"},
       "--panel 'ssd1306-128x16': not a panel of the catalogue, epaper or instant (--list-panels "
       "shows the catalogue): did you mean ssd1306-128x64 or ssd1306-128x32? (see --help)"},
      {{"--theme", "papr"},
       "--theme 'papr' is not a theme (white-on-black, paper, oled-blue, lcd-green, "
       "black-on-white, oled-white, oled-yellow-blue): did you mean paper? (see --help)"},
      {{"--theme", "oled-whte"}, "--theme 'oled-whte' is not a theme ("},
      {{"--controller", "ssd1860"},
       "--controller 'ssd1860' is not a controller (ssd1680, ssd1681, ssd1683, uc8176, ssd1306, "
       "sh1106): did you mean ssd1680? (see --help)"},
      {{"--them", "paper"}, "unknown option '--them': did you mean --theme? (see --help)"},
      {{"--pannel", "x"}, "unknown option '--pannel': did you mean --panel? (see --help)"},
      {{"--list-panel"}, "unknown option '--list-panel': did you mean --list-panels? (see --help)"},
      {{"--zoom", "3"}, "unknown option '--zoom' (see --help)"},
      {{"--headles"}, "unknown option '--headles': did you mean --headless? (see --help)"},
  };
  for (const auto &c : cases) {
    app_options o;
    std::string message;
    EXPECT_EQ(parse(c.args, &o, &message), options_bad) << c.args[0];
    EXPECT_EQ(message.compare(0, c.begins.size(), c.begins), 0) << message;
  }
  app_options o;
  std::string message;
  parse({"--theme", "oled-whte"}, &o, &message);
  EXPECT_NE(message.find("did you mean oled-white?"), std::string::npos) << message;
  std::string error;
  EXPECT_FALSE(set_page_option("panel", other->name, &o, &error));
  const std::string page = std::string("panel=") + other->name + ": " + other->name + " is " +
                           size + "; this page was built for " + build + ": build it with PANEL " +
                           other->name;
  EXPECT_EQ(error.compare(0, page.size(), page), 0) << error;
  EXPECT_FALSE(set_page_option("panel", "gdey042t8", &o, &error));
  EXPECT_NE(error.find("; did you mean GDEY042T81?"), std::string::npos) << error;
}

// A build whose picture is a module's turned a quarter (250 × 122 and the 2.13" modules): the
// module is refused with the options that show this build on it, and the chip's check says the
// turn and names the modules.
TEST(PanelCatalogue, ABuildOfAModulesSizeTurned) {
  std::string turned, chip;
  for (int k = 0; k < PANEL_COUNT; ++k)
    if (PANELS[k].width == V_HEIGHT && PANELS[k].height == V_WIDTH && !panel_refused(PANELS[k]) &&
        V_WIDTH != V_HEIGHT && (chip.empty() || chip == PANELS[k].chip)) {
      turned += (turned.empty() ? "" : ", ") + std::string(PANELS[k].name);
      chip = PANELS[k].chip;
    }
  if (turned.empty()) GTEST_SKIP() << "no module is " << V_HEIGHT << " x " << V_WIDTH;
  const std::string first = turned.substr(0, turned.find(','));
  app_options o;
  std::string message;
  ASSERT_EQ(parse({"--panel", first.c_str()}, &o, &message), options_bad);
  EXPECT_NE(message.find(": build it with PANEL " + first +
                         "; or this build's picture turned a quarter on it: --controller " + chip +
                         " --panel-turns 1"),
            std::string::npos)
      << message;
  ASSERT_EQ(parse({"--controller", chip.c_str()}, &o, &message), options_run);
  std::string error;
  EXPECT_FALSE(o.controller->check(board_setup_of(o), &error));
  EXPECT_NE(error.find(": use --panel-turns 1 (or the picture upright, as a preset's: PANEL " +
                       turned + ", " + std::to_string(V_HEIGHT) + " \xC3\x97 " +
                       std::to_string(V_WIDTH) + ")"),
            std::string::npos)
      << error;
  o.panel_turns = 1;
  EXPECT_TRUE(o.controller->check(board_setup_of(o), &error)) << error;
}

TEST(PanelCatalogue, EditDistance) {
  const struct {
    const char *a, *b;
    int d;
  } cases[] = {{"", "", 0},           {"paper", "paper", 0}, {"papr", "paper", 1},
               {"PAPER", "paper", 0}, {"aprer", "paper", 2}, {"theme", "htmee", 2},
               {"ab", "ba", 1},       {"", "abc", 3},        {"kitten", "sitting", 3}};
  for (const auto &c : cases) {
    EXPECT_EQ(edit_distance(c.a, c.b), c.d) << c.a << " " << c.b;
    EXPECT_EQ(edit_distance(c.b, c.a), c.d) << c.b << " " << c.a;
  }
  EXPECT_TRUE(nearest_names("zzzzzz", {"paper", "theme"}).empty());
  EXPECT_EQ(did_you_mean({}), "");
  EXPECT_EQ(did_you_mean({"a", "b", "c"}, "--"), "did you mean --a, --b or --c?");
}

// --list-panels prints the catalogue's table, a row a module (docs/panels.md holds the same).
TEST(PanelCatalogue, ListPanelsIsTheTable) {
  app_options o;
  std::string message;
  ASSERT_EQ(parse({"--scale", "3", "--list-panels"}, &o, &message), options_print);
  EXPECT_EQ(message, panel_table());
  int lines = 0;
  for (char c : message) lines += c == '\n';
  EXPECT_EQ(lines, PANEL_COUNT + 2);
  for (int k = 0; k < PANEL_COUNT; ++k)
    EXPECT_NE(message.find(std::string("| `") + PANELS[k].name + "` "), std::string::npos);
  EXPECT_NE(
      message.find(
          "| `GDEY0213B74`      | `2.13in-ssd1680`      | e-paper | 122 \xC3\x97 250 (of 128) "
          "| ssd1680 | bw      | paper      | 1700 / 500 / 500         | 100 / 150  "),
      std::string::npos)
      << message;
  ASSERT_EQ(parse({"--help"}, &o, &message), options_help);
  for (const char *word : {"--panel NAME", "--list-panels", "oled-white", "oled-yellow-blue"})
    EXPECT_NE(message.find(word), std::string::npos) << word;
}

// A glass that does not fit its chip: the turns it fits at, else a preset, else the build's
// size for one of the chip's modules.
TEST(PanelCatalogue, AGlassThatDoesNotFitSaysTheFix) {
  int refused = 0;
  for (int k = 0; k < CONTROLLER_COUNT; ++k)
    for (int turns = 0; turns < 4; ++turns) {
      const controller_model &c = *CONTROLLERS[k];
      SCOPED_TRACE(std::string(c.name) + " turned " + std::to_string(turns));
      app_options o;
      o.controller = &c;
      o.panel_turns = turns;
      std::string error;
      if (c.check(board_setup_of(o), &error)) continue;
      ++refused;
      int fits = -1;
      for (int t = 0; t < 4 && fits < 0; ++t) {
        o.panel_turns = t;
        std::string unused;
        if (t != turns && c.check(board_setup_of(o), &unused)) fits = t;
      }
      const std::string here = panels_of_build(c.name);
      if (fits >= 0)
        EXPECT_NE(error.find(": use --panel-turns " + std::to_string(fits) +
                             (here.empty() ? "" : " (or a preset: --panel " + here + ")")),
                  std::string::npos)
            << error;
      else if (!here.empty())
        EXPECT_NE(error.find(": use a preset: --panel " + here), std::string::npos) << error;
      else
        EXPECT_NE(error.find(": build it at a module's size: PANEL "), std::string::npos) << error;
      if (fits < 0 && here.empty() && oled_controller(&c)) {
        EXPECT_NE(error.find("cmake -DQUORVANE_WIDTH=128 -DQUORVANE_HEIGHT=64"), std::string::npos)
            << error;
      }
    }
  EXPECT_GT(refused, 0);
}

// Every module of the build's size through our driver for its chip, as the runner's refreshes
// go: the first refresh shows the upright picture; a full refresh's BUSY lasts the module's full
// time; a partial one its partial time and then its power off; the chip's power on and off the
// module's; its looks are the run's.
TEST(PanelCatalogue, EveryModuleOfTheBuildsSizeThroughOurDriver) {
  int modules = 0;
  for (int k = 0; k < PANEL_COUNT; ++k) {
    const panel_preset &p = PANELS[k];
    if (!panel_fits_build(p) || panel_refused(p)) continue;
    // A black/white/red module's refreshes are all full, of both planes: the weather example's
    // runs on both colour chips (a two-plane build) and the chips' own tests show them.
    if (std::strcmp(p.colours, "bwr") == 0) continue;
    SCOPED_TRACE(p.name);
    ++modules;
    app_options o;
    std::string message;
    ASSERT_EQ(parse({"--panel", p.name, "--headless"}, &o, &message), options_run) << message;
    o.until_ms = 3600000;
    EXPECT_STREQ(o.look->name, p.looks);
    const bool uc = std::strcmp(p.chip, "uc8176") == 0;
    const run_result r = run_bus(o, [&p, uc] {
      // The picture: a corner mark (which way up the glass shows it), a frame and a diagonal.
      clear_bit_buffer();
      for (int x = 0; x < V_WIDTH; ++x) set_pixel(x, 0, true), set_pixel(x, V_HEIGHT - 1, true);
      for (int y = 0; y < V_HEIGHT; ++y) set_pixel(0, y, true), set_pixel(V_WIDTH - 1, y, true);
      for (int d = 0; d < V_WIDTH && d < V_HEIGHT; ++d) set_pixel(d, d, true);
      for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 4; ++x) set_pixel(x, y, true);
      set_pixel(4, 2, true), set_pixel(5, 2, true), set_pixel(4, 4, true);
      panel_refresh(refresh_full);
      runtime_pass_us(std::uint64_t(p.timing_ms[refresh_full]) * 1000 + 1);
      EXPECT_EQ(glass_differs_from_plane(), 0);
      std::string corner = "\n";
      for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) corner += glass_lit_at(x, y) ? '#' : '.';
        corner += '\n';
      }
      EXPECT_EQ(corner, R"(
#######
##.....
#.####.
#.##...
#.###..
#.##.#.
#.....#
)");
      // An OLED's glass shows at once, with no refresh to count.
      if (std::strcmp(panel_kind(p), "OLED") == 0) return;
      EXPECT_EQ(panel_counts().full, 1);
      // A full refresh: the BUSY wait lasts the module's full time (UC81xx: with its power on
      // and off around it).
      set_pixel(V_WIDTH / 2, V_HEIGHT / 2, !get_pixel(V_WIDTH / 2, V_HEIGHT / 2));
      std::uint64_t t0 = runtime_now_us();
      panel_refresh(refresh_full);
      std::uint64_t took = runtime_now_us() - t0;
      std::uint64_t wanted = std::uint64_t(p.timing_ms[refresh_full]) * 1000;
      if (uc) wanted += (std::uint64_t(p.power_on_ms) + p.power_off_ms) * 1000;
      EXPECT_GE(took, wanted);
      EXPECT_LT(took, wanted + 60000) << "the bytes and commands take the rest";
      EXPECT_EQ(panel_counts().full, 2);
      // A partial refresh of a corner: its time and then the power off (SSD16xx; UC81xx: the
      // power on, the refresh, the power off).
      runtime_pass_us(std::uint64_t(p.timing_ms[refresh_full]) * 1000);
      set_pixel(1, 1, true);
      t0 = runtime_now_us();
      panel_refresh_region(refresh_partial, 0, 0, 8, 8);
      took = runtime_now_us() - t0;
      wanted = (std::uint64_t(p.timing_ms[refresh_partial]) + p.power_off_ms) * 1000;
      if (uc) wanted += std::uint64_t(p.power_on_ms) * 1000;
      EXPECT_GE(took, wanted);
      EXPECT_LT(took, wanted + 20000);
      EXPECT_EQ(panel_counts().partial, 1);
      runtime_pass_us(std::uint64_t(p.timing_ms[refresh_partial]) * 1000 + 1);
      EXPECT_EQ(glass_differs_from_plane(), 0);
      // The chip's power on by itself: the module's time.
      if (uc) {
        bus_command(0x04);
        EXPECT_NEAR(double(wait_while(false)), p.power_on_ms * 1000.0, 5.0);
        bus_command(0x02);
        EXPECT_NEAR(double(wait_while(false)), p.power_off_ms * 1000.0, 5.0);
      } else {
        send(0x22, {0xC0});
        bus_command(0x20);
        EXPECT_NEAR(double(wait_while(true)), p.power_on_ms * 1000.0, 5.0);
        send(0x22, {0x03});
        bus_command(0x20);
        EXPECT_NEAR(double(wait_while(true)), p.power_off_ms * 1000.0, 5.0);
      }
    });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(without_energy(r.out).find(", faults 0\n"), std::string::npos) << r.out << r.err;
  }
  if (modules == 0) GTEST_SKIP() << "no module is " << V_WIDTH << " x " << V_HEIGHT;
}

// Our e-paper drivers wait on BUSY as long as the module's limit says: a module whose refresh
// outlasts it is given up on, as the preset's limit and no longer.
TEST(PanelCatalogue, OurDriversWaitTheModulesBusyLimit) {
  for (const char *name : {"ssd1683", "uc8176"}) {
    if (!glass_fits(name, 0)) continue;
    SCOPED_TRACE(name);
    const bool uc = name[0] == 'u';
    const run_result r = run_bus(controller_options(name, 0, 3000), [uc] {
      ssd16xx_panel s;
      uc81xx_panel u;
      s.busy_limit_ms = u.busy_limit_ms = 1500;
      EXPECT_TRUE(uc ? uc81xx_begin(&u, 0) : ssd16xx_begin(&s, 0));
      const std::uint64_t t0 = runtime_now_us();
      EXPECT_FALSE(uc ? uc81xx_refresh(&u, refresh_full) : ssd16xx_refresh(&s, refresh_full));
      const std::uint64_t waited = runtime_now_us() - t0;
      EXPECT_GE(waited, 1500000u);
      EXPECT_LT(waited, 1700000u);
    });
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

// oled-yellow-blue: a two-colour module's top 16 rows yellow, the rest blue; oled-white white.
TEST(PanelCatalogue, TheOledLooks) {
  for (const char *name : {"oled-yellow-blue", "oled-white"}) {
    SCOPED_TRACE(name);
    app_options o;
    o.look = find_theme(name);
    ASSERT_NE(o.look, nullptr);
    o.scale = 1;
    o.panel_instant = true;
    o.until_ms = 100;
    const bool two = std::strcmp(name, "oled-yellow-blue") == 0;
    const run_result r = run_bus(o, [&o, two] {
      for (int y = 0; y < V_HEIGHT; ++y)
        for (int x = 0; x < V_WIDTH; ++x) set_pixel(x, y, x == 0);
      panel_refresh(refresh_full);
      std::vector<std::uint8_t> rgba(std::size_t(picture_width(o)) * picture_height(o) * 4);
      render_shown(rgba.data());
      const auto at = [&](int x, int y) {
        const std::uint8_t *p = &rgba[(std::size_t(y) * picture_width(o) + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
      };
      const std::vector<int> top =
          two ? std::vector<int>{255, 214, 60} : std::vector<int>{236, 242, 248};
      const std::vector<int> rest = two ? std::vector<int>{110, 200, 255} : top;
      EXPECT_EQ(at(0, 0), top);
      EXPECT_EQ(at(0, 15), top);
      if (V_HEIGHT > 16) {
        EXPECT_EQ(at(0, 16), rest);
      }
      EXPECT_EQ(at(1, 0), (std::vector<int>{0, 0, 0}));
      EXPECT_EQ(at(1, V_HEIGHT - 1), (std::vector<int>{0, 0, 0}));
    });
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

} // namespace
