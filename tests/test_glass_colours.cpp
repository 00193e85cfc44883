// The glass in colour, as a value: a black/white/red glass's colour refresh through its five
// phases at chosen times, at once when instant; the pink ghost a partial refresh leaves where it
// takes red to white; a four-grey glass's levels; and the colours glass_render draws for red,
// pink ghosts and the grey ramp.
#include "emulator/glass/glass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::uint8_t LIT[3] = {26, 26, 26}, UNLIT[3] = {236, 234, 226}, RED[3] = {178, 34, 40};

struct planes {
  std::uint8_t black[BIT_BUFFER_SIZE] = {}, red[BIT_BUFFER_SIZE] = {};
};

// A pixel's colour as glass_render draws it at scale 1, as a letter: 'W' unlit, 'B' lit, 'R' red,
// 'p' a pink ghost, 'g' a grey ghost, '?' anything else.
char colour_at(glass *g, int x, int y, std::uint64_t now) {
  static std::vector<std::uint8_t> rgba(std::size_t(V_WIDTH) * V_HEIGHT * 4);
  const glass_looks looks = {LIT, UNLIT, 1, 0, nullptr, 0, RED};
  glass_render(g, rgba.data(), looks, now);
  const std::uint8_t *p = &rgba[(std::size_t(y) * V_WIDTH + std::size_t(x)) * 4];
  const auto is = [p](std::uint8_t r, std::uint8_t gr, std::uint8_t b) {
    return p[0] == r && p[1] == gr && p[2] == b;
  };
  if (is(UNLIT[0], UNLIT[1], UNLIT[2])) return 'W';
  if (is(LIT[0], LIT[1], LIT[2])) return 'B';
  if (is(RED[0], RED[1], RED[2])) return 'R';
  if (is(residue_channel(RED[0], UNLIT[0], 1), residue_channel(RED[1], UNLIT[1], 1),
         residue_channel(RED[2], UNLIT[2], 1)))
    return 'p';
  if (is(residue_channel(LIT[0], UNLIT[0], 1), residue_channel(LIT[1], UNLIT[1], 1),
         residue_channel(LIT[2], UNLIT[2], 1)))
    return 'g';
  return '?';
}

// Pixels 0 … 3 of row 0: before the refresh white, black, red, white; after it red, red, white,
// black.
void four_pixels(planes *before, planes *after) {
  glass_put(before->black, 1, 0, true), glass_put(before->red, 2, 0, true);
  glass_put(after->red, 0, 0, true), glass_put(after->red, 1, 0, true);
  glass_put(after->black, 3, 0, true);
}

TEST(GlassColours, ColourRefreshShowsItsFivePhasesInTurn) {
  if (V_WIDTH < 4) GTEST_SKIP() << "a display narrower than 4 pixels";
  auto g = std::make_unique<glass>();
  const std::uint32_t times[3] = {1000, 500, 100};
  glass_reset(g.get(), times);
  glass_set_colours(g.get(), colours_bwr);
  auto before = std::make_unique<planes>(), after = std::make_unique<planes>();
  four_pixels(before.get(), after.get());
  const panel_area whole = {0, 0, V_WIDTH, V_HEIGHT};
  glass_refresh_colour(g.get(), refresh_full, whole, before->black, before->red, nullptr, 0);
  const std::uint64_t t0 = 2000 * 1000;
  EXPECT_EQ(
      glass_refresh_colour(g.get(), refresh_full, whole, after->black, after->red, nullptr, t0),
      1000u * 1000);
  // The shares 3, 2, 2, 3, 10 twentieths of 1000 ms: phases end at 150, 250, 350, 500, 1000 ms.
  const struct {
    std::uint64_t ms;
    int phase;
    const char *pixels;
  } cases[] = {
      {0, 0, "BWBB"},   // the inverse of the old picture: its black white, the rest black
      {149, 0, "BWBB"}, //
      {150, 1, "BBBB"}, // all black
      {249, 1, "BBBB"}, //
      {250, 2, "WWWW"}, // all white
      {350, 3, "WWWB"}, // the new black and white, red still white
      {499, 3, "WWWB"}, //
      {500, 4, "RRWB"}, // red coming in: the longest phase
      {999, 4, "RRWB"}, //
      {1000, -1, "RRWB"},
  };
  // Its changes are at the phases' ends.
  EXPECT_EQ(glass_next_change(g.get(), t0), t0 + 150 * 1000);
  EXPECT_EQ(glass_next_change(g.get(), t0 + 400 * 1000), t0 + 500 * 1000);
  EXPECT_EQ(glass_next_change(g.get(), t0 + 600 * 1000), t0 + 1000 * 1000);
  for (const auto &c : cases) {
    const std::uint64_t now = t0 + c.ms * 1000;
    EXPECT_EQ(glass_phase(g.get(), now), c.phase) << c.ms << " ms";
    std::string shown;
    for (int x = 0; x < 4; ++x) shown += colour_at(g.get(), x, 0, now);
    EXPECT_EQ(shown, c.pixels) << c.ms << " ms";
  }
  EXPECT_EQ(g->counts.full, 2);
}

TEST(GlassColours, InstantShowsTheEndAtOnce) {
  if (V_WIDTH < 4) GTEST_SKIP() << "a display narrower than 4 pixels";
  auto g = std::make_unique<glass>();
  const std::uint32_t times[3] = {1000, 500, 100};
  glass_reset(g.get(), times);
  glass_set_colours(g.get(), colours_bwr);
  glass_set_instant(g.get(), true);
  auto before = std::make_unique<planes>(), after = std::make_unique<planes>();
  four_pixels(before.get(), after.get());
  const panel_area whole = {0, 0, V_WIDTH, V_HEIGHT};
  EXPECT_EQ(
      glass_refresh_colour(g.get(), refresh_full, whole, after->black, after->red, nullptr, 0), 0u);
  EXPECT_EQ(glass_phase(g.get(), 0), -1);
  std::string shown;
  for (int x = 0; x < 4; ++x) shown += colour_at(g.get(), x, 0, 0);
  EXPECT_EQ(shown, "RRWB");
}

TEST(GlassColours, PartialTakingRedToWhiteLeavesAPinkGhost) {
  if (V_WIDTH < 8) GTEST_SKIP() << "a display narrower than 8 pixels";
  auto g = std::make_unique<glass>();
  const std::uint32_t times[3] = {100, 50, 10};
  glass_reset(g.get(), times);
  glass_set_colours(g.get(), colours_bwr);
  // Red at 0 … 3, black at 4 … 5.
  auto start = std::make_unique<planes>();
  for (int x = 0; x < 4; ++x) glass_put(start->red, x, 0, true);
  glass_put(start->black, 4, 0, true), glass_put(start->black, 5, 0, true);
  const panel_area whole = {0, 0, V_WIDTH, V_HEIGHT};
  glass_refresh_colour(g.get(), refresh_full, whole, start->black, start->red, nullptr, 0);
  // A partial: pixel 0 red → white, 1 red → black, 2 red undriven, 3 red → white again later,
  // 4 black → white, 5 black kept.
  auto next = std::make_unique<planes>(), mask = std::make_unique<planes>();
  glass_put(next->black, 1, 0, true), glass_put(next->black, 5, 0, true);
  for (int x : {0, 1, 3, 4}) glass_put(mask->black, x, 0, true);
  std::uint64_t now = 200 * 1000;
  glass_refresh(g.get(), refresh_partial, whole, next->black, mask->black, now);
  std::string shown;
  for (int x = 0; x < 6; ++x) shown += colour_at(g.get(), x, 0, now);
  EXPECT_EQ(shown, "pBRpgB");
  // The rule: the ghost is one step (at most 3), its colour the last ink a partial took away.
  EXPECT_TRUE(glass_ghost_red(g.get(), 0, 0, now));
  EXPECT_EQ(glass_residue(g.get(), 0, 0, now), 1);
  EXPECT_FALSE(glass_ghost_red(g.get(), 4, 0, now));
  EXPECT_EQ(glass_residue(g.get(), 4, 0, now), 1);
  EXPECT_FALSE(glass_red(g.get(), 1, 0, now));
  EXPECT_TRUE(glass_red(g.get(), 2, 0, now));
  // Pixel 0 black, then white again by partials: its ghost two steps and grey.
  auto dark = std::make_unique<planes>();
  glass_put(dark->black, 0, 0, true), glass_put(dark->black, 1, 0, true),
      glass_put(dark->black, 5, 0, true);
  now += 100 * 1000;
  glass_refresh(g.get(), refresh_partial, whole, dark->black, nullptr, now);
  now += 100 * 1000;
  glass_refresh(g.get(), refresh_partial, whole, next->black, nullptr, now);
  EXPECT_FALSE(glass_ghost_red(g.get(), 0, 0, now));
  EXPECT_EQ(glass_residue(g.get(), 0, 0, now), 2);
  EXPECT_TRUE(glass_ghost_red(g.get(), 3, 0, now)); // untouched since: still pink
  // A full refresh clears them all.
  now += 100 * 1000;
  glass_refresh_colour(g.get(), refresh_full, whole, next->black, next->red, nullptr, now);
  now += 200 * 1000;
  for (int x = 0; x < 6; ++x) EXPECT_EQ(glass_residue(g.get(), x, 0, now), 0) << x;
}

TEST(GlassColours, GreyLevelsAndTheirRamp) {
  auto g = std::make_unique<glass>();
  const std::uint32_t times[3] = {100, 50, 10};
  glass_reset(g.get(), times);
  glass_set_colours(g.get(), colours_grey4);
  std::vector<std::uint8_t> levels(std::size_t(V_WIDTH) * V_HEIGHT, 0);
  for (std::size_t n = 0; n < levels.size(); ++n) levels[n] = std::uint8_t(n % 21);
  // 300 ms of frames; the glass as it was until their end.
  EXPECT_EQ(glass_refresh_levels(g.get(), levels.data(), nullptr, 300, 0), 300u * 1000);
  EXPECT_EQ(glass_level(g.get(), 20 % V_WIDTH, 20 / V_WIDTH, 299 * 1000), 0);
  const std::uint64_t now = 300 * 1000;
  std::vector<std::uint8_t> rgba(std::size_t(V_WIDTH) * V_HEIGHT * 4);
  const glass_looks looks = {LIT, UNLIT, 1, 0, nullptr, 0, RED};
  glass_render(g.get(), rgba.data(), looks, now);
  for (std::size_t n = 0; n < levels.size(); ++n) {
    const int level = int(n % 21);
    EXPECT_EQ(glass_level(g.get(), int(n % V_WIDTH), int(n / V_WIDTH), now), level);
    for (int c = 0; c < 3; ++c)
      ASSERT_EQ(rgba[n * 4 + std::size_t(c)],
                std::uint8_t(UNLIT[c] + (LIT[c] - UNLIT[c]) * level / 20))
          << n << " channel " << c;
  }
  // The ramp rounds toward zero: 236 + (26 − 236) · 3 / 20 = 236 − 31.5 → 205.
  EXPECT_EQ(grey_channel(26, 236, 3), 205);
  EXPECT_EQ(grey_channel(26, 236, 8), 152);
  EXPECT_EQ(grey_channel(26, 236, 20), 26);
  EXPECT_EQ(grey_channel(255, 0, 3), 38);
  int x, y;
  EXPECT_TRUE(glass_shows_colour(g.get(), now, &x, &y));
  EXPECT_EQ(x, 1 % V_WIDTH);
  EXPECT_EQ(y, 1 / V_WIDTH);
  // A black/white refresh sets 0 or 20.
  std::vector<std::uint8_t> plane(BIT_BUFFER_SIZE, 0);
  glass_put(plane.data(), 0, 0, true);
  const panel_area whole = {0, 0, V_WIDTH, V_HEIGHT};
  glass_refresh(g.get(), refresh_full, whole, plane.data(), nullptr, now);
  EXPECT_EQ(glass_level(g.get(), 0, 0, now + 200 * 1000), 20);
  EXPECT_FALSE(glass_shows_colour(g.get(), now + 200 * 1000, &x, &y));
}

} // namespace
