/*
 * Measures what each drawing and transfer primitive costs and reports one line per case through
 * tour_output. A table pairs a name with a plain function that takes no arguments. Each function
 * is called in a timed loop whose length doubles until the counter has moved far enough to be read
 * precisely. The same measurement on an empty function comes first, and its result is subtracted
 * from every case. Figures stay in thousandths of an instruction until they are printed, so that
 * rounding happens last.
 */
#include "icount_bench.h"

#include "display/bit_buffer.h"
#include "display/transfer.h"
#include "draw/bitmap.h"
#include "draw/block_glyphs.h"
#include "draw/circle.h"
#include "draw/ellipse.h"
#include "draw/line.h"
#include "draw/rect.h"
#include "draw/text.h"
#include "draw/triangle.h"
#include "scene.h"
#include "tour.h"

#include <climits>
#include <cstdint>

namespace {

// A display-sized image of pseudo-random bytes (xorshift32), made by the compiler into flash.
struct display_image {
  // Wrapped in a struct because a function cannot return a bare array.
  std::uint8_t bytes[BIT_BUFFER_SIZE];
};

// The state must start non-zero: xorshift maps 0 to 0, and every byte would then be 0. The shifts
// rely on unsigned arithmetic dropping the high bits.
constexpr display_image make_image() {
  display_image image{};
  std::uint32_t state = 2463534242u;
  for (std::uint8_t &byte : image.bytes) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    byte = std::uint8_t(state >> 24);
  }
  return image;
}

constexpr display_image image = make_image();

// The largest panel memory of any layout: rows of the plane as it is, or pages of a turned one.
constexpr int PANEL_BYTES_MAX = BIT_BUFFER_SIZE > V_WIDTH *((V_HEIGHT + 7) / 8)
                                    ? BIT_BUFFER_SIZE
                                    : V_WIDTH *((V_HEIGHT + 7) / 8);
// Shared by all transfer cases, each overwriting the last one's bytes. For a 400 × 300 plane the
// page form decides the size: 400 * 38 = 15200 bytes against 50 * 300 = 15000.
std::uint8_t panel[PANEL_BYTES_MAX];

// The format sits in template parameters because bench_case::draw takes no arguments: each
// instantiation is a separate plain function that the table can point to.
template <byte_order Order, int Turns, bool Invert> void transfer() {
  transfer_plane(panel, sizeof panel, {Order, Turns, Invert});
}

// Only lambdas without captures convert to this pointer type, so a case must spell out its
// arguments in its body.
struct bench_case {
  const char *name;
  void (*draw)();
};

// Fixed arguments: the shapes of the host benchmarks, and a few small everyday ones.
const bench_case cases[] = {
    {"clear", [] { clear_bit_buffer(); }},
    {"set_pixel", [] { set_pixel(123, 45, true); }},
    {"scene", [] { draw_scene(); }},
    {"char_vcol", [] { draw_char_vcol(37, 20, 'Q'); }},
    {"string_12", [] { draw_string(37, 20, "Hello World!", 1); }},
    {"string_scaled_3", [] { draw_string_scaled(10, 10, "Hello World!", 3, 1); }},
    {"char_scaled_40", [] { draw_char_scaled(0, 0, '#', 40); }},
    {"block_char", [] { draw_char(37, 20, 'A'); }},
    {"line_across", [] { draw_line(0, 0, 399, 299, true); }},
    {"line_horizontal", [] { draw_line(0, 150, 399, 150, true); }},
    {"line_int_limits", [] { draw_line(INT_MIN, -1610612733, INT_MAX, 1610612733, true); }},
    {"rect_display", [] { draw_rect(0, 0, 400, 300, true); }},
    {"fill_rect_display", [] { fill_rect(0, 0, 400, 300, true); }},
    {"fill_rect_100x50_x37", [] { fill_rect(37, 20, 100, 50, true); }},
    {"fill_rect_8x8", [] { fill_rect(37, 20, 8, 8, true); }},
    {"round_rect_display", [] { draw_round_rect(0, 0, 400, 300, 100, true); }},
    {"fill_round_rect_display", [] { fill_round_rect(0, 0, 400, 300, 100, true); }},
    {"circle_150", [] { draw_circle(200, 150, 150, true); }},
    {"circle_10", [] { draw_circle(50, 50, 10, true); }},
    {"fill_circle_140", [] { fill_circle(200, 150, 140, true); }},
    {"fill_circle_10", [] { fill_circle(50, 50, 10, true); }},
    {"fill_circle_int_max", [] { fill_circle(200, 150, INT_MAX, true); }},
    {"ellipse_180x120", [] { draw_ellipse(200, 150, 180, 120, true); }},
    {"fill_ellipse_150x100", [] { fill_ellipse(200, 150, 150, 100, true); }},
    {"triangle_display", [] { draw_triangle(10, 10, 390, 50, 200, 290, true); }},
    {"fill_triangle_20", [] { fill_triangle(100, 100, 120, 100, 110, 120, true); }},
    {"fill_triangle_small", [] { fill_triangle(37, 37, 57, 45, 42, 55, true); }},
    {"fill_triangle_across", [] { fill_triangle(0, 0, 399, 120, 60, 299, true); }},
    {"fill_triangle_display", [] { fill_triangle(0, 0, 399, 150, 40, 299, true); }},
    {"fill_triangle_int",
     [] { fill_triangle(INT_MIN, INT_MIN, INT_MAX, INT_MIN, 0, INT_MAX, true); }},
    {"bitmap_display_x0", [] { draw_bitmap(0, 0, image.bytes, V_WIDTH, V_HEIGHT, true); }},
    {"bitmap_display_x3", [] { draw_bitmap(3, 0, image.bytes, V_WIDTH, V_HEIGHT, true); }},
    {"xbm_display_x3", [] { draw_xbm(3, 0, image.bytes, V_WIDTH, V_HEIGHT, true); }},
    {"bitmap_16x16_x37", [] { draw_bitmap(37, 20, image.bytes, 16, 16, true); }},
    // The whole plane into a panel's memory, in each layout and turn.
    {"transfer_rows_msb_0", transfer<rows_msb_first, 0, false>},
    {"transfer_rows_msb_0_inv", transfer<rows_msb_first, 0, true>},
    {"transfer_rows_msb_1", transfer<rows_msb_first, 1, false>},
    {"transfer_rows_msb_2", transfer<rows_msb_first, 2, false>},
    {"transfer_rows_msb_3", transfer<rows_msb_first, 3, false>},
    {"transfer_rows_lsb_0", transfer<rows_lsb_first, 0, false>},
    {"transfer_rows_lsb_1", transfer<rows_lsb_first, 1, false>},
    {"transfer_rows_lsb_2", transfer<rows_lsb_first, 2, false>},
    {"transfer_rows_lsb_3", transfer<rows_lsb_first, 3, false>},
    {"transfer_pages_lsb_0", transfer<pages_lsb_top, 0, false>},
    {"transfer_pages_lsb_1", transfer<pages_lsb_top, 1, false>},
    {"transfer_pages_lsb_2", transfer<pages_lsb_top, 2, false>},
    {"transfer_pages_lsb_3", transfer<pages_lsb_top, 3, false>},
    {"transfer_pages_msb_0", transfer<pages_msb_top, 0, false>},
    {"transfer_pages_msb_1", transfer<pages_msb_top, 1, false>},
    {"transfer_pages_msb_2", transfer<pages_msb_top, 2, false>},
    {"transfer_pages_msb_3", transfer<pages_msb_top, 3, false>},
};

// The ticks that calls of draw take together; the count wraps at 2^24.
std::uint32_t time_calls(std::uint32_t (*ticks)(), void (*draw)(), std::uint32_t calls) {
  // The counter runs down, hence start minus end. The mask undoes a wrap: from 0x000010 to
  // 0xFFFFF0 gives 0x20, or 32 ticks. A run of 2^24 ticks or more would lose whole wraps.
  const std::uint32_t start = ticks();
  for (std::uint32_t i = 0; i < calls; ++i) draw();
  return (start - ticks()) & 0xFFFFFF;
}

// Instructions per call, to a thousandth, with the call count doubled until the run takes
// 2^16 ticks: a tick is many instructions, so one call alone would round to a few ticks.
std::uint64_t milli_instructions_per_call(std::uint32_t (*ticks)(), void (*draw)(),
                                          std::uint64_t instructions_per_tick) {
  // A run that falls short took under 2^16 ticks, so its doubling takes about 2^17 at most, well
  // below the wrap, provided that calls cost about the same. A single call must itself stay under
  // 2^24 ticks.
  std::uint32_t calls = 1, elapsed = time_calls(ticks, draw, calls);
  while (elapsed < (1u << 16)) calls *= 2, elapsed = time_calls(ticks, draw, calls);
  // The 64-bit factor widens the product, which needs it: 2^17 ticks * 40 * 1000 is already over
  // 2^32. Adding calls / 2 rounds to nearest.
  return (elapsed * instructions_per_tick * 1000 + calls / 2) / calls;
}

// Returns the new end so that appends can be chained, and writes no terminator: the caller adds
// the '\0'.
char *append_text(char *out, const char *text) {
  while (*text) *out++ = *text++;
  return out;
}

char *append_decimal(char *out, std::uint64_t value) {
  // Room for the 20 digits of the largest 64-bit value. They come out lowest first and are copied
  // backwards; the do loop runs once even for 0, giving "0".
  char digits[24];
  int n = 0;
  do digits[n++] = char('0' + value % 10), value /= 10;
  while (value != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

// Called through the same kind of pointer as the cases, so its figure includes the indirect call
// and return.
void do_nothing() {}

} // namespace

// The counter must already be running, or the doubling loop would never reach its 2^16 ticks. The
// division is whole: 25 MHz gives exactly 40 instructions per tick, while a rate that does not
// divide 10^9 would skew every figure.
void run_icount_bench(std::uint32_t (*ticks)(), std::uint32_t ticks_per_second) {
  // One instruction per virtual nanosecond.
  const std::uint64_t instructions_per_tick = 1000000000u / ticks_per_second;
  // The loop's own cost per call, taken off every figure.
  const std::uint64_t loop = milli_instructions_per_call(ticks, do_nothing, instructions_per_tick);
  char line[96];
  for (const bench_case &c : cases) {
    // Outside the timed part, so each case starts on a dark plane whatever ran before it. Repeated
    // calls within a case draw over their own result.
    clear_bit_buffer();
    const std::uint64_t cost = milli_instructions_per_call(ticks, c.draw, instructions_per_tick);
    // The comparison keeps the unsigned subtraction from wrapping when a case costs no more than
    // the loop; it then prints 0. Otherwise 500 rounds to whole instructions: cost 52700 and loop
    // 9000 give 44200 / 1000 = 44.
    char *out = append_text(line, c.name);
    *out++ = ' ';
    *append_decimal(out, (cost > loop ? cost - loop + 500 : 0) / 1000) = '\0';
    tour_output(line);
  }
  // The count follows the table's size, so adding a case needs no change here.
  char *out = append_text(line, "end ");
  *append_decimal(out, sizeof cases / sizeof cases[0]) = '\0';
  tour_output(line);
}
