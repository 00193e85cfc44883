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

// ceil(v · 2^48 / t) for 0 <= v <= t < 2^34, exactly, in two 64-bit divisions of 24 bits each:
// with 2^24 v = q t + r, 2^48 v / t = 2^24 q + 2^24 r / t, and 2^24 r < 2^58.
inline std::uint64_t ceil_scaled(std::uint64_t v, std::uint64_t t) {
  const std::uint64_t high = (v << 24) / t, rest = (v << 24) % t;
  const std::uint64_t low = (rest << 24) / t, left = (rest << 24) % t;
  return (high << 24) + low + (left != 0);
}

// Where flash is plenty (64-bit machines), an x-major walk finds its rows without the error
// term's chain of an add and a select a step, which the processor cannot overlap: with the
// error e at the first pixel, the walk has made floor((e + i increment) / threshold) minor
// steps after i steps, and that is floor(f_i / 2^48) for
//   f_i = ceil(2^48 e / threshold) + i ceil(2^48 increment / threshold).
// Exactly so: f_i exceeds 2^48 (e + i increment) / threshold by less than i + 1 <= 2^13 + 1,
// less than 2^48 / threshold (the threshold, twice the major length, is below 2^33), while a
// multiple of 1 / threshold below the next whole number lies at least 1 / threshold below it.
// So a step is one add, independent of the row found from it, and f_i < 2^62. The row offset
// is that count times the row step (Down: growing rows), the column's byte walked eight pixels
// to a byte with constant masks; every byte formed is one of the walk's pixels, in the plane.
//
// For a threshold below 2^17 (a major length below 2^16: every line whose end points lie within
// about that of the display) one division does: with R = ceil(2^48 / threshold), f_i =
// (e + i increment) R exceeds 2^48 (e + i increment) / threshold by less than
// (e + i increment) < (i + 1) threshold, and (i + 1) threshold < 2^48 / threshold as
// (i + 1) threshold² < 2^14 · 2^34.
constexpr int SCALED_SLOPE = 2; // the scaled walk for slopes of 1 / 2 and more (2 minor >= major)

template <bool Down, typename Write> void walk_x_scaled(const walk &w, Write write) {
  const std::uint64_t threshold = std::uint64_t(w.increment - w.back);
  std::uint64_t step, f;
  if (threshold < (std::uint64_t(1) << 17)) {
    const std::uint64_t r = ((std::uint64_t(1) << 48) - 1) / threshold + 1;
    step = std::uint64_t(w.increment) * r, f = std::uint64_t(w.error) * r;
  } else {
    step = ceil_scaled(std::uint64_t(w.increment), threshold);
    f = ceil_scaled(std::uint64_t(w.error), threshold);
  }
  std::uint8_t *column = bit_buffer + w.at; // the first pixel's byte, on its row
  const auto pixel = [&](unsigned mask) {
    write(column + std::ptrdiff_t(f >> 48) * (Down ? ROW_BYTES : -ROW_BYTES), mask);
    f += step;
  };
  int n = w.count;
  if (w.bit != 0) {
    for (unsigned bit = w.bit; bit < 8 && n > 0; ++bit, --n) pixel(0x80u >> bit);
    ++column; // at most the byte just past the plane's last
  }
  // A byte's eight pixels each from the byte's first f, so that only one add a byte is chained.
  const auto pixel_of_byte = [&](unsigned mask, unsigned k) {
    write(column + std::ptrdiff_t((f + k * step) >> 48) * (Down ? ROW_BYTES : -ROW_BYTES), mask);
  };
  for (; n >= 8; n -= 8, ++column, f += 8 * step) {
    pixel_of_byte(0x80, 0), pixel_of_byte(0x20, 2), pixel_of_byte(8, 4), pixel_of_byte(2, 6);
    pixel_of_byte(0x40, 1), pixel_of_byte(0x10, 3), pixel_of_byte(4, 5), pixel_of_byte(1, 7);
  }
  for (unsigned mask = 0x80; n > 0; --n, mask >>= 1) pixel(mask);
}

// The error term's walk, for 32-bit machines and for the shallow lines of 64-bit ones. The byte
// is carried as its offset in the plane, an unsigned count: after the last pixel it may have
// moved past the plane's ends, where no pointer may be formed.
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
  if (x_major) {
    // A shallow line's pixels come several to a byte on one row, and the writes of a byte
    // issued all at once wait on each other: there the error term's walk, which paces them,
    // is as fast or faster (measured).
    if constexpr (LOOP_PER_COLOUR)
      if (SCALED_SLOPE * w.increment >= w.increment - w.back)
        return step > 0 ? walk_x_scaled<true>(w, write) : walk_x_scaled<false>(w, write);
    walk_x(w, std::size_t(step * ROW_BYTES), write); // a row up wraps round, as unsigned
  } else if (step > 0)
    walk_y<true>(w, write);
  else
    walk_y<false>(w, write);
}

} // namespace

// The clip, written once, is inlined where flash is plenty (a call to it made a line that
// misses the display a tenth slower); a 32-bit machine keeps it apart, smaller.
#if UINTPTR_MAX > 0xFFFFFFFFu
#define CLIP_INLINE __attribute__((always_inline))
#else
#define CLIP_INLINE
#endif

void draw_line(int x0, int y0, int x1, int y1, bool on) {
  // A horizontal line (or a point) is one run on its row and a vertical one a run down its
  // column, whatever their direction: both taken before any of the general set-up.
  if (y0 == y1) return fill_block(std::min(x0, x1), std::max(x0, x1), y0, y0, on);
  if (x0 == x1) return fill_column(x0, std::min(y0, y1), std::max(y0, y1), on);
  // Every pixel lies between the end points on both axes: both ends past one edge, none shows
  // (the clip would find that too, later; on 64-bit machines, whose flash is plenty, it is known
  // first).
  if (LOOP_PER_COLOUR && (std::max(x0, x1) < 0 || std::min(x0, x1) >= V_WIDTH ||
                          std::max(y0, y1) < 0 || std::min(y0, y1) >= V_HEIGHT))
    return;
  const std::int64_t dx = std::abs(std::int64_t(x1) - x0), dy = std::abs(std::int64_t(y1) - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;

  const bool x_major = dx >= dy;
  const std::int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
  const std::int64_t major_start = x_major ? x0 : y0, minor_start = x_major ? y0 : x0;
  const int major_step = x_major ? sx : sy, minor_step = x_major ? sy : sx;

  const std::int64_t threshold = 2 * major, increment = 2 * minor;
  const bool forward = major_step > 0;

  // Steps of the walk on the display, when an end point lies off it; false for none.
  const auto clip_walk = [&](std::int64_t &first, std::int64_t &last, std::int64_t &start,
                             std::int64_t &minor_offset, std::int64_t &error) CLIP_INLINE {
    // Steps k = first … last of the walk (0 … major) whose major coordinate is on the display.
    std::int64_t lo, hi;
    visible_offsets(major_start, major_step, x_major ? V_WIDTH : V_HEIGHT, first, last);
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, major);

    // The minor offset floor((2 minor k + major) / (2 major)) grows with k, so the steps whose
    // minor coordinate is on the display form a range too: lo <= offset <= hi, that is
    // ceil((2 major lo - major) / (2 minor)) <= k <= floor((2 major (hi + 1) - major - 1) / (2
    // minor)).
    visible_offsets(minor_start, minor_step, x_major ? V_HEIGHT : V_WIDTH, lo, hi);
    if (minor == 0) {
      if (lo > 0 || hi < 0) return false;
    } else {
      const wide_int low_bound = wide::sub(wide::mul(2 * major, lo), wide::from(major));
      const wide_int high_bound = wide::sub(wide::mul(2 * major, hi + 1), wide::from(major + 1));
      first = std::max(first, wide::clamp64(wide_ceil_div(low_bound, 2 * minor)));
      last = std::min(last, wide::clamp64(wide::floor_div(high_bound, 2 * minor)));
    }
    if (first > last) return false;

    // The walk runs towards growing major coordinates: from step first when the line is drawn
    // that way, else from step last down. Its error state at that step: the minor offset and how
    // far the numerator is past its last minor step. Walked down, a minor step is due when that
    // excess would fall below 0, so the walk carries threshold - 1 - excess instead, which grows
    // by increment and reaches threshold exactly then.
    start = forward ? first : last;
    const wide_int numerator = wide::add(wide::mul(increment, start), wide::from(major));
    minor_offset = wide::clamp64(wide::floor_div(numerator, threshold, &error));
    if (!forward) error = threshold - 1 - error;
    return true;
  };
  // The steps first … last to walk, the walk's start (first, or last when walked down), the
  // minor offset there and its error state.
  std::int64_t first, last, start, minor_offset, error;
  const auto on_display = [](int x, int y) {
    return unsigned(x) < unsigned(V_WIDTH) && unsigned(y) < unsigned(V_HEIGHT);
  };
  if (on_display(x0, y0) && on_display(x1, y1)) {
    // The whole walk, from one end or the other: at step 0 the numerator is major, at step
    // major it is major (2 minor + 1), both major past their last minor step.
    first = 0, last = major, start = forward ? 0 : major, minor_offset = forward ? 0 : minor;
    error = forward ? major : major - 1;
  } else if (!clip_walk(first, last, start, minor_offset, error)) {
    return;
  }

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

#undef CLIP_INLINE
