#include "draw/line.h"

#include "display/bit_buffer.h"
#include "draw/span.h"
#include "draw/wide.h"

#include <algorithm>
#include <cstddef>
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

// The walk of the visible steps, always towards growing major coordinates (a line drawn the
// other way is walked from its far visible end, with the same pixels): count pixels from the
// byte p and the mask bit, the error state carried from pixel to pixel. Each step adds increment
// to error and, when it reaches threshold, takes it back and moves one pixel along the minor
// axis. Along x the mask turns right and the pointer moves a byte when it wraps, a row
// (row_step bytes) when the error term says; along y the pointer moves a row every step and the
// mask turns, left or right, when the error term says. No branch but the loop's: the minor
// steps come in no pattern a predictor would learn. Both next errors are found side by side, so
// that a step waits on one add and one select of the last.
struct walk {
  std::size_t at; // the first pixel's byte in the plane
  unsigned bit;   // the first pixel's, 0 … 7 from the byte's left
  int count;
  std::int64_t error, increment, back; // back = increment - threshold, at most 0
};

// One step of the error term: whether it makes a minor step.
inline bool error_step(std::int64_t &error, const walk &w) {
  const std::int64_t past = error + w.back;
  const bool minor = past >= 0;
  error = minor ? past : error + w.increment;
  return minor;
}

// The mask turned one pixel right or left, within its byte.
inline unsigned turned_right(unsigned mask) {
  return std::uint8_t((mask >> 1) | (mask << 7));
}
inline unsigned turned_left(unsigned mask) {
  return std::uint8_t((mask << 1) | (mask >> 7));
}

// The byte is carried as its offset in the plane, an unsigned count: after the last pixel it
// may have moved past the plane's ends, where no pointer may be formed.
template <typename Write> void walk_x(walk w, std::size_t row_step, Write write) {
  std::size_t p = w.at;
  std::int64_t error = w.error;
  const auto pixel = [&](unsigned mask) {
    write(bit_buffer + p, mask);
    p += error_step(error, w) ? row_step : 0;
  };
  int n = w.count;
  // Where flash is plenty: the first byte's pixels, then eight at a time, the masks constants.
  if constexpr (LOOP_PER_COLOUR) {
    if (w.bit != 0) {
      for (unsigned bit = w.bit; bit < 8 && n > 0; ++bit, --n) pixel(0x80u >> bit);
      ++p;
    }
    for (; n >= 8; n -= 8, ++p)
      pixel(0x80), pixel(0x40), pixel(0x20), pixel(0x10), pixel(8), pixel(4), pixel(2), pixel(1);
    for (unsigned mask = 0x80; n > 0; --n, mask >>= 1) pixel(mask);
  } else {
    for (unsigned mask = 0x80u >> w.bit; n > 0; --n) {
      pixel(mask);
      mask = turned_right(mask);
      p += mask >> 7;
    }
  }
}

template <bool Right, typename Write> void walk_y(walk w, Write write) {
  std::size_t p = w.at;
  unsigned mask = 0x80u >> w.bit;
  std::int64_t error = w.error;
  for (int n = w.count; n > 0; --n) {
    write(bit_buffer + p, mask);
    p += ROW_BYTES;
    const unsigned minor = error_step(error, w);
    // A step right from bit 7 (mask 1), or left from bit 0 (mask 0x80), changes bytes.
    if (Right)
      p += mask & minor;
    else
      p -= (mask >> 7) & minor;
    mask = minor ? (Right ? turned_right(mask) : turned_left(mask)) : mask;
  }
}

template <typename Write> void walk_line(const walk &w, bool x_major, int step, Write write) {
  if (x_major)
    walk_x(w, std::size_t(step * ROW_BYTES), write); // a row up wraps round, as unsigned
  else if (step > 0)
    walk_y<true>(w, write);
  else
    walk_y<false>(w, write);
}

} // namespace

void draw_line(int x0, int y0, int x1, int y1, bool on) {
  // A horizontal line (or a point) is one run on its row and a vertical one a run down its
  // column, whatever their direction: both taken before any of the general set-up.
  if (y0 == y1) return fill_block(std::min(x0, x1), std::max(x0, x1), y0, y0, on);
  if (x0 == x1) return fill_column(x0, std::min(y0, y1), std::max(y0, y1), on);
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

  // The walk runs towards growing major coordinates: from step first when the line is drawn
  // that way, else from step last down. Its error state at that step: the minor offset and how
  // far the numerator is past its last minor step. Walked down, a minor step is due when that
  // excess would fall below 0, so the walk carries threshold - 1 - excess instead, which grows
  // by increment and reaches threshold exactly then.
  const std::int64_t threshold = 2 * major, increment = 2 * minor;
  const bool forward = major_step > 0;
  const std::int64_t start = forward ? first : last;
  const wide_int numerator = wide::add(wide::mul(increment, start), wide::from(major));
  std::int64_t error;
  const std::int64_t minor_offset = wide::clamp64(wide::floor_div(numerator, threshold, &error));
  if (!forward) error = threshold - 1 - error;

  // Every step in first … last is on the display, so the coordinates fit in int.
  const int m = int(major_start + major_step * start),
            n = int(minor_start + minor_step * minor_offset);
  const int x = x_major ? m : n, y = x_major ? n : m;
  const int step = forward ? minor_step : -minor_step; // along the minor axis, per minor step
  const walk w = {std::size_t(y) * ROW_BYTES + unsigned(x) / 8,
                  unsigned(x) % 8,
                  int(last - first) + 1,
                  error,
                  increment,
                  increment - threshold};
  with_pixel_writer(on, [&](auto write) { walk_line(w, x_major, step, write); });
}
