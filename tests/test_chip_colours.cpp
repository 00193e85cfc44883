// The e-paper chips on colour glass, each chip a value fed bytes: the SSD16xx on a
// black/white/red panel (21's options for both RAMs, red winning in mode 1, the fast kind, mode 2
// as a black/white differential with the RED RAM as old, 32 refused), its deep sleep chosen by
// A[1:0] only, four greys on the SSD1680 and SSD1681 from a 153-byte waveform, and the UC8176's
// red mode (its RAMs, CDI, the partial window, a refresh that keeps both RAMs, its faults).
#include "chip_reports.h"
#include "emulator/chips/ssd16xx.h"
#include "emulator/chips/uc81xx.h"
#include "emulator/glass/glass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::uint32_t TIMES_MS[3] = {200, 100, 10};
constexpr bool EPAPER_FITS = V_WIDTH <= 400 && V_HEIGHT <= 300;

struct rig {
  glass screen;
  ssd16xx_chip ssd;
  uc81xx_chip uc;
  reports r;
  std::uint64_t now = 0;
};

// A pixel as the glass shows it now: 'R' red, '#' black, '.' white, or for a four-grey glass its
// ink level as a letter, 'a' + level (a white, u black).
char shown(rig *b, int x, int y) {
  if (b->screen.colours == colours_grey4) return char('a' + glass_level(&b->screen, x, y, b->now));
  if (glass_red(&b->screen, x, y, b->now)) return 'R';
  return glass_level(&b->screen, x, y, b->now) ? '#' : '.';
}
std::string shown_row(rig *b, int y, int x0, int n) {
  std::string s;
  for (int x = x0; x < x0 + n; ++x) s += shown(b, x, y);
  return s;
}

// ---- SSD16xx
// -----------------------------------------------------------------------------------------

// The chip powered on (its RAM as large as the build's display, so every size takes it: its
// rules are the family's, its name only chooses the SSD1683's), reset, its BUSY over.
void ssd_start(rig *b, const char *name, panel_colour_set colours) {
  glass_reset(&b->screen, TIMES_MS);
  b->r = reports();
  glass_set_colours(&b->screen, colours);
  ssd16xx_params p = ssd16xx_preset("ssd1683");
  p.name = name;
  p.screen = &b->screen, p.sink = sink_for(&b->r), p.colours = colours;
  ssd16xx_power_on(&b->ssd, p, 0);
  ssd16xx_reset_line(&b->ssd, true, 10);
  ssd16xx_reset_line(&b->ssd, false, 20);
  b->now = 5000;
}
void ssd_wait(rig *b) {
  b->now = std::max(b->now, b->ssd.core.busy_until) + 1;
}
void ssd(rig *b, std::uint8_t code, std::vector<std::uint8_t> data = {}) {
  ssd_wait(b);
  ssd16xx_command(&b->ssd, code, b->now);
  if (!data.empty()) ssd16xx_data(&b->ssd, data.data(), data.size(), b->now);
  b->now += 1;
}
// A RAM (0x24 BW, 0x26 RED) written whole, bit (x, y) from bit_of.
void ssd_ram(rig *b, std::uint8_t code, const std::function<bool(int, int)> &bit_of) {
  const int row_bytes = b->ssd.row_bytes, gates = b->ssd.p.ram_gates;
  ssd(b, 0x11, {0x03});
  ssd(b, 0x44, {0x00, std::uint8_t(row_bytes - 1)});
  ssd(b, 0x45, {0x00, 0x00, std::uint8_t(gates - 1), std::uint8_t((gates - 1) >> 8)});
  ssd(b, 0x4E, {0x00});
  ssd(b, 0x4F, {0x00, 0x00});
  std::vector<std::uint8_t> bytes(std::size_t(row_bytes) * std::size_t(gates));
  for (int y = 0; y < gates; ++y)
    for (int x = 0; x < row_bytes * 8; ++x)
      if (bit_of(x, y)) bytes[std::size_t(y) * row_bytes + x / 8] |= std::uint8_t(0x80 >> x % 8);
  ssd(b, code, bytes);
}
// The refresh's time over.
void ssd_settle(rig *b) {
  ssd_wait(b);
  b->now += 1000;
}

// The four pairs (BW bit, RED bit) in columns x % 4: (1, 0), (0, 0), (1, 1), (0, 1).
bool pair_bw(int x, int) {
  return x % 4 == 0 || x % 4 == 2;
}
bool pair_red(int x, int) {
  return x % 4 >= 2;
}

TEST(ChipColours, Ssd16xxRedWinsThroughTheOptionsOfBothRams) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  const struct {
    std::uint8_t a; // 21's byte A: bits 7–4 the RED RAM's option, 3–0 the BW RAM's
    const char *row;
  } cases[] = {
      {0x00, ".#RR"}, {0x08, "#.RR"}, {0x04, "##RR"}, {0x40, ".#.#"},
      {0x80, "RR.#"}, {0x48, "#.#."}, {0x88, "RR#."}, {0x84, "RR##"},
  };
  auto b = std::make_unique<rig>();
  for (const auto &c : cases) {
    ssd_start(b.get(), "ssd1683", colours_bwr);
    ssd_ram(b.get(), 0x24, pair_bw);
    ssd_ram(b.get(), 0x26, pair_red);
    ssd(b.get(), 0x21, {c.a, 0x00});
    ssd(b.get(), 0x22, {0xF7});
    ssd(b.get(), 0x20);
    ssd_settle(b.get());
    EXPECT_EQ(shown_row(b.get(), V_HEIGHT - 1, 0, 8), std::string(c.row) + c.row)
        << "21 " << int(c.a);
    // The last column too, and every pixel of the glass by the same rule.
    for (int y = 0; y < V_HEIGHT; ++y)
      for (int x = 0; x < V_WIDTH; ++x)
        if (shown(b.get(), x, y) != c.row[x % 4]) {
          ADD_FAILURE() << "21 " << int(c.a) << ": (" << x << ", " << y << ") shows "
                        << shown(b.get(), x, y);
          y = V_HEIGHT;
          break;
        }
    EXPECT_EQ(b->screen.counts.full, 1);
    EXPECT_TRUE(b->r.faults.empty()) << b->r.faults[0];
  }
}

TEST(ChipColours, Ssd16xxColourRefreshTakesThePanelsTimeBusyAllAlong) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  auto b = std::make_unique<rig>();
  // The full kind (22 F7) and the fast one, after the waveform loaded at 90 °C.
  const struct {
    const char *what;
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> steps;
    std::uint32_t ms;
    int full, fast;
    const char *trace;
  } cases[] = {
      {"full", {{0x22, {0xF7}}, {0x20, {}}}, 200, 1, 0, "colour full 200 ms"},
      {"fast",
       {{0x1A, {0x5A, 0x00}}, {0x22, {0x91}}, {0x20, {}}, {0x22, {0xC7}}, {0x20, {}}},
       100,
       0,
       1,
       "colour fast 100 ms"},
  };
  for (const auto &c : cases) {
    ssd_start(b.get(), "ssd1683", colours_bwr);
    ssd_ram(b.get(), 0x24, pair_bw);
    ssd_ram(b.get(), 0x26, pair_red);
    for (std::size_t k = 0; k + 1 < c.steps.size(); ++k)
      ssd(b.get(), c.steps[k].first, c.steps[k].second);
    ssd_wait(b.get());
    b->r.trace.clear();
    const std::uint64_t start = b->now;
    ssd16xx_command(&b->ssd, 0x20, start);
    EXPECT_TRUE(ssd16xx_busy(&b->ssd, start + std::uint64_t(c.ms) * 1000 - 1)) << c.what;
    EXPECT_FALSE(ssd16xx_busy(&b->ssd, start + std::uint64_t(c.ms) * 1000 + 2000)) << c.what;
    EXPECT_EQ(b->screen.counts.full, c.full) << c.what;
    EXPECT_EQ(b->screen.counts.fast, c.fast) << c.what;
    bool traced = false;
    for (const std::string &line : b->r.trace) traced = traced || line == c.trace;
    EXPECT_TRUE(traced) << c.what;
    b->now = start + std::uint64_t(c.ms) * 1000 + 5000;
    EXPECT_EQ(shown_row(b.get(), 0, 0, 4), ".#RR") << c.what;
  }
}

TEST(ChipColours, Ssd16xxMode2IsABlackWhiteDifferentialWithTheRedRamAsOld) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  auto b = std::make_unique<rig>();
  ssd_start(b.get(), "ssd1683", colours_bwr);
  // Columns 0 … 3 red, 4 … 7 black, 8 … 11 white.
  ssd_ram(b.get(), 0x24, [](int x, int) { return !(x % 12 >= 4 && x % 12 < 8); });
  ssd_ram(b.get(), 0x26, [](int x, int) { return x % 12 < 4; });
  ssd(b.get(), 0x22, {0xF7});
  ssd(b.get(), 0x20);
  ssd_settle(b.get());
  ASSERT_EQ(shown_row(b.get(), 0, 0, 12), "RRRR####....");
  // Mode 2: new = BW, old = RED read as black/white (1 white); a pixel whose old and new
  // differ is driven to new (a red one loses its red), every other keeps what it shows:
  //   column  0  1  2  3 | 4  5  6  7 | 8  9 10 11
  //   shows   R  R  R  R | #  #  #  # | .  .  .  .
  //   old     1  1  0  0 | 1  0  0  1 | 1  1  0  0   (the driver's, not what the glass shows)
  //   new     0  1  1  0 | 1  1  0  0 | 0  1  1  0
  //   after   #  R  .  R | #  .  #  # | #  .  .  .
  const char *old_bits = "110010011100", *new_bits = "011011000110";
  ssd_ram(b.get(), 0x24, [new_bits](int x, int) { return new_bits[x % 12] == '1'; });
  ssd_ram(b.get(), 0x26, [old_bits](int x, int) { return old_bits[x % 12] == '1'; });
  ssd(b.get(), 0x22, {0xDC});
  ssd(b.get(), 0x20);
  ssd_settle(b.get());
  EXPECT_EQ(shown_row(b.get(), 0, 0, 12), "#R.R#.###...");
  EXPECT_EQ(b->screen.counts.partial, 1);
  // The ghosts: column 2's red taken to white is pink, column 5's black taken to white grey.
  EXPECT_TRUE(glass_ghost_red(&b->screen, 2, 0, b->now));
  EXPECT_EQ(glass_residue(&b->screen, 2, 0, b->now), 1);
  EXPECT_FALSE(glass_ghost_red(&b->screen, 5, 0, b->now));
  EXPECT_EQ(glass_residue(&b->screen, 5, 0, b->now), 1);
  EXPECT_EQ(glass_residue(&b->screen, 0, 0, b->now), 0); // red to black: no ghost
  EXPECT_TRUE(b->r.faults.empty()) << b->r.faults[0];
}

TEST(ChipColours, Ssd16xxDeepSleepByItsLowBitsOnEveryPanel) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  const struct {
    std::uint8_t a;
    bool asleep, ram_kept;
    const char *fault; // or none
  } cases[] = {
      {0x00, false, true, nullptr},
      {0x01, true, true, nullptr},
      {0x03, true, false, nullptr},
      {0x11, true, true, nullptr}, // mode 1: today's drivers send it
      {0x13, true, false, nullptr},
      {0xF1, true, true, nullptr},
      {0x02, true, true, "deep sleep mode 0x02 not emulated: taken as mode 1"},
  };
  auto b = std::make_unique<rig>();
  for (panel_colour_set colours : {colours_bw, colours_bwr, colours_grey4})
    for (const auto &c : cases) {
      ssd_start(b.get(), "ssd1680", colours);
      ssd_ram(b.get(), 0x24, [](int x, int) { return x % 3 == 0; });
      const std::vector<std::uint8_t> before(b->ssd.bw, b->ssd.bw + sizeof b->ssd.bw);
      b->r.faults.clear();
      ssd(b.get(), 0x10, {c.a});
      EXPECT_EQ(b->ssd.core.asleep, c.asleep) << int(c.a);
      EXPECT_EQ(std::memcmp(before.data(), b->ssd.bw, before.size()) == 0, c.ram_kept) << int(c.a);
      if (c.fault) {
        ASSERT_EQ(b->r.faults.size(), 1u) << int(c.a);
        EXPECT_EQ(b->r.faults[0], c.fault);
      } else {
        EXPECT_TRUE(b->r.faults.empty()) << int(c.a) << ": " << b->r.faults[0];
      }
    }
}

TEST(ChipColours, Ssd16xxCustomWaveformOnARedPanelIsAFault) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  auto b = std::make_unique<rig>();
  ssd_start(b.get(), "ssd1680", colours_bwr);
  ssd_ram(b.get(), 0x24, pair_bw);
  ssd_ram(b.get(), 0x26, pair_red);
  ssd(b.get(), 0x32, std::vector<std::uint8_t>(153, 0x00));
  ssd(b.get(), 0x22, {0xC7});
  ssd(b.get(), 0x20);
  ssd_settle(b.get());
  ASSERT_EQ(b->r.faults.size(), 1u);
  EXPECT_EQ(b->r.faults[0], "custom waveform on a black/white/red panel is not emulated");
  // Shown by the panel's own colour waveform.
  EXPECT_EQ(shown_row(b.get(), 0, 0, 4), ".#RR");
}

// ---- Four greys
// --------------------------------------------------------------------------------------

// A grey waveform: every pixel to black (20 frames at VSH1), then to white (20 at VSL), then
// groups 0, 2 and 3 darkened for 3 frames, 0 and 2 for 5 more, 0 for 12 more: black 20, dark
// grey 8, light grey 3, white 0. 60 frames: 1200 ms.
std::vector<std::uint8_t> grey_waveform() {
  std::vector<std::uint8_t> lut(153, 0x00);
  for (int g = 0; g < 5; ++g)
    lut[std::size_t(g) * 12 + 0] = 0x40, lut[std::size_t(g) * 12 + 1] = 0x80;
  lut[0 * 12 + 2] = 0x54, lut[2 * 12 + 2] = 0x50, lut[3 * 12 + 2] = 0x40;
  lut[60 + 0] = 20;
  lut[60 + 7] = 20;
  lut[60 + 14] = 3, lut[60 + 15] = 5, lut[60 + 17] = 12;
  return lut;
}

TEST(ChipColours, GreyWaveformDecodesPhasesRepeatsAndClamps) {
  const struct {
    const char *what;
    std::uint8_t vs;                 // group 0's A B C D in phase 0
    std::vector<std::uint8_t> times; // phase 0's TPA TPB SRAB TPC TPD SRCD RP
    int from, to;
    std::uint64_t frames;
  } cases[] = {
      {"VSH1 adds a frame each", 0x40, {5, 0, 0, 0, 0, 0, 0}, 0, 5, 5},
      {"VSH2 too", 0xC0, {5, 0, 0, 0, 0, 0, 0}, 3, 8, 5},
      {"VSL takes", 0x80, {4, 0, 0, 0, 0, 0, 0}, 10, 6, 4},
      {"VSS leaves", 0x00, {9, 0, 0, 0, 0, 0, 0}, 7, 7, 9},
      {"clamped at black", 0x40, {30, 0, 0, 0, 0, 0, 0}, 0, 20, 30},
      {"clamped at white", 0x80, {30, 0, 0, 0, 0, 0, 0}, 20, 0, 30},
      // (RP + 1) × {(SRAB + 1) × [A TPA, B TPB], (SRCD + 1) × [C TPC, D TPD]}:
      // 2 × {3 × [+2, −1], 1 × [−1, VSS 4]} = 2 × (3 − 1) = +4; 2 × (3 × 3 + 5) frames.
      {"repeats", 0x68, {2, 1, 2, 1, 4, 0, 1}, 0, 4, 28},
      // Clamping inside a repeat: 1 × [+5 from 18 → 20, −3 → 17] twice: 17 then 17.
      {"clamped inside repeats", 0x60, {5, 3, 1, 0, 0, 0, 0}, 18, 17, 16},
  };
  for (const auto &c : cases) {
    std::vector<std::uint8_t> lut(153, 0x00);
    lut[0] = c.vs;
    for (int k = 0; k < 7; ++k) lut[std::size_t(60 + k)] = c.times[std::size_t(k)];
    const ssd16xx_grey_waveform w = ssd16xx_decode_grey(lut.data());
    EXPECT_EQ(int(w.end_level[0][c.from]), c.to) << c.what;
    EXPECT_EQ(w.frames, c.frames) << c.what;
    EXPECT_EQ(int(w.end_level[1][c.from]), c.from) << c.what; // group 1 all VSS
  }
  const std::vector<std::uint8_t> lut = grey_waveform();
  const ssd16xx_grey_waveform w = ssd16xx_decode_grey(lut.data());
  for (int from = 0; from < GLASS_LEVELS; ++from) {
    EXPECT_EQ(int(w.end_level[0][from]), 20);
    EXPECT_EQ(int(w.end_level[1][from]), 0);
    EXPECT_EQ(int(w.end_level[2][from]), 8);
    EXPECT_EQ(int(w.end_level[3][from]), 3);
  }
  EXPECT_EQ(w.frames, 60u);
}

// The inks in columns x % 4 as our drivers write them: BW RAM = NOT plane 1, RED RAM = plane 2;
// white (0, 0), black (1, 0), light grey (0, 1), dark grey (1, 1).
bool ink_bw(int x, int) {
  return x % 4 == 0 || x % 4 == 2;
}
bool ink_red(int x, int) {
  return x % 4 >= 2;
}

TEST(ChipColours, Ssd1680FourGreysFromItsWaveformAndBlackWhiteAfter) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  const struct {
    const char *chip;
    std::uint8_t a;       // 21's byte A
    std::size_t lut_size; // 32's bytes
    const char *row;      // levels: a white … u black (i 8, d 3)
    const char *fault;
  } cases[] = {
      {"ssd1680", 0x00, 153, "audi", nullptr},
      {"ssd1681", 0x00, 153, "audi", nullptr},
      // BW inverse: black's group is white's, dark grey's light grey's.
      {"ssd1680", 0x08, 153, "uaid", nullptr},
      // RED bypass: the greys are black and white.
      {"ssd1680", 0x40, 153, "auau", nullptr},
      // Not a grey waveform: the panel's own black and white one, and a fault.
      {"ssd1680", 0x00, 159, "auau", "this custom waveform is not emulated"},
      {"ssd1683", 0x00, 153, "auau", "this custom waveform is not emulated"},
  };
  auto b = std::make_unique<rig>();
  for (const auto &c : cases) {
    ssd_start(b.get(), c.chip, colours_grey4);
    ssd_ram(b.get(), 0x24, ink_bw);
    ssd_ram(b.get(), 0x26, ink_red);
    ssd(b.get(), 0x21, {c.a});
    std::vector<std::uint8_t> lut = grey_waveform();
    lut.resize(c.lut_size, 0x00);
    ssd(b.get(), 0x32, lut);
    ssd(b.get(), 0x22, {0xC7});
    ssd_wait(b.get());
    const std::uint64_t start = b->now;
    ssd16xx_command(&b->ssd, 0x20, start);
    const bool grey = !c.fault;
    if (grey) {
      // Its 60 frames at 50 Hz, BUSY all along; the glass unchanged until the end.
      EXPECT_TRUE(ssd16xx_busy(&b->ssd, start + 1200 * 1000 - 1)) << c.chip;
      b->now = start + 1200 * 1000 - 1;
      EXPECT_EQ(shown_row(b.get(), 0, 0, 4), "aaaa") << c.chip;
    }
    b->now = start + 1300 * 1000;
    EXPECT_EQ(shown_row(b.get(), 0, 0, 4), c.row) << c.chip << " 21 " << int(c.a);
    if (c.fault) {
      ASSERT_EQ(b->r.faults.size(), 1u) << c.chip;
      EXPECT_EQ(b->r.faults[0], c.fault);
    } else {
      EXPECT_TRUE(b->r.faults.empty()) << b->r.faults[0];
    }
    int x, y;
    const bool greys = std::string(c.row).find_first_not_of("au") != std::string::npos;
    EXPECT_EQ(glass_shows_colour(&b->screen, b->now, &x, &y), greys) << c.chip;
  }
  // A black/white refresh after the greys (the panel's waveform loaded again): 0 or 20.
  ssd_start(b.get(), "ssd1680", colours_grey4);
  ssd_ram(b.get(), 0x24, ink_bw);
  ssd_ram(b.get(), 0x26, ink_red);
  ssd(b.get(), 0x32, grey_waveform());
  ssd(b.get(), 0x22, {0xC7});
  ssd(b.get(), 0x20);
  ssd_settle(b.get());
  ASSERT_EQ(shown_row(b.get(), 0, 0, 4), "audi");
  ssd(b.get(), 0x22, {0xF7});
  ssd(b.get(), 0x20);
  ssd_settle(b.get());
  EXPECT_EQ(shown_row(b.get(), 0, 0, 4), "auau");
  // A partial one sets the levels it drives.
  ssd_ram(b.get(), 0x24, [](int, int) { return true; });
  ssd(b.get(), 0x22, {0xCF}); // mode 2 (the RED RAM as old)
  ssd(b.get(), 0x20);
  ssd_settle(b.get());
  EXPECT_EQ(shown_row(b.get(), 0, 0, 4), "aaau"); // column 3: old black, new white: kept
}

// ---- UC8176
// ------------------------------------------------------------------------------------------

void uc_start(rig *b, panel_colour_set colours) {
  glass_reset(&b->screen, TIMES_MS);
  b->r = reports();
  glass_set_colours(&b->screen, colours);
  uc81xx_params p;
  p.screen = &b->screen, p.sink = sink_for(&b->r), p.colours = colours;
  uc81xx_power_on(&b->uc, p, 0);
  uc81xx_reset_line(&b->uc, true, 10);
  uc81xx_reset_line(&b->uc, false, 20);
  b->now = 5000;
}
void uc_wait(rig *b) {
  b->now = std::max(b->now, b->uc.core.busy_until) + 1;
}
void uc(rig *b, std::uint8_t code, std::vector<std::uint8_t> data = {}) {
  uc_wait(b);
  uc81xx_command(&b->uc, code, b->now);
  if (!data.empty()) uc81xx_data(&b->uc, data.data(), data.size(), b->now);
  b->now += 1;
}
// A DTM (0x10, 0x13) of the display's rows (or a window's: x0 … x1 bytes, y0 … y1 rows).
void uc_dtm(rig *b, std::uint8_t code, const std::function<bool(int, int)> &bit_of, int x0 = 0,
            int x1 = ROW_BYTES - 1, int y0 = 0, int y1 = V_HEIGHT - 1) {
  std::vector<std::uint8_t> bytes;
  for (int y = y0; y <= y1; ++y)
    for (int xb = x0; xb <= x1; ++xb) {
      std::uint8_t byte = 0;
      for (int k = 0; k < 8; ++k)
        if (bit_of(xb * 8 + k, y)) byte |= std::uint8_t(0x80 >> k);
      bytes.push_back(byte);
    }
  uc(b, code, bytes);
}
void uc_settle(rig *b) {
  uc_wait(b);
  b->now += 1000;
}

// The pairs (DTM1 bit, DTM2 bit) in columns x % 4: (1, 1), (0, 1), (1, 0), (0, 0).
bool pair_dtm1(int x, int) {
  return x % 4 == 0 || x % 4 == 2;
}
bool pair_dtm2(int x, int) {
  return x % 4 < 2;
}

TEST(ChipColours, Uc8176RedModeRamsRedWinsAndBothKept) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  auto b = std::make_unique<rig>();
  uc_start(b.get(), colours_bwr);
  uc(b.get(), 0x00, {0x0F}); // KW/R 0: red mode
  uc(b.get(), 0x50, {0xF7});
  uc(b.get(), 0x04);
  uc_dtm(b.get(), 0x10, pair_dtm1);
  uc_dtm(b.get(), 0x13, pair_dtm2);
  const std::vector<std::uint8_t> dtm1(b->uc.old_ram, b->uc.old_ram + sizeof b->uc.old_ram),
      dtm2(b->uc.new_ram, b->uc.new_ram + sizeof b->uc.new_ram);
  uc_wait(b.get());
  const std::uint64_t start = b->now;
  uc81xx_command(&b->uc, 0x12, start);
  EXPECT_FALSE(uc81xx_busy_n(&b->uc, start + 200 * 1000 - 1)); // BUSY_N low: busy
  b->now = start + 201 * 1000;
  EXPECT_EQ(shown_row(b.get(), V_HEIGHT - 1, 0, 8), ".#RR.#RR");
  EXPECT_EQ(b->screen.counts.full, 1);
  // No NEW → OLD copy: both RAMs as written.
  EXPECT_EQ(std::memcmp(dtm1.data(), b->uc.old_ram, dtm1.size()), 0);
  EXPECT_EQ(std::memcmp(dtm2.data(), b->uc.new_ram, dtm2.size()), 0);
  // Again with the same RAMs and register tables that would make black/white mode
  // differential: still a full refresh (and REG 1 in red mode a fault).
  uc(b.get(), 0x00, {0x2F});
  uc(b.get(), 0x21, std::vector<std::uint8_t>(42, 0x01));
  uc(b.get(), 0x22, std::vector<std::uint8_t>(42, 0x02));
  uc(b.get(), 0x12);
  uc_settle(b.get());
  EXPECT_EQ(b->screen.counts.full, 2);
  EXPECT_EQ(b->screen.counts.partial, 0);
  ASSERT_EQ(b->r.faults.size(), 1u);
  EXPECT_EQ(b->r.faults[0],
            "panel setting: register waveforms (REG 1) in red mode not emulated: the panel's own "
            "used");
}

TEST(ChipColours, Uc8176RedModeInThePartialWindow) {
  if (!EPAPER_FITS || V_WIDTH < 32 || V_HEIGHT < 8)
    GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  auto b = std::make_unique<rig>();
  uc_start(b.get(), colours_bwr);
  uc(b.get(), 0x00, {0x0F});
  uc(b.get(), 0x50, {0xF7});
  uc(b.get(), 0x04);
  uc_dtm(b.get(), 0x10, [](int, int) { return true; });
  uc_dtm(b.get(), 0x13, [](int, int) { return true; });
  uc(b.get(), 0x12);
  uc_settle(b.get());
  // The window x 8 … 23, y 2 … 5: its DTM bytes only, red in its first byte column.
  uc(b.get(), 0x91);
  uc(b.get(), 0x90, {0x00, 0x08, 0x00, 0x17, 0x00, 0x02, 0x00, 0x05, 0x01});
  uc_dtm(
      b.get(), 0x10, [](int x, int) { return x >= 16; }, 1, 2, 2, 5);
  uc_dtm(
      b.get(), 0x13, [](int x, int) { return x >= 16; }, 1, 2, 2, 5);
  uc(b.get(), 0x12);
  uc_settle(b.get());
  const std::string white(8, '.'), red(8, 'R');
  EXPECT_EQ(shown_row(b.get(), 1, 0, 32), white + white + white + white);
  EXPECT_EQ(shown_row(b.get(), 2, 0, 32), white + red + white + white);
  EXPECT_EQ(shown_row(b.get(), 5, 0, 32), white + red + white + white);
  EXPECT_EQ(shown_row(b.get(), 6, 0, 32), white + white + white + white);
  EXPECT_EQ(b->screen.counts.full, 2);
  EXPECT_TRUE(b->r.faults.empty()) << b->r.faults[0];
}

TEST(ChipColours, Uc8176ModeAndPanelFaults) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  const struct {
    const char *what;
    panel_colour_set colours;
    std::uint8_t psr, cdi;
    bool tables;
    std::vector<std::string> faults;
  } cases[] = {
      {"red mode on a bwr panel", colours_bwr, 0x0F, 0xF7, false, {}},
      {"bw mode on a bw panel", colours_bw, 0x1F, 0x97, false, {}},
      {"red mode on a bw panel",
       colours_bw,
       0x0F,
       0xF7,
       false,
       {"display refresh in red mode (KW/R 0) on a black/white panel"}},
      {"bw mode on a bwr panel",
       colours_bwr,
       0x1F,
       0x97,
       false,
       {"display refresh in black/white mode (KW/R 1) on a black/white/red panel"}},
      {"DDX 01 in red mode",
       colours_bwr,
       0x0F,
       0x97,
       false,
       {"VCOM and data interval: DDX 1 in red mode not emulated: taken as 3"}},
      {"DDX 00 in red mode",
       colours_bwr,
       0x0F,
       0x07,
       false,
       {"VCOM and data interval: DDX 0 in red mode not emulated: taken as 3"}},
      {"tables on a grey panel",
       colours_grey4,
       0x3F,
       0x97,
       true,
       {"this custom waveform is not emulated"}},
      {"tables on a bw panel", colours_bw, 0x3F, 0x97, true, {}},
  };
  auto b = std::make_unique<rig>();
  for (const auto &c : cases) {
    uc_start(b.get(), c.colours);
    uc(b.get(), 0x00, {c.psr});
    uc(b.get(), 0x50, {c.cdi});
    if (c.tables) {
      uc(b.get(), 0x21, std::vector<std::uint8_t>(42, 0x01));
      uc(b.get(), 0x22, std::vector<std::uint8_t>(42, 0x01));
    }
    uc(b.get(), 0x04);
    uc_dtm(b.get(), 0x10, pair_dtm1);
    uc_dtm(b.get(), 0x13, pair_dtm2);
    uc(b.get(), 0x12);
    uc_settle(b.get());
    EXPECT_EQ(b->r.faults, c.faults) << c.what;
    EXPECT_EQ(b->screen.counts.full, 1) << c.what;
  }
}

} // namespace
