#include "draw/span.h"
#include "plane_picture.h"

#include <cstdint>

using Span = DarkPlane;

// Runs whose ends lie far off the display: only the visible part is drawn, and a run wholly
// off the display draws nothing (narrowing its ends to int first would wrap them onto it).
TEST_F(Span, ClipsRunsWithEndsAnywhereIn64Bits) {
  const std::int64_t far = std::int64_t(1) << 40;
  const struct {
    std::int64_t first, last, y;
    int lit;
  } cases[] = {
      {3, 7, 0, 5},
      {7, 3, 0, 0},                              // empty
      {-far, far, 299, 400},                     // the whole row
      {-far, -1, 5, 0},                          // left of the display
      {400, far, 5, 0},                          // right of it
      {(std::int64_t(1) << 32) + 5, 399, 5, 0},  // an int cast would make this 5 … 399
      {(std::int64_t(1) << 31) + 10, 399, 5, 0}, // … and this a walk up from INT_MIN + 10
      {0, 399, 300, 0},                          // below
      {0, 399, -(std::int64_t(1) << 32), 0},     // above, though y wraps to 0 as an int
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " … " << c.last << " on row " << c.y);
    clear_bit_buffer();
    fill_span(c.first, c.last, c.y, true);
    EXPECT_EQ(lit_count(), c.lit);
  }
  clear_bit_buffer();
  fill_span(-far, 2, 1, true);
  EXPECT_EQ(plane_picture(0, 0, 5, 3), "\n.....\n###..\n.....\n");
}
