/*
 * Checks how the one-bit plane becomes four bytes per pixel, and when a refresh is due. Expected
 * images are built by reading the plane through get_pixel, so each must be taken while the plane
 * still holds the picture being tested. Whole buffers are then compared, with single pixels looked
 * up where their position matters.
 */
#include "draw/text.h"
#include "plane_picture.h"
#include "refresh.h"

#include <random>

using Refresh = DarkPlane;

namespace {

// The expansion as plainly as it can be written: one pixel at a time, in pixel-index order.
std::vector<std::uint8_t> reference_rgba() {
  std::vector<std::uint8_t> rgba(RGBA_SIZE);
  for (int n = 0; n < V_WIDTH * V_HEIGHT; ++n) {
    const std::uint8_t v = get_pixel(n % V_WIDTH, n / V_WIDTH) ? 255 : 0;
    rgba[4 * n] = rgba[4 * n + 1] = rgba[4 * n + 2] = v;
    rgba[4 * n + 3] = 255;
  }
  return rgba;
}

// The buffer starts as 0x55, which is neither 0 nor 255, so a byte the expansion fails to write
// cannot match an expected one.
std::vector<std::uint8_t> expanded(void (*expand)(std::uint8_t *) = expand_to_rgba) {
  std::vector<std::uint8_t> rgba(RGBA_SIZE, 0x55);
  expand(rgba.data());
  return rgba;
}

std::vector<std::uint8_t> pixel_bytes(const std::vector<std::uint8_t> &rgba, int x, int y) {
  const std::size_t at = 4 * (std::size_t(y) * V_WIDTH + x);
  return {rgba.begin() + at, rgba.begin() + at + 4};
}

const std::vector<std::uint8_t> WHITE = {255, 255, 255, 255}, BLACK = {0, 0, 0, 255};

} // namespace

TEST(RefreshDue, AtFiveHundredMillisecondsOrMore) {
  const std::pair<int, bool> cases[] = {{0, false},  {1, false},  {499, false},
                                        {500, true}, {501, true}, {100000, true}};
  for (const auto &[elapsed, due] : cases) EXPECT_EQ(refresh_due(elapsed), due) << elapsed;
}

TEST_F(Refresh, ExpansionMatchesThePlainPerPixelLoop) {
  std::mt19937 random(1);
  for (const int density : {0, 1, 50, 99, 100}) { // percent of lit pixels
    SCOPED_TRACE(density);
    // Every byte random, the padding too (where the rows have it): it is no pixel and shows
    // nowhere.
    for (std::uint8_t &byte : bit_buffer) {
      byte = 0;
      // The remainder runs from 0 to 99, so density 0 lights no bit, 100 lights every bit, and 1
      // lights only on remainder 0.
      for (int bit = 0; bit < 8; ++bit) byte |= (int(random() % 100) < density) << bit;
    }
    const std::vector<std::uint8_t> reference = reference_rgba();
    EXPECT_EQ(expanded(), reference);
    EXPECT_EQ(expanded(expand_to_rgba_portable), reference);
  }
  // The last pass, at density 100, has set the padding bits too.
  clear_padding();
}

TEST_F(Refresh, PixelIndexNLandsAtByteFourN) {
  set_pixel(0, 0, true);
  set_pixel(V_WIDTH - 1, V_HEIGHT - 1, true);
  set_pixel(1, 1, true);
  set_pixel(V_WIDTH - 1, 0, true);
  const std::vector<std::uint8_t> rgba = expanded();
  EXPECT_EQ(std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 4), WHITE);
  EXPECT_EQ(std::vector<std::uint8_t>(rgba.end() - 4, rgba.end()), WHITE);
  EXPECT_EQ(pixel_bytes(rgba, 1, 1), WHITE);
  EXPECT_EQ(pixel_bytes(rgba, 1, 0), BLACK);
  EXPECT_EQ(pixel_bytes(rgba, V_WIDTH - 2, V_HEIGHT - 1), BLACK);
  // This pixel directly follows the lit end of row 0, so a row offset wrong by one pixel would
  // show here.
  EXPECT_EQ(pixel_bytes(rgba, 0, 1), BLACK);
  // A row's last pixel is at 4 (V_WIDTH - 1), the next row's first right after it.
  EXPECT_EQ(pixel_bytes(rgba, V_WIDTH - 1, 0), WHITE);
  EXPECT_EQ(pixel_bytes(rgba, V_WIDTH - 2, 0), BLACK);
}

TEST_F(Refresh, FrameHoldsExactlyTheSceneWhateverThePlaneHeld) {
  // Text, position and scale must equal what refresh_frame draws. The reference is taken before
  // the loop overwrites the plane.
  draw_string_scaled(10, 10, "Hello World!", 3, 1);
  const std::vector<std::uint8_t> scene = reference_rgba();

  for (const std::uint8_t before : {0x00, 0xFF, 0xA5}) {
    SCOPED_TRACE(int(before));
    fill_plane(before);
    // The output gets the same old value as the plane. An alpha byte left unwritten would pass at
    // 0xFF but fail at 0x00 and 0xA5.
    std::vector<std::uint8_t> rgba(RGBA_SIZE, before);
    refresh_frame(rgba.data());
    EXPECT_EQ(rgba, scene);
    EXPECT_EQ(pixel_bytes(rgba, 0, 0), BLACK);
    EXPECT_EQ(pixel_bytes(rgba, 10, 10), WHITE);
    EXPECT_EQ(pixel_bytes(rgba, V_WIDTH - 1, V_HEIGHT - 1), BLACK);
  }
}
