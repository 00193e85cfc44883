#include "draw/line.h"

#include "display/bit_buffer.h"
#include "display/span.h"
#include "draw/wide.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// The walk, from (x0, y0), with dx = |x1 - x0|, dy = -|y1 - y0| and err = dx + dy:
//   plot; stop at (x1, y1); e2 = 2 err; if e2 >= dy: err += dy, step x; if e2 <= dx: err += dx,
//   step y.
// It steps along the major axis (x when |dx| >= |dy|) at every point, and after k major steps
// it has made floor((2 minor k + major) / (2 major)) minor steps, where major and minor are the
// lengths of the two axes. That closed form lets the walk start where it enters the display and
// stop where it leaves, setting exactly the pixels the full walk would: the cost is the pixels
// on the display, whatever the end points. Exact for every int end point: lengths need 33 bits,
// and the products in the clip bounds up to 66, so those are done in wide_int.

namespace {

// The offsets d for which start + step × d lies in [0, size).
void visible_offsets(std::int64_t start, int step, int size, std::int64_t &lo, std::int64_t &hi) {
  lo = step > 0 ? -start : start - (size - 1);
  hi = step > 0 ? (size - 1) - start : start;
}

} // namespace

void draw_line(int x0, int y0, int x1, int y1, bool on) {
  // A horizontal line (or a point) is one run on its row, whatever its direction: taken before
  // any of the general set-up.
  if (y0 == y1) return fill_block(std::min(x0, x1), std::max(x0, x1), y0, y0, on);
  const std::int64_t dx = std::abs(std::int64_t(x1) - x0), dy = std::abs(std::int64_t(y1) - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;

  const bool x_major = dx >= dy;
  const std::int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
  const std::int64_t major_start = x_major ? x0 : y0, minor_start = x_major ? y0 : x0;
  const int major_step = x_major ? sx : sy, minor_step = x_major ? sy : sx;

  // Steps k = first … last of the walk (0 … major) whose major coordinate is on the display.
  std::int64_t first, last, lo, hi;
  visible_offsets(major_start, major_step, x_major ? V_WIDTH : V_HEIGHT, first, last);
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, major);

  // The minor offset floor((2 minor k + major) / (2 major)) grows with k, so the steps whose
  // minor coordinate is on the display form a range too: lo <= offset <= hi, that is
  // ceil((2 major lo - major) / (2 minor)) <= k <= floor((2 major (hi + 1) - major - 1) / (2
  // minor)).
  visible_offsets(minor_start, minor_step, x_major ? V_HEIGHT : V_WIDTH, lo, hi);
  if (minor == 0) {
    if (lo > 0 || hi < 0) return;
  } else {
    const wide_int low_bound = wide::sub(wide::mul(2 * major, lo), wide::from(major));
    const wide_int high_bound = wide::sub(wide::mul(2 * major, hi + 1), wide::from(major + 1));
    first = std::max(first, wide::clamp64(wide_ceil_div(low_bound, 2 * minor)));
    last = std::min(last, wide::clamp64(wide::floor_div(high_bound, 2 * minor)));
  }
  if (first > last) return;

  // Error state at step first: the minor offset and how far it is past its last minor step.
  // A minor step is due whenever the error reaches the threshold 2 × major.
  const std::int64_t threshold = 2 * major, increment = 2 * minor;
  const wide_int numerator = wide::add(wide::mul(increment, first), wide::from(major));
  std::int64_t error;
  std::int64_t minor_offset = wide::clamp64(wide::floor_div(numerator, threshold, &error));

  // Every step in first … last is on the display, so the coordinates fit in int.
  for (std::int64_t k = first; k <= last; ++k) {
    const int m = int(major_start + major_step * k),
              n = int(minor_start + minor_step * minor_offset);
    if (x_major)
      set_pixel(m, n, on);
    else
      set_pixel(n, m, on);
    error += increment;
    if (error >= threshold) error -= threshold, ++minor_offset;
  }
}
