#include "display/region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

// Found by argument lookup, as region is in the global namespace.
static std::ostream &operator<<(std::ostream &os, const region &r) {
  return os << '{' << r.x << ", " << r.y << ", " << r.w << ", " << r.h << '}';
}
static bool operator==(const region &a, const region &b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

namespace {

using plane = std::vector<std::uint8_t>;

bool pixel(const plane &p, int x, int y) {
  return (p[std::size_t(y) * ROW_BYTES + std::size_t(x) / 8] >> (7 - x % 8)) & 1;
}
void flip(plane &p, int x, int y) {
  p[std::size_t(y) * ROW_BYTES + std::size_t(x) / 8] ^= std::uint8_t(0x80u >> (x % 8));
}

// The bits of a row's last byte past the last column.
std::uint8_t padding_bits() {
  return std::uint8_t(0xFFu >> ((V_WIDTH - 1) % 8 + 1));
}

// Random pixels, the padding dark as every drawing function leaves it.
plane random_plane(std::mt19937 &random) {
  plane p(BIT_BUFFER_SIZE);
  for (std::uint8_t &byte : p) byte = std::uint8_t(random());
  for (int y = 0; y < V_HEIGHT; ++y)
    p[std::size_t(y) * ROW_BYTES + ROW_BYTES - 1] &= ~padding_bits();
  return p;
}

// changed_region by its definition: every pixel compared by itself, the box of those that
// differ, widened to bytes and cut at the display's edge.
bool reference_region(const plane &a, const plane &b, region *out) {
  int left = V_WIDTH, right = -1, top = V_HEIGHT, bottom = -1;
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < V_WIDTH; ++x)
      if (pixel(a, x, y) != pixel(b, x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) return false;
  left = left / 8 * 8;
  right = std::min(right / 8 * 8 + 7, V_WIDTH - 1);
  *out = region{left, top, right - left + 1, bottom - top + 1};
  return true;
}

const region untouched = {-7, -8, -9, -10};

// changed_region of a and b, both ways round; untouched where it returns false.
region changed(const plane &a, const plane &b) {
  region forward = untouched, backward = untouched;
  const bool found = changed_region(a.data(), b.data(), &forward);
  EXPECT_EQ(changed_region(b.data(), a.data(), &backward), found);
  EXPECT_EQ(forward, backward);
  if (!found) {
    EXPECT_EQ(forward, untouched);
  }
  return forward;
}

} // namespace

TEST(ChangedRegion, EqualPlanesAreNoChange) {
  std::mt19937 random(1);
  plane lit(BIT_BUFFER_SIZE, 0xFF);
  for (int y = 0; y < V_HEIGHT; ++y)
    lit[std::size_t(y) * ROW_BYTES + ROW_BYTES - 1] &= ~padding_bits();
  for (const plane &p : {plane(BIT_BUFFER_SIZE, 0), lit, random_plane(random)}) {
    EXPECT_EQ(changed(p, plane(p)), untouched);
    region out = untouched;
    EXPECT_FALSE(changed_region(p.data(), p.data(), &out));
    EXPECT_EQ(out, untouched);
  }
}

// One pixel flipped on a random plane, at every column of the first, middle and last rows and
// every row of the first, middle and last columns: its byte of the row, cut at the last column.
TEST(ChangedRegion, OnePixelAtEveryEdgeAndCorner) {
  std::mt19937 random(2);
  const plane before = random_plane(random);
  std::vector<std::pair<int, int>> pixels;
  for (const int y : {0, V_HEIGHT / 2, V_HEIGHT - 1})
    for (int x = 0; x < V_WIDTH; ++x) pixels.push_back({x, y});
  for (const int x : {0, V_WIDTH / 2, V_WIDTH - 1})
    for (int y = 0; y < V_HEIGHT; ++y) pixels.push_back({x, y});
  for (const auto &[x, y] : pixels) {
    plane after = before;
    flip(after, x, y);
    const int byte_x = x / 8 * 8;
    ASSERT_EQ(changed(before, after), (region{byte_x, y, std::min(8, V_WIDTH - byte_x), 1}))
        << "pixel (" << x << ", " << y << ")";
  }
}

// Kinds of change on a random plane, against the pixel-by-pixel reference: a run along a row, a
// run down a column, a rectangle, a few scattered pixels, and two pixels in opposite corners of
// a box, far apart or near.
TEST(ChangedRegion, RandomChangesMatchThePixelByPixelReference) {
  std::mt19937 random(3);
  const auto any = [&](int size) { return int(random() % unsigned(size)); };
  const auto flip_box = [](plane &p, int x0, int y0, int x1, int y1) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
      for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) flip(p, x, y);
  };
  for (int round = 0; round < 500; ++round) {
    const plane before = random_plane(random);
    plane after = before;
    const int kind = round % 5;
    // Every other round the far corner is near the first: short runs and small boxes.
    const bool near = round / 5 % 2;
    const int x0 = any(V_WIDTH), y0 = any(V_HEIGHT);
    const int x1 = near ? std::clamp(x0 + any(25) - 12, 0, V_WIDTH - 1) : any(V_WIDTH);
    const int y1 = near ? std::clamp(y0 + any(25) - 12, 0, V_HEIGHT - 1) : any(V_HEIGHT);
    if (kind == 0) flip_box(after, x0, y0, x1, y0);
    if (kind == 1) flip_box(after, x0, y0, x0, y1);
    if (kind == 2) flip_box(after, x0, y0, x1, y1);
    if (kind == 3)
      for (int n = 1 + any(5); n > 0; --n) flip(after, any(V_WIDTH), any(V_HEIGHT));
    if (kind == 4) flip(after, x0, y0), flip(after, x1, y1);
    region expected = untouched; // stays so where a scattered pixel was flipped back
    reference_region(before, after, &expected);
    ASSERT_EQ(changed(before, after), expected) << "round " << round;
  }
}

// Bits past the last column are not pixels: planes that differ only there are equal, and rows
// whose padding differs do not widen the region of a real change.
TEST(ChangedRegion, PaddingIsNotCompared) {
  if (V_WIDTH % 8 == 0) GTEST_SKIP() << "rows have no padding at this width";
  std::mt19937 random(4);
  const plane before = random_plane(random);
  plane padded = before;
  for (int y = 0; y < V_HEIGHT; ++y)
    padded[std::size_t(y) * ROW_BYTES + ROW_BYTES - 1] |= padding_bits();
  EXPECT_EQ(changed(before, padded), untouched);
  // A pixel anywhere along the first, second and last rows, whose neighbours' padding differs.
  for (const int y : {0, std::min(1, V_HEIGHT - 1), V_HEIGHT - 1})
    for (int x = 0; x < V_WIDTH; ++x) {
      plane after = padded;
      flip(after, x, y);
      const int byte_x = x / 8 * 8;
      ASSERT_EQ(changed(before, after), (region{byte_x, y, std::min(8, V_WIDTH - byte_x), 1}))
          << "pixel (" << x << ", " << y << ")";
    }
}
