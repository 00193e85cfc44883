// The panel's model: regions, each refresh mode's phases and times, residue, and the colours of
// what it shows in every theme.
#include "emulator/run/panel.h"
#include "plane_picture.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// The tables below place pixels up to x 47 and y 47.
constexpr bool ROOMY = V_WIDTH >= 48 && V_HEIGHT >= 48;

// What the panel shows at (x, y) at time t (µs), at scale 1 in white on black: '#' lit, '.'
// unlit without residue, '1' … '3' unlit with that residue.
char shown_at(int x, int y, std::uint64_t t) {
  app_options options;
  options.scale = 1;
  std::vector<std::uint8_t> rgba(std::size_t(V_WIDTH) * V_HEIGHT * 4);
  panel_render(rgba.data(), options, t);
  const std::uint8_t grey = rgba[(std::size_t(y) * V_WIDTH + x) * 4];
  switch (grey) {
  case 255:
    return '#';
  case 0:
    return '.';
  case 31:
    return '1';
  case 63:
    return '2';
  case 95:
    return '3';
  default:
    return '?';
  }
}

TEST(PanelClip, RegionsClippedAndWidenedToBytes) {
  if (!ROOMY) GTEST_SKIP() << "its pixels need a display of 48 x 48 or more";
  struct Case {
    int x, y, w, h;
    bool any;
    panel_area want;
  };
  const Case cases[] = {
      {0, 0, V_WIDTH, V_HEIGHT, true, {0, 0, V_WIDTH, V_HEIGHT}},
      {3, 5, 1, 1, true, {0, 5, 8, 1}},     // one pixel: its byte
      {8, 0, 8, 2, true, {8, 0, 8, 2}},     // whole bytes stay
      {7, 0, 2, 1, true, {0, 0, 16, 1}},    // across a byte edge: both bytes
      {9, 1, 14, 3, true, {8, 1, 16, 3}},   // x down to 8, x + w − 1 = 22 up to 23
      {-5, -5, 10, 10, true, {0, 0, 8, 5}}, // clipped at the top-left corner
      {V_WIDTH - 1,
       V_HEIGHT - 1,
       9,
       9,
       true, // clipped at the bottom-right corner
       {(V_WIDTH - 1) / 8 * 8, V_HEIGHT - 1, V_WIDTH - (V_WIDTH - 1) / 8 * 8, 1}},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, false, {}}, // ends at −1: nothing on the display
      {INT_MIN, 0, -1, 5, false, {}},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, false, {}},
      {-1, -1, INT_MAX, INT_MAX, true, {0, 0, V_WIDTH, V_HEIGHT}},
      {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX, false, {}},
      {0, 0, 0, 10, false, {}},
      {0, 0, 10, 0, false, {}},
      {0, 0, -10, 10, false, {}},
      {V_WIDTH, 0, 10, 10, false, {}},
      {0, V_HEIGHT, 10, 10, false, {}},
      {-10, 0, 10, 10, false, {}}, // ends just left of the display
      {0, -10, 10, 10, false, {}},
  };
  for (const Case &c : cases) {
    panel_area got{-7, -7, -7, -7};
    EXPECT_EQ(panel_clip(c.x, c.y, c.w, c.h, &got), c.any)
        << c.x << " " << c.y << " " << c.w << " " << c.h;
    if (!c.any || !panel_clip(c.x, c.y, c.w, c.h, &got)) continue;
    EXPECT_EQ(got.x, c.want.x) << c.x << " " << c.y << " " << c.w << " " << c.h;
    EXPECT_EQ(got.y, c.want.y);
    EXPECT_EQ(got.w, c.want.w);
    EXPECT_EQ(got.h, c.want.h);
  }
}

// Four pixels in the refreshed area, one for each pair (S before, D): (0,0) (0,1) (1,0) (1,1),
// and one outside it that shows lit throughout.
constexpr int AREA_X = 16, AREA_Y = 4, AREA_W = 16, AREA_H = 2;
const int PROBE_X[4] = {16, 17, 18, 19};
constexpr std::uint64_t T0 = 1000000; // µs: long after the refresh that set S

// S: pairs 3 and 4 lit, and the pixel outside (by a partial refresh, which leaves no residue
// on an unlit panel); then D: pairs 2 and 4 lit.
void prepare_panel(const std::uint32_t timing[3]) {
  panel_reset(timing);
  clear_bit_buffer();
  set_pixel(18, AREA_Y, true), set_pixel(19, AREA_Y, true), set_pixel(0, 0, true);
  panel_area whole;
  panel_clip(0, 0, V_WIDTH, V_HEIGHT, &whole);
  panel_start(refresh_partial, whole, 0);
  clear_bit_buffer();
  set_pixel(17, AREA_Y, true), set_pixel(19, AREA_Y, true);
}

std::string probes(std::uint64_t t) {
  std::string s;
  for (const int x : PROBE_X) s += shown_at(x, AREA_Y, t);
  return s + " " + shown_at(0, 0, t);
}

std::string probe_bits(std::uint64_t t) {
  const std::uint8_t *bits = panel_bits(t);
  std::string s;
  for (const int x : PROBE_X)
    s += (bits[AREA_Y * ROW_BYTES + x / 8] >> (7 - x % 8)) & 1 ? '#' : '.';
  return s;
}

TEST(PanelRefresh, PhasesAtTheirFirstAndLastMillisecond) {
  if (!ROOMY) GTEST_SKIP() << "its pixels need a display of 48 x 48 or more";
  struct Case {
    refresh_mode mode;
    std::uint32_t ms;  // the refresh's time
    std::uint32_t at;  // ms after its start
    const char *shown; // the four probes, then the pixel outside
    const char *bits;  // S of the four probes then
  };
  const Case cases[] = {
      // Full, 2000 ms: four phases of 500.
      {refresh_full, 2000, 0, "##.. #", "..##"}, // inverse of S
      {refresh_full, 2000, 499, "##.. #", "..##"},
      {refresh_full, 2000, 500, "#### #", "..##"}, // all lit
      {refresh_full, 2000, 999, "#### #", "..##"},
      {refresh_full, 2000, 1000, ".... #", "..##"}, // all unlit
      {refresh_full, 2000, 1499, ".... #", "..##"},
      {refresh_full, 2000, 1500, ".#.# #", "..##"}, // D
      {refresh_full, 2000, 1999, ".#.# #", "..##"},
      {refresh_full, 2000, 2000, ".#.# #", ".#.#"}, // done: S = D
      // Full, 1003 ms: phases of 250, the last to 1002.
      {refresh_full, 1003, 249, "##.. #", "..##"},
      {refresh_full, 1003, 250, "#### #", "..##"},
      {refresh_full, 1003, 749, ".... #", "..##"},
      {refresh_full, 1003, 750, ".#.# #", "..##"},
      {refresh_full, 1003, 1002, ".#.# #", "..##"},
      {refresh_full, 1003, 1003, ".#.# #", ".#.#"},
      // Full, 3 ms: the first three phases are empty, the last takes all 3 ms.
      {refresh_full, 3, 0, ".#.# #", "..##"},
      {refresh_full, 3, 2, ".#.# #", "..##"},
      {refresh_full, 3, 3, ".#.# #", ".#.#"},
      // Full, no time: done at once.
      {refresh_full, 0, 0, ".#.# #", ".#.#"},
      // Fast, 1000 ms: the inverse of D, then D.
      {refresh_fast, 1000, 0, "#.#. #", "..##"},
      {refresh_fast, 1000, 499, "#.#. #", "..##"},
      {refresh_fast, 1000, 500, ".#.# #", "..##"},
      {refresh_fast, 1000, 999, ".#.# #", "..##"},
      {refresh_fast, 1000, 1000, ".#.# #", ".#.#"},
      // Fast, 1 ms: the first phase is empty.
      {refresh_fast, 1, 0, ".#.# #", "..##"},
      // Partial: D at once with the erased pixel's ghost, no phases.
      {refresh_partial, 300, 0, ".#1# #", ".#.#"},
      {refresh_partial, 300, 299, ".#1# #", ".#.#"},
      {refresh_partial, 300, 300, ".#1# #", ".#.#"},
  };
  for (const Case &c : cases) {
    std::uint32_t timing[3] = {2000, 1000, 300};
    timing[c.mode] = c.ms;
    prepare_panel(timing);
    panel_area area;
    ASSERT_TRUE(panel_clip(AREA_X, AREA_Y, AREA_W, AREA_H, &area));
    EXPECT_EQ(panel_start(c.mode, area, T0), std::uint64_t(c.ms) * 1000);
    const std::uint64_t t = T0 + std::uint64_t(c.at) * 1000;
    EXPECT_EQ(probes(t), c.shown) << "mode " << c.mode << ", " << c.ms << " ms, at " << c.at;
    EXPECT_EQ(probe_bits(t), c.bits) << "mode " << c.mode << ", " << c.ms << " ms, at " << c.at;
  }
}

// A refresh covers only its area; outside it S, R and the picture stay as they were, even where
// the plane changed since: the panel shows what was last refreshed there.
TEST(PanelRefresh, PixelsOutsideTheAreaStayStale) {
  if (!ROOMY) GTEST_SKIP() << "its pixels need a display of 48 x 48 or more";
  const std::uint32_t timing[3] = {2000, 1000, 300};
  for (const refresh_mode mode : {refresh_full, refresh_fast, refresh_partial}) {
    panel_reset(timing);
    fill_plane(0xFF);
    panel_area area;
    ASSERT_TRUE(panel_clip(9, 1, 6, 2, &area)); // widened to x 8 … 15
    panel_start(mode, area, 0);
    clear_bit_buffer(); // drawn, not refreshed
    std::string rows = "\n";
    for (int y = 0; y < 4; ++y) {
      for (int x = 6; x < 18; ++x) rows += shown_at(x, y, 5000 * 1000);
      rows += '\n';
    }
    EXPECT_EQ(rows, R"(
............
..########..
..########..
............
)") << "mode "
    << mode;
  }
}

// R grows by one for each partial refresh that erases a pixel, stops at 3, is kept while the
// pixel is lit, and is cleared by a full or fast refresh over it (only there).
TEST(PanelRefresh, ResidueGrowsSaturatesAndClears) {
  struct Step {
    bool lit;          // the pixel at x 3 drawn so (the one at x 8, outside, stays lit)
    refresh_mode mode; // then refreshed over x 0 … 7
    char shown;        // at x 3
    int residue;       // at x 3
  };
  const Step steps[] = {
      {false, refresh_partial, '1', 1}, // erased: a ghost
      {true, refresh_partial, '#', 1},  // lit again: shows lit, keeps its residue
      {false, refresh_partial, '2', 2}, // grown
      {false, refresh_partial, '2', 2}, // unlit to unlit: no growth
      {true, refresh_partial, '#', 2},  {false, refresh_partial, '3', 3},
      {true, refresh_partial, '#', 3},  {false, refresh_partial, '3', 3}, // saturated
      {false, refresh_fast, '.', 0},                                      // cleared
      {true, refresh_partial, '#', 0},  {false, refresh_partial, '1', 1},
      {true, refresh_full, '#', 0}, // cleared while lit
      {false, refresh_partial, '1', 1}, {false, refresh_full, '.', 0},
  };
  const std::uint32_t instant[3] = {0, 0, 0};
  panel_reset(instant);
  clear_bit_buffer();
  set_pixel(3, 0, true), set_pixel(8, 0, true);
  panel_area whole, area;
  panel_clip(0, 0, V_WIDTH, V_HEIGHT, &whole);
  panel_start(refresh_partial, whole, 0);
  set_pixel(8, 0, false); // drawn, never refreshed: x 8 keeps showing lit
  ASSERT_TRUE(panel_clip(0, 0, 8, 1, &area));
  int n = 0;
  for (const Step &step : steps) {
    set_pixel(3, 0, step.lit);
    panel_start(step.mode, area, 0);
    EXPECT_EQ(shown_at(3, 0, 0), step.shown) << "step " << n;
    EXPECT_EQ(panel_residue(3, 0, 0), step.residue) << "step " << n;
    EXPECT_EQ(shown_at(8, 0, 0), '#') << "step " << n;
    EXPECT_EQ(panel_residue(8, 0, 0), 0) << "step " << n;
    ++n;
  }
}

// Unlit pixels with residue r show U + (L − U)·r/8 per channel, rounded toward zero; gaps show
// the plain unlit colour; a pixel is scale × scale picture pixels.
TEST(PanelPicture, ResidueColoursInEveryTheme) {
  struct Case {
    const char *theme;
    std::uint8_t r1[3], r2[3], r3[3];
  };
  const Case cases[] = {
      {"white-on-black", {31, 31, 31}, {63, 63, 63}, {95, 95, 95}},
      {"paper", {210, 208, 201}, {184, 182, 176}, {158, 156, 151}},
      {"oled-blue", {13, 25, 31}, {27, 50, 63}, {41, 75, 95}},
      {"lcd-green", {141, 172, 16}, {127, 155, 17}, {112, 139, 18}},
      {"black-on-white", {224, 224, 224}, {192, 192, 192}, {160, 160, 160}},
  };
  // Pixels 0, 1, 2 erased 1, 2 and 3 times; pixel 3 lit; pixel 4 unlit without residue.
  const std::uint32_t instant[3] = {0, 0, 0};
  panel_reset(instant);
  clear_bit_buffer();
  panel_area area;
  panel_clip(0, 0, 8, 1, &area);
  for (int round = 0; round < 3; ++round) {
    for (int x = round; x < 3; ++x) set_pixel(x, 0, true);
    panel_start(refresh_partial, area, 0);
    for (int x = 0; x < 3; ++x) set_pixel(x, 0, false);
    panel_start(refresh_partial, area, 0);
  }
  set_pixel(3, 0, true);
  panel_start(refresh_partial, area, 0);
  for (int x = 0; x < 5; ++x) ASSERT_EQ(panel_residue(x, 0, 0), x < 3 ? x + 1 : 0);

  for (const Case &c : cases) {
    app_options options;
    options.look = find_theme(c.theme);
    ASSERT_NE(options.look, nullptr) << c.theme;
    options.scale = 2, options.pixel_gap = 1;
    const int width = picture_width(options);
    ASSERT_EQ(width, V_WIDTH * 2 + V_WIDTH - 1);
    ASSERT_EQ(picture_height(options), V_HEIGHT * 2 + V_HEIGHT - 1);
    std::vector<std::uint8_t> rgba(std::size_t(width) * picture_height(options) * 4);
    panel_render(rgba.data(), options, 0);
    const auto colour = [&](int px, int py) {
      const std::uint8_t *p = &rgba[(std::size_t(py) * width + px) * 4];
      EXPECT_EQ(p[3], 255);
      return std::vector<int>{p[0], p[1], p[2]};
    };
    const auto rgb = [](const std::uint8_t *v) { return std::vector<int>{v[0], v[1], v[2]}; };
    const std::uint8_t *want[5] = {c.r1, c.r2, c.r3, options.look->lit, options.look->unlit};
    for (int x = 0; x < 5; ++x)
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
          EXPECT_EQ(colour(3 * x + dx, dy), rgb(want[x])) << c.theme << " pixel " << x;
    for (int x = 0; x < 5; ++x) // the gap column right of each pixel, and the gap row below
      EXPECT_EQ(colour(3 * x + 2, 0), rgb(options.look->unlit)) << c.theme << " gap " << x;
    EXPECT_EQ(colour(0, 2), rgb(options.look->unlit)) << c.theme;
    EXPECT_EQ(colour(width - 1, picture_height(options) - 1), rgb(options.look->unlit));
  }
}

TEST(PanelCounts, FullFastPartialAndTheMostPartialWithoutAFullOne) {
  const std::uint32_t instant[3] = {0, 0, 0};
  struct {
    const char *sequence; // p partial, f full, F fast
    int full, fast, partial, since_full, most;
  } cases[] = {
      {"", 0, 0, 0, 0, 0},
      {"ppfpppfFpp", 2, 1, 7, 2, 3},
      {"pfFpppp", 1, 1, 5, 4, 4}, // the longest stretch is the one still open
      {"pppf", 1, 0, 3, 0, 3},    // from the start, whose panel is clean as after a full one
  };
  for (const auto &c : cases) {
    panel_reset(instant);
    panel_area area;
    panel_clip(0, 0, 8, 8, &area);
    for (const char *m = c.sequence; *m; ++m)
      panel_start(*m == 'p' ? refresh_partial : *m == 'f' ? refresh_full : refresh_fast, area, 0);
    const refresh_counts &got = panel_counts();
    EXPECT_EQ(got.full, c.full) << c.sequence;
    EXPECT_EQ(got.fast, c.fast) << c.sequence;
    EXPECT_EQ(got.partial, c.partial) << c.sequence;
    EXPECT_EQ(got.partial_since_full, c.since_full) << c.sequence;
    EXPECT_EQ(got.most_partial_between_full, c.most) << c.sequence;
  }
  const std::string title = counts_text();
  EXPECT_EQ(title.substr(0, title.find(" \xC2\xB7 ", title.find("refresh)"))),
            "full 1 \xC2\xB7 fast 0 \xC2\xB7 partial 3 (0 since a full refresh)");
}

} // namespace
