// Our drivers (panels/ssd16xx.h, panels/uc81xx.h) against the emulated controllers: at the build's
// size and every turn that fits, full, fast and partial refreshes of regions at the edges leave
// the glass equal to the plane with no fault; and broken drivers of the classic kinds are caught.
#include "closing_line.h"
#include "controller_run.h"
#include "display/transfer.h"
#include "drivers/ssd16xx.h"
#include "drivers/uc81xx.h"
#include "plane_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

const char *const CONTROLLER_NAMES[] = {"ssd1680", "ssd1681", "ssd1683", "uc8176"};

// Random pixels in the region, clipped to the display.
void scribble(std::mt19937 &random, int x, int y, int w, int h) {
  for (int j = std::max(y, 0); j < std::min(y + h, V_HEIGHT); ++j)
    for (int i = std::max(x, 0); i < std::min(x + w, V_WIDTH); ++i)
      set_pixel(i, j, (random() & 1) != 0);
}

struct region_case {
  refresh_mode mode;
  int x, y, w, h; // the display's size added where *_from_end is set
  bool x_from_end, y_from_end;
};
const region_case REGION_CASES[] = {
    {refresh_partial, 0, 0, 9, 5, false, false},    // the top left corner
    {refresh_partial, -9, -5, 9, 5, true, true},    // the bottom right corner
    {refresh_partial, -3, -2, 12, 7, false, false}, // partly off the display
    {refresh_fast, -11, 3, 40, 9, true, false},     // off the right edge
    {refresh_partial, 5, -4, 1, 1, false, true},    // one pixel
    {refresh_full, 2, 1, 30, 6, false, false},
    {refresh_partial, 0, 0, V_WIDTH, V_HEIGHT, false, false},
    {refresh_fast, 0, 0, V_WIDTH, V_HEIGHT, false, false},
    {refresh_partial, 7, 3, 17, 11, false, false},
};

TEST(PanelDrivers, TheRunnersRefreshesThroughOurDriverAtEveryTurn) {
  int runs = 0;
  for (const char *name : CONTROLLER_NAMES)
    for (int turns = 0; turns < 4; ++turns) {
      if (!glass_fits(name, turns)) continue;
      SCOPED_TRACE(std::string(name) + " turned " + std::to_string(turns));
      ++runs;
      const run_result r = run_bus(controller_options(name, turns), [] {
        std::mt19937 random(7);
        fill_plane_randomly(random);
        panel_refresh(refresh_partial); // the first: a full one of everything
        EXPECT_EQ(glass_differs_from_plane(), 0);
        EXPECT_EQ(panel_counts().full, 1);
        for (const region_case &c : REGION_CASES) {
          const int x = c.x + (c.x_from_end ? V_WIDTH : 0);
          const int y = c.y + (c.y_from_end ? V_HEIGHT : 0);
          scribble(random, x, y, c.w, c.h);
          panel_refresh_region(c.mode, x, y, c.w, c.h);
          EXPECT_EQ(glass_differs_from_plane(), 0) << "mode " << c.mode << " at " << x << ", " << y
                                                   << " (" << c.w << " x " << c.h << ")";
        }
      });
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(without_energy(r.out).find(", faults 0\n"), std::string::npos) << r.out;
    }
  if (runs == 0) GTEST_SKIP() << "the display fits no controller";
}

TEST(PanelDrivers, PartialRefreshesAfterSleepAndPowerOff) {
  for (const char *name : CONTROLLER_NAMES) {
    if (!glass_fits(name, 0)) continue;
    const bool uc = name[0] == 'u';
    SCOPED_TRACE(name);
    const run_result r = run_bus(controller_options(name, 0), [uc] {
      std::mt19937 random(11);
      fill_plane_randomly(random);
      ssd16xx_panel s;
      uc81xx_panel u;
      EXPECT_TRUE(uc ? uc81xx_begin(&u, 0) : ssd16xx_begin(&s, 0));
      EXPECT_TRUE(uc ? uc81xx_refresh(&u, refresh_full) : ssd16xx_refresh(&s, refresh_full));
      uc ? uc81xx_sleep(&u) : ssd16xx_sleep(&s);
      scribble(random, 0, 0, 8, 4);
      // Begun again, the RAM and the full refresh kept: a partial refresh, with no fault.
      EXPECT_TRUE(uc ? uc81xx_refresh_region(&u, refresh_partial, 0, 0, 8, 4)
                     : ssd16xx_refresh_region(&s, refresh_partial, 0, 0, 8, 4));
      EXPECT_EQ(glass_differs_from_plane(), 0);
      EXPECT_EQ(panel_counts().partial, 1);
    });
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

TEST(PanelDrivers, BusyWaitGivesUpAfterTenSeconds) {
  for (const char *name : {"ssd1683", "uc8176"}) {
    if (!glass_fits(name, 0)) continue;
    const bool uc = name[0] == 'u';
    SCOPED_TRACE(name);
    // A full refresh of 60 s: BUSY stays busy past the limit.
    const run_result r = run_bus(controller_options(name, 0, 60000), [uc] {
      ssd16xx_panel s;
      uc81xx_panel u;
      uc ? uc81xx_begin(&u, 0) : ssd16xx_begin(&s, 0);
      const std::uint64_t t0 = runtime_now_us();
      EXPECT_FALSE(uc ? uc81xx_refresh(&u, refresh_full) : ssd16xx_refresh(&s, refresh_full));
      const std::uint64_t waited = runtime_now_us() - t0;
      EXPECT_GE(waited, 10000000u);
      EXPECT_LT(waited, 10200000u);
      // Nothing more is sent to a controller that is still busy (no power off it would ignore),
      // and the next refresh begins the panel again with a reset.
      EXPECT_FALSE(uc ? u.awake : s.awake);
    });
    EXPECT_NE(without_energy(r.out).find(", faults 0\n"), std::string::npos) << r.out << r.err;
  }
}

// A partial refresh that outlasts the BUSY limit: the driver gives up on it, though the glass
// goes on to show it. Not knowing what the glass shows, the next refresh is a full one, which
// leaves no stale pixels where a partial one against the RAM's old picture would.
TEST(PanelDrivers, TheRefreshAfterABusyTimeoutIsAFullOne) {
  for (const char *name : {"ssd1683", "uc8176"}) {
    if (!glass_fits(name, 0)) continue;
    const bool uc = name[0] == 'u';
    SCOPED_TRACE(name);
    const run_result r = run_bus(controller_options(name, 0, 40, 20, 60000), [uc] {
      std::mt19937 random(13);
      fill_plane_randomly(random);
      ssd16xx_panel s;
      uc81xx_panel u;
      const auto refresh = [&](refresh_mode mode, int w, int h) {
        return uc ? uc81xx_refresh_region(&u, mode, 0, 0, w, h)
                  : ssd16xx_refresh_region(&s, mode, 0, 0, w, h);
      };
      EXPECT_TRUE(refresh(refresh_full, V_WIDTH, V_HEIGHT));
      const std::vector<std::uint8_t> before(bit_buffer, bit_buffer + BIT_BUFFER_SIZE);
      const int w = std::min(V_WIDTH, 16), h = std::min(V_HEIGHT, 8);
      scribble(random, 0, 0, w, h);
      EXPECT_FALSE(refresh(refresh_partial, w, h)); // 60 s: given up after 10
      runtime_pass_us(60000000);                    // the glass has shown it since
      std::copy(before.begin(), before.end(), bit_buffer);
      const int full = panel_counts().full;
      EXPECT_TRUE(refresh(refresh_partial, w, h));
      EXPECT_EQ(panel_counts().full, full + 1);
      EXPECT_EQ(glass_differs_from_plane(), 0);
    });
    EXPECT_NE(without_energy(r.out).find(", faults 0\n"), std::string::npos) << r.out << r.err;
  }
}

// ---- Broken drivers, caught
// ----------------------------------------------------------------------

// A partial refresh that never writes the old RAM: the next partial one compares against a
// stale picture and leaves pixels behind.
int stale_pixels_after_two_partials(bool broken) {
  int stale = -1;
  run_bus(controller_options("ssd1683", 0), [&] {
    std::mt19937 random(3);
    fill_plane_randomly(random);
    ssd16xx_panel p;
    ssd16xx_begin(&p, 0);
    ssd16xx_refresh(&p, refresh_full);
    const std::vector<std::uint8_t> before(bit_buffer, bit_buffer + BIT_BUFFER_SIZE);
    const int w = std::min(V_WIDTH, 32), h = std::min(V_HEIGHT, 16);
    for (int round = 0; round < 2; ++round) {
      if (round == 0)
        scribble(random, 0, 0, w, h);
      else
        std::copy(before.begin(), before.end(), bit_buffer); // and back
      if (!broken) {
        ssd16xx_refresh_region(&p, refresh_partial, 0, 0, w, h);
        continue;
      }
      ssd16xx_write_region(&p, 0x24, 0, 0, w, h);
      send(0x22, {0xFC});
      send(0x20);
      ssd16xx_wait();
      send(0x22, {0x83});
      send(0x20);
      ssd16xx_wait();
    }
    stale = glass_differs_from_plane();
  });
  return stale;
}

TEST(PanelDrivers, OldRamNeverWrittenLeavesStalePixels) {
  if (!glass_fits("ssd1683", 0)) GTEST_SKIP() << "the display does not fit the ssd1683";
  EXPECT_GT(stale_pixels_after_two_partials(true), 0);
  EXPECT_EQ(stale_pixels_after_two_partials(false), 0);
}

// A wrong data-entry mode (SSD: X decrementing) or a mirrored panel setting (UC: SHL 0): the
// picture comes out mirrored.
int pixels_off_with(const char *name, std::uint8_t setting) {
  int off = -1;
  run_bus(controller_options(name, 0), [&] {
    std::mt19937 random(5);
    fill_plane_randomly(random);
    if (name[0] == 'u') {
      // Our driver's steps by hand, with the panel setting given.
      uc81xx_panel p;
      uc81xx_begin(&p, 0);
      send(0x00, {setting});
      send(0x04);
      uc81xx_wait();
      bus_command(0x13);
      const panel_format format = {rows_msb_first, 0, true};
      std::uint8_t row[512];
      for (int y = 0; y < V_HEIGHT; ++y)
        bus_data(row, transfer_region(row, sizeof row, format, 0, y, V_WIDTH, 1));
      send(0x12);
      uc81xx_wait();
    } else {
      ssd16xx_panel p;
      ssd16xx_begin(&p, 0);
      send(0x11, {setting});
      ssd16xx_refresh(&p, refresh_full);
    }
    off = glass_differs_from_plane();
  });
  return off;
}

TEST(PanelDrivers, MirroredDataEntryIsCaught) {
  if (glass_fits("ssd1683", 0)) {
    EXPECT_EQ(pixels_off_with("ssd1683", 0x03), 0);
    EXPECT_GT(pixels_off_with("ssd1683", 0x02), 0);
  }
  if (glass_fits("uc8176", 0)) {
    EXPECT_EQ(pixels_off_with("uc8176", 0x1F), 0);
    EXPECT_GT(pixels_off_with("uc8176", 0x1B), 0);
  }
}

} // namespace
