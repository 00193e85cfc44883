// Our e-paper drivers on black/white/red and four-grey panels, byte for byte over a recording bus
// (recording_bus.h): the RAM bytes of every pixel against display/ink.h's table in every turn,
// the refresh sequences (a colour refresh always a full one), the grey waveform run through the
// level rule, the BUSY limits of colour refreshes; and a black and white panel's stream the one
// it always was. Built with two planes and with one (no second plane: no red, RED RAM 0).
#include "display/bit_buffer.h"
#include "display/ink.h"
#include "drivers/glass_box.h"
#include "drivers/ssd16xx.h"
#include "drivers/uc81xx.h"
#include "recording_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Random bits in both planes, padding 0.
void random_planes(std::uint32_t seed) {
  std::mt19937 random(seed);
  for (std::uint8_t &b : bit_buffer) b = std::uint8_t(random());
#if QUORVANE_PLANES == 2
  for (std::uint8_t &b : colour_buffer) b = std::uint8_t(random());
#endif
  for (int y = 0; y < V_HEIGHT; ++y) {
    bit_buffer[y * ROW_BYTES + ROW_BYTES - 1] &= ROW_LAST_BYTE_MASK;
#if QUORVANE_PLANES == 2
    colour_buffer[y * ROW_BYTES + ROW_BYTES - 1] &= ROW_LAST_BYTE_MASK;
#endif
  }
}

bool plane2_pixel([[maybe_unused]] int x, [[maybe_unused]] int y) {
#if QUORVANE_PLANES == 2
  return get_colour_pixel(x, y);
#else
  return false;
#endif
}

// The table's row of a pixel's two bits (red's for (0, 1): light grey has the same bits).
const ink_bits &row_of(bool plane1, bool plane2) {
  for (const ink_bits &i : INK_TABLE)
    if (i.plane1 == plane1 && i.plane2 == plane2) return i;
  return INK_TABLE[0];
}

// The plane pixel that glass pixel (u, v) shows (transfer.h's turns).
void plane_of_glass(int turns, int u, int v, int *x, int *y) {
  switch (turns & 3) {
  case 0:
    *x = u, *y = v;
    break;
  case 1:
    *x = v, *y = V_HEIGHT - 1 - u;
    break;
  case 2:
    *x = V_WIDTH - 1 - u, *y = V_HEIGHT - 1 - v;
    break;
  default:
    *x = V_WIDTH - 1 - v, *y = u;
    break;
  }
}

// The data of the n-th command with this code (-1: the last), or nullptr.
const recorded_command *find(std::uint8_t code, int n = 0) {
  const std::vector<recorded_command> &c = the_bus.commands;
  if (n < 0) {
    for (auto i = c.rbegin(); i != c.rend(); ++i)
      if (i->code == code) return &*i;
    return nullptr;
  }
  for (const recorded_command &r : c)
    if (r.code == code && n-- == 0) return &r;
  return nullptr;
}

int count(std::uint8_t code, std::uint8_t first_data = 0, bool any_data = true) {
  int n = 0;
  for (const recorded_command &r : the_bus.commands)
    n += r.code == code && (any_data || (!r.data.empty() && r.data[0] == first_data));
  return n;
}

// Every glass pixel's bit in a whole-RAM write (rows of ceil(sources / 8) bytes, MSB first),
// checked against the table column the RAM receives.
template <typename Column>
void expect_ram_is_table(const recorded_command *ram, int turns, Column column, const char *what) {
  ASSERT_NE(ram, nullptr) << what;
  const int sources = glass_box_sources(turns), gates = glass_box_gates(turns);
  const int row_bytes = (sources + 7) / 8;
  ASSERT_EQ(ram->data.size(), std::size_t(row_bytes) * std::size_t(gates)) << what;
  int wrong = 0;
  for (int v = 0; v < gates; ++v)
    for (int u = 0; u < sources; ++u) {
      int x, y;
      plane_of_glass(turns, u, v, &x, &y);
      const bool bit = (ram->data[std::size_t(v * row_bytes + u / 8)] >> (7 - u % 8)) & 1;
      wrong += bit != bool(column(row_of(get_pixel(x, y), plane2_pixel(x, y))));
    }
  EXPECT_EQ(wrong, 0) << what << ": pixels whose RAM bit is not the table's";
}

TEST(ColourDrivers, Ssd16xxRedPanelRamsAreTheTableInEveryTurnAndEveryRefreshIsFull) {
  for (int turns = 0; turns < 4; ++turns) {
    SCOPED_TRACE(turns);
    random_planes(std::uint32_t(turns) + 1);
    the_bus = recording_bus{};
    ssd16xx_panel panel;
    panel.colours = colours_bwr;
    ASSERT_TRUE(ssd16xx_begin(&panel, turns));
    for (const refresh_mode mode : {refresh_full, refresh_partial, refresh_fast}) {
      the_bus.commands.clear();
      ASSERT_TRUE(ssd16xx_refresh(&panel, mode));
      expect_ram_is_table(
          find(0x24), turns, [](const ink_bits &i) { return i.ssd16xx_bw; }, "BW RAM 0x24");
      expect_ram_is_table(
          find(0x26), turns, [](const ink_bits &i) { return i.ssd16xx_red; }, "RED RAM 0x26");
      // Never the partial (mode 2) or fast sequence, nor the RED RAM bypassed, nor a waveform.
      ASSERT_NE(find(0x22, -1), nullptr);
      EXPECT_EQ(find(0x22, -1)->data, std::vector<std::uint8_t>{0xF7});
      EXPECT_EQ(count(0x22), 1);
      EXPECT_EQ(count(0x21), 0);
      EXPECT_EQ(count(0x1A), 0);
      EXPECT_EQ(count(0x32), 0);
      EXPECT_EQ(the_bus.commands.back().code, 0x20);
    }
  }
}

TEST(ColourDrivers, Ssd16xxRedPanelRegionsWriteBothRamsAndRefreshFull) {
  if (V_WIDTH < 8) GTEST_SKIP() << "a byte's region";
  random_planes(4);
  the_bus = recording_bus{};
  ssd16xx_panel panel;
  panel.colours = colours_bwr;
  ASSERT_TRUE(ssd16xx_refresh(&panel, refresh_full));
  the_bus.commands.clear();
  ASSERT_TRUE(ssd16xx_refresh_region(&panel, refresh_partial, 0, 0, 8, 1));
  ASSERT_NE(find(0x24), nullptr);
  ASSERT_NE(find(0x26), nullptr);
  ASSERT_EQ(find(0x24)->data.size(), 1u);
  EXPECT_EQ(find(0x24)->data[0], std::uint8_t(~bit_buffer[0]));
#if QUORVANE_PLANES == 2
  EXPECT_EQ(find(0x26)->data[0], colour_buffer[0]);
#else
  EXPECT_EQ(find(0x26)->data[0], 0);
#endif
  EXPECT_EQ(find(0x22, -1)->data, std::vector<std::uint8_t>{0xF7});
}

#if QUORVANE_PLANES == 2
// The waveform format read plainly: VS bytes 0-59 (group × 12 + phase, A B C D from the
// most significant bits), per phase TPA TPB SRAB TPC TPD SRCD RP at 60 + 7 × phase; each frame
// at VSH1 or VSH2 adds 1 to the ink level, at VSL takes 1, clamped to 0 … 20.
int run_waveform(const std::vector<std::uint8_t> &w, int group, int level, int *frames) {
  *frames = 0;
  for (int phase = 0; phase < 12; ++phase) {
    const std::uint8_t vs = w[std::size_t(group * 12 + phase)];
    const std::uint8_t *t = &w[std::size_t(60 + 7 * phase)];
    const auto drive = [&](int shift, int n) {
      const int v = (vs >> shift) & 3;
      for (int f = 0; f < n; ++f, ++*frames) {
        if (v == 1 || v == 3) level = std::min(level + 1, 20);
        if (v == 2) level = std::max(level - 1, 0);
      }
    };
    for (int rp = 0; rp <= t[6]; ++rp) {
      for (int sr = 0; sr <= t[2]; ++sr) drive(6, t[0]), drive(4, t[1]);
      for (int sr = 0; sr <= t[5]; ++sr) drive(2, t[3]), drive(0, t[4]);
    }
  }
  return level;
}

TEST(ColourDrivers, Ssd16xxGreyPanelSendsTheWaveformThenTheRamsThenItsOwnWaveformsRefresh) {
  for (int turns = 0; turns < 4; ++turns) {
    SCOPED_TRACE(turns);
    random_planes(std::uint32_t(turns) + 11);
    the_bus = recording_bus{};
    ssd16xx_panel panel;
    panel.colours = colours_grey4, panel.quarter_turns = turns;
    ASSERT_TRUE(ssd16xx_refresh(&panel, refresh_partial));
    const recorded_command *lut = find(0x32);
    ASSERT_NE(lut, nullptr);
    ASSERT_EQ(lut->data.size(), 153u);
    EXPECT_TRUE(std::equal(lut->data.begin(), lut->data.end(), SSD16XX_GREY_WAVEFORM));
    // In order: the waveform, BW RAM, RED RAM, 22 C7, 20.
    std::vector<std::uint8_t> order;
    for (const recorded_command &c : the_bus.commands)
      if (c.code == 0x32 || c.code == 0x24 || c.code == 0x26 || c.code == 0x22 || c.code == 0x20)
        order.push_back(c.code);
    EXPECT_EQ(order, (std::vector<std::uint8_t>{0x32, 0x24, 0x26, 0x22, 0x20}));
    EXPECT_EQ(find(0x22)->data, std::vector<std::uint8_t>{0xC7});
    expect_ram_is_table(
        find(0x24), turns, [](const ink_bits &i) { return i.ssd16xx_bw; }, "BW RAM 0x24");
    expect_ram_is_table(
        find(0x26), turns, [](const ink_bits &i) { return i.ssd16xx_red; }, "RED RAM 0x26");
  }
}

TEST(ColourDrivers, TheGreyWaveformLeavesEachGroupAtItsLevelFromAnyLevel) {
  const std::vector<std::uint8_t> w(SSD16XX_GREY_WAVEFORM, SSD16XX_GREY_WAVEFORM + 153);
  for (int group = 0; group < 4; ++group)
    for (int start = 0; start <= 20; ++start) {
      int frames = 0;
      EXPECT_EQ(run_waveform(w, group, start, &frames), GREY_GROUP_LEVEL[group])
          << "group " << group << " from " << start;
      EXPECT_EQ(frames, 60); // 1.2 s at 50 Hz
    }
  // Every ink's group by its RAM bits, and the level it shows.
  const int level_of_ink[INK_COUNT] = {0, 20, 3, 8, 3}; // white black red dark light (red = light)
  for (int i = 0; i < INK_COUNT; ++i) {
    int frames = 0;
    EXPECT_EQ(run_waveform(w, grey_group(INK_TABLE[i]), 11, &frames), level_of_ink[i]) << i;
  }
  // And every pixel is first driven to a known level: after phases 0 and 1 alone, level 0.
  std::vector<std::uint8_t> first_two = w;
  for (int phase = 2; phase < 12; ++phase)
    for (int k = 0; k < 7; ++k) first_two[std::size_t(60 + 7 * phase + k)] = 0;
  for (int group = 0; group < 4; ++group)
    for (int start : {0, 7, 20}) {
      int frames = 0;
      EXPECT_EQ(run_waveform(first_two, group, start, &frames), 0);
    }
}

#else

// One plane: no greys; a grey panel (a black and white glass) is driven as a black and white one.
TEST(ColourDrivers, OnePlaneDrivesAGreyPanelInBlackAndWhite) {
  random_planes(8);
  std::vector<recorded_command> as_bw, as_grey;
  for (const panel_colour_set colours : {colours_bw, colours_grey4}) {
    the_bus = recording_bus{};
    ssd16xx_panel panel;
    panel.colours = colours;
    ASSERT_TRUE(ssd16xx_refresh(&panel, refresh_full));
    ASSERT_TRUE(ssd16xx_refresh_region(&panel, refresh_partial, 1, 2, 30, 4));
    (colours == colours_bw ? as_bw : as_grey) = the_bus.commands;
  }
  EXPECT_EQ(stream_hash(as_grey), stream_hash(as_bw));
  EXPECT_EQ(count(0x32), 0);
}

#endif

TEST(ColourDrivers, Uc8176RedModeRamsAreTheTableAndEveryRefreshIsTheFullOne) {
  for (int turns = 0; turns < 4; ++turns) {
    SCOPED_TRACE(turns);
    random_planes(std::uint32_t(turns) + 21);
    the_bus = recording_bus{};
    the_bus.busy_high = false;
    uc81xx_panel panel;
    panel.colours = colours_bwr;
    ASSERT_TRUE(uc81xx_begin(&panel, turns));
    // Red mode (PSR bit 4 = 0), DDX 11, and none of our waveform tables.
    EXPECT_EQ(find(0x00)->data, std::vector<std::uint8_t>{0x0F});
    EXPECT_EQ(find(0x50)->data, std::vector<std::uint8_t>{0xF7});
    for (std::uint8_t table = 0x20; table <= 0x24; ++table) EXPECT_EQ(count(table), 0);
    for (const refresh_mode mode : {refresh_full, refresh_partial, refresh_fast}) {
      the_bus.commands.clear();
      ASSERT_TRUE(uc81xx_refresh(&panel, mode));
      EXPECT_EQ(find(0x00)->data, std::vector<std::uint8_t>{0x0F}) << mode;
      expect_ram_is_table(
          find(0x10), turns, [](const ink_bits &i) { return i.uc8176_dtm1; }, "DTM1 0x10");
      expect_ram_is_table(
          find(0x13), turns, [](const ink_bits &i) { return i.uc8176_dtm2; }, "DTM2 0x13");
      std::vector<std::uint8_t> order;
      for (const recorded_command &c : the_bus.commands) order.push_back(c.code);
      EXPECT_EQ(order, (std::vector<std::uint8_t>{0x00, 0x10, 0x13, 0x04, 0x12, 0x02}));
    }
  }
}

// A colour refresh of 27 s (the 2.9" red panel's is 26.1 s) is waited for with the drivers'
// default limit; a black and white one of that length is given up after 10 s as before.
TEST(ColourDrivers, AColourRefreshIsNotCutByTheDefaultBusyLimit) {
  for (const bool uc : {false, true})
    for (const panel_colour_set colours : {colours_bw, colours_bwr, colours_grey4}) {
      if (uc && colours == colours_grey4) continue;
      SCOPED_TRACE(std::string(uc ? "uc8176 " : "ssd16xx ") + std::to_string(colours));
      random_planes(3);
      the_bus = recording_bus{};
      the_bus.busy_high = !uc;
      the_bus.refresh_ms = 27000;
      ssd16xx_panel s;
      uc81xx_panel u;
      s.colours = u.colours = colours;
      const std::uint64_t t0 = the_bus.now_ms;
      const bool done = uc ? uc81xx_refresh(&u, refresh_full) : ssd16xx_refresh(&s, refresh_full);
      // (One plane: a grey panel is a black and white one.)
      const bool colour =
          colours == colours_bwr || (QUORVANE_PLANES == 2 && colours == colours_grey4);
      EXPECT_EQ(done, colour);
      if (!colour)
        EXPECT_LT(the_bus.now_ms - t0, 10100u);
      else
        EXPECT_GE(the_bus.now_ms - t0, 27000u);
    }
  // A limit of a module's own above the colour floor is kept.
  the_bus = recording_bus{};
  the_bus.refresh_ms = 50000;
  ssd16xx_panel s;
  s.colours = colours_bwr, s.busy_limit_ms = 60000;
  EXPECT_TRUE(ssd16xx_refresh(&s, refresh_full));
  the_bus = recording_bus{};
  the_bus.refresh_ms = 50000;
  ssd16xx_panel short_limit;
  short_limit.colours = colours_bwr;
  EXPECT_FALSE(ssd16xx_refresh(&short_limit, refresh_full)); // 40 s floor, 50 s refresh
}

// A black and white panel's stream, hashed, as the drivers sent it before there were colours
// (recorded at the default 400 × 300 from the drivers as they were).
TEST(ColourDrivers, ABlackAndWhitePanelsStreamIsUnchanged) {
  if (V_WIDTH != 400 || V_HEIGHT != 300) GTEST_SKIP() << "recorded at 400 x 300";
  const std::uint64_t ssd[4] = {0xa66b60e8d0f21eb8u, 0xa8275384c8c05890u, 0x61fac19a3aef5326u,
                                0x7ad1c06632f26798u};
  const std::uint64_t uc[4] = {0xeab0542dd78581ecu, 0x4b490cecb3bf0776u, 0xa7565e37686e8d33u,
                               0xae71dffb5a56c15bu};
  std::mt19937 random(21);
  for (std::uint8_t &b : bit_buffer) b = std::uint8_t(random());
#if QUORVANE_PLANES == 2
  for (std::uint8_t &b : colour_buffer) b = 0x5A; // not read for a black and white panel
#endif
  for (int turns = 0; turns < 4; ++turns) {
    the_bus = recording_bus{};
    ssd16xx_panel s;
    ssd16xx_begin(&s, turns);
    ssd16xx_refresh(&s, refresh_partial);
    ssd16xx_refresh_region(&s, refresh_partial, 3, 5, 40, 17);
    ssd16xx_refresh(&s, refresh_fast);
    ssd16xx_refresh_region(&s, refresh_partial, 0, 0, 9, 9);
    ssd16xx_refresh(&s, refresh_full);
    ssd16xx_sleep(&s);
    ssd16xx_refresh(&s, refresh_partial);
    EXPECT_EQ(stream_hash(the_bus.commands), ssd[turns]) << "ssd16xx turned " << turns;
    the_bus = recording_bus{};
    the_bus.busy_high = false;
    uc81xx_panel u;
    uc81xx_begin(&u, turns);
    uc81xx_refresh(&u, refresh_partial);
    uc81xx_refresh_region(&u, refresh_partial, 3, 5, 40, 17);
    uc81xx_refresh(&u, refresh_fast);
    uc81xx_refresh(&u, refresh_full);
    uc81xx_sleep(&u);
    uc81xx_refresh(&u, refresh_partial);
    EXPECT_EQ(stream_hash(the_bus.commands), uc[turns]) << "uc8176 turned " << turns;
  }
}

} // namespace
