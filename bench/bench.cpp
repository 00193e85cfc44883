// Benchmarks of the refresh and the drawing primitives. Every figure that has a reference is
// printed after the run as a ratio to it, since both come from the same run on the same
// (noisy, shared) machine: the expansion and the refresh against memset of the 480000-byte
// image, a huge-scale glyph against one fill of the display, long lines against short ones.
#include "display/bit_buffer.h"
#include "draw/circle.h"
#include "draw/ellipse.h"
#include "draw/line.h"
#include "draw/rect.h"
#include "draw/text.h"
#include "draw/triangle.h"
#include "refresh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> rgba_image(RGBA_SIZE);

void random_plane() {
  std::mt19937 random(42);
  for (std::uint8_t &byte : bit_buffer) byte = std::uint8_t(random());
}

void BM_memset_image(benchmark::State &state) {
  for (auto _ : state) {
    std::memset(rgba_image.data(), int(state.iterations() & 1), RGBA_SIZE);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_memset_image);

// The expansion as literally as it can be written: index, divide and shift per pixel.
void BM_expand_per_pixel_reference(benchmark::State &state) {
  random_plane();
  for (auto _ : state) {
    std::uint8_t *rgba = rgba_image.data();
    for (int n = 0; n < V_WIDTH * V_HEIGHT; ++n) {
      const std::uint8_t v = (bit_buffer[n / 8] >> (7 - n % 8)) & 1 ? 255 : 0;
      rgba[4 * n] = rgba[4 * n + 1] = rgba[4 * n + 2] = v;
      rgba[4 * n + 3] = 255;
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_expand_per_pixel_reference);

void time_expansion(benchmark::State &state, void (*expand)(std::uint8_t *)) {
  random_plane();
  for (auto _ : state) {
    expand(rgba_image.data());
    benchmark::ClobberMemory();
  }
}

void BM_expand(benchmark::State &state) {
  time_expansion(state, expand_to_rgba);
}
BENCHMARK(BM_expand);

// The table path that CPUs without AVX2 take.
void BM_expand_portable(benchmark::State &state) {
  time_expansion(state, expand_to_rgba_portable);
}
BENCHMARK(BM_expand_portable);

void BM_refresh(benchmark::State &state) {
  for (auto _ : state) {
    refresh_frame(rgba_image.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_refresh);

// 37 rows of 66 glyph cells: the whole display in 6 × 8 text.
void BM_text_full_display(benchmark::State &state) {
  std::string row;
  for (int i = 0; i < V_WIDTH / 6; ++i) row += char(0x21 + i % 94);
  clear_bit_buffer();
  for (auto _ : state) {
    for (int y = 0; y + 8 <= V_HEIGHT; y += 8) draw_string(0, y, row, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_text_full_display);

void BM_text_scene_scale_3(benchmark::State &state) {
  clear_bit_buffer();
  for (auto _ : state) {
    draw_string_scaled(10, 10, "Hello World!", 3, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_text_scene_scale_3);

// At scale 10^6 the first block of 'H' covers the display: the cost must be that of one fill.
void BM_char_scale_million(benchmark::State &state) {
  for (auto _ : state) {
    draw_char_scaled(0, 0, 'H', 1000000);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_char_scale_million);

void BM_fill_display_with_set_pixel(benchmark::State &state) {
  for (auto _ : state) {
    for (int y = 0; y < V_HEIGHT; ++y)
      for (int x = 0; x < V_WIDTH; ++x) set_pixel(x, y, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_display_with_set_pixel);

// Slope 3/4 through (0, 0) and (400, 300); the extended line is the same line with its end
// points pushed out to x = ±(2^31 - 4).
void BM_line_across_display(benchmark::State &state) {
  for (auto _ : state) {
    draw_line(0, 0, 400, 300, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_line_across_display);

// A horizontal line across the display, against fill_rect of the same 400 pixels.
void BM_line_horizontal(benchmark::State &state) {
  for (auto _ : state) {
    draw_line(0, 150, 399, 150, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_line_horizontal);

void BM_fill_rect_row(benchmark::State &state) {
  for (auto _ : state) {
    fill_rect(0, 150, 400, 1, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_fill_rect_row);

void BM_line_extended_to_int_limits(benchmark::State &state) {
  for (auto _ : state) {
    draw_line(-2147483644, -1610612733, 2147483644, 1610612733, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_line_extended_to_int_limits);

void BM_line_missing_display(benchmark::State &state) {
  for (auto _ : state) {
    draw_line(INT_MIN, 400, INT_MAX, 3000, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_line_missing_display);

// Passes every report on to the display reporter that the command line asks for (console, JSON
// or CSV), and keeps each benchmark's time per iteration (one entry per repetition) for the table
// of ratios. On the console, with repetitions, only each benchmark's median is shown.
struct TimeCollector : benchmark::BenchmarkReporter {
  benchmark::BenchmarkReporter *display;
  bool console;
  std::map<std::string, std::vector<double>> seconds;

  TimeCollector(benchmark::BenchmarkReporter *display, bool console)
      : display(display), console(console) {}
  bool ReportContext(const Context &context) override { return display->ReportContext(context); }
  void ReportRuns(const std::vector<Run> &runs) override {
    std::vector<Run> shown;
    for (const Run &run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        seconds[run.run_name.function_name +
                (run.run_name.args.empty() ? "" : "/" + run.run_name.args)]
            .push_back(run.real_accumulated_time / double(run.iterations));
      if (!console || (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median"
                                                         : run.repetitions <= 1))
        shown.push_back(run);
    }
    if (!shown.empty()) display->ReportRuns(shown);
  }
  void Finalize() override { display->Finalize(); }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char **argv) {
  // The ratio table goes to standard output beside the console table, and to standard error
  // when standard output carries JSON or CSV.
  bool console = true;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0)
      console = std::strcmp(argv[i] + 19, "console") == 0;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::unique_ptr<benchmark::BenchmarkReporter> display(benchmark::CreateDefaultDisplayReporter());
  TimeCollector collector(display.get(), console);
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::FILE *out = console ? stdout : stderr;

  // Each repetition's time over the median of the reference's: min / median / max.
  const struct {
    const char *name, *reference, *goal;
  } ratios[] = {
      {"BM_expand", "BM_memset_image", "<= 1.5"},
      {"BM_expand_portable", "BM_memset_image", ""},
      {"BM_expand_per_pixel_reference", "BM_memset_image", ""},
      {"BM_refresh", "BM_memset_image", "<= 1.6"},
      {"BM_char_scale_million", "BM_fill_display_with_set_pixel", "~ 1"},
      {"BM_char_scale_million", "BM_fill_rect_display", ""},
      {"BM_line_extended_to_int_limits", "BM_line_across_display", "<= 2"},
      {"BM_line_missing_display", "BM_line_across_display", "constant"},
      {"BM_circle_huge_arc", "BM_circle_150", "<= 2"},
      {"BM_fill_circle_covering", "BM_fill_rect_display", "<= 2"},
      {"BM_fill_triangle_covering", "BM_fill_rect_display", "<= 2"},
      {"BM_fill_rect_display", "BM_memset_plane", "<= 2"},
      {"BM_fill_rect_100x50", "BM_fill_rect_100x50_set_pixel", "<= 0.1"},
      {"BM_fill_circle_140", "BM_fill_rect_circle_140_box", "<= 2"},
      {"BM_fill_triangle_20", "BM_fill_rect_triangle_20_box", "<= 3"},
      {"BM_fill_triangle_on_display", "BM_fill_rect_display", "<= 1.5"},
      {"BM_fill_triangle_small", "BM_fill_rect_triangle_small_box", "<= 2.5"},
      {"BM_fill_triangle_across", "BM_fill_rect_display", "<= 8"},
      {"BM_spans_of_circle_140", "BM_fill_rect_circle_140_box", ""},
      {"BM_spans_of_triangle_small", "BM_fill_rect_triangle_small_box", ""},
      {"BM_spans_of_triangle_across", "BM_fill_rect_display", ""},
      {"BM_ellipse_180x120", "BM_circle_150", "<= 1.2"},
      {"BM_line_horizontal", "BM_fill_rect_row", "<= 1.2"},
      {"BM_line_vertical", "BM_fill_rect_column", "<= 1.2"},
      {"BM_fill_rect_column", "BM_column_loop", "<= 1.3"},
      {"BM_rect_200x100", "BM_rect_200x100_sides", "<= 1.2"},
      {"BM_bitmap_display", "BM_memcpy_plane", "<= 4"},
      {"BM_bitmap_display_x3", "BM_memcpy_plane", "<= 10"},
      {"BM_xbm_display_x3", "BM_memcpy_plane", "<= 12"},
      {"BM_controller_bw_ram_write", "BM_memcpy_ram", "<= 10"},
      {"BM_transfer_rows_msb_0", "BM_memcpy_plane", "<= 1.5"},
      {"BM_transfer_rows_msb_0_inverted", "BM_memcpy_plane", "<= 2"},
      {"BM_transfer_rows_lsb_0", "BM_memcpy_plane", "<= 3"},
      {"BM_transfer_rows_msb_2", "BM_memcpy_plane", "<= 4"},
      {"BM_transfer_rows_lsb_2", "BM_memcpy_plane", "<= 4"},
      {"BM_transfer_rows_msb_1", "BM_memcpy_plane", "<= 12"},
      {"BM_transfer_rows_msb_3", "BM_memcpy_plane", "<= 12"},
      {"BM_transfer_rows_lsb_1", "BM_memcpy_plane", "<= 12"},
      {"BM_transfer_pages_lsb_0", "BM_memcpy_plane", "<= 12"},
      {"BM_transfer_pages_lsb_0_inverted", "BM_memcpy_plane", "<= 12"},
      {"BM_transfer_pages_lsb_1", "BM_memcpy_plane", "<= 12"},
      {"BM_transfer_pages_lsb_2", "BM_memcpy_plane", "<= 12"},
      {"BM_transfer_pages_lsb_3", "BM_memcpy_plane", "<= 12"},
      {"BM_transfer_pages_msb_0", "BM_memcpy_plane", "<= 12"},
      {"BM_transfer_pages_msb_3", "BM_memcpy_plane", "<= 12"},
      {"BM_transfer_region_rows_msb_0", "BM_transfer_rows_msb_0_inverted", ""},
      {"BM_transfer_region_pages_lsb_0", "BM_transfer_pages_lsb_0", ""},
      {"BM_font_text_display", "BM_font_bitmaps_display", "<= 1.3"},
      {"BM_font_line_above_32x64", "BM_font_line_above_8x16", "~ 1"},
      {"BM_font_line_int_limits_32x64", "BM_font_line_above_8x16", "~ 1"},
      {"BM_ellipse_huge_rim", "BM_ellipse_150x100", "<= 2"},
      {"BM_ellipse_huge_rim_top", "BM_ellipse_150x100", "<= 2"},
      {"BM_fill_ellipse_covering", "BM_fill_rect_display", "<= 2"},
      {"BM_fill_ring_covering", "BM_fill_rect_display", "<= 2"},
      {"BM_fill_polygon_covering", "BM_fill_rect_display", "<= 2"},
      {"BM_thick_line_int_limits", "BM_fill_rect_display", "<= 2"},
      {"BM_thick_line_level_covering", "BM_fill_rect_display", "<= 2"},
      {"BM_region_one_pixel", "BM_memcmp_planes", "<= 2"},
      {"BM_region_text_line", "BM_memcmp_planes", "<= 2"},
      {"BM_region_whole_plane", "BM_memcmp_planes", "<= 2"},
  };
  std::fprintf(out, "\n%-32s %-32s %8s %8s %8s  %s\n", "ratio of", "to", "min", "median", "max",
               "goal");
  for (const auto &r : ratios) {
    const auto a = collector.seconds.find(r.name), b = collector.seconds.find(r.reference);
    if (a == collector.seconds.end() || b == collector.seconds.end()) continue;
    const double ref = median(b->second);
    const auto [lo, hi] = std::minmax_element(a->second.begin(), a->second.end());
    std::fprintf(out, "%-32s %-32s %8.2f %8.2f %8.2f  %s\n", r.name, r.reference, *lo / ref,
                 median(a->second) / ref, *hi / ref, r.goal);
  }
  // Outlines per pixel: each repetition's time over the column loop's median time a pixel (it
  // writes 300) times the outline's pixels, counted on a dark plane.
  const struct {
    const char *name;
    void (*draw)();
    const char *goal;
  } per_pixel[] = {
      {"BM_line_diagonal", [] { draw_line(0, 0, 399, 299, true); }, "<= 2"},
      {"BM_line_error_term_alone", [] { draw_line(0, 0, 399, 299, true); }, ""},
      {"BM_line_pixels_from_table", [] { draw_line(0, 0, 399, 299, true); }, ""},
      {"BM_line_diagonal_backwards", [] { draw_line(399, 299, 0, 0, true); }, ""},
      {"BM_line_43", [] { draw_line(0, 0, 299, 279, true); }, ""},
      {"BM_line_steep", [] { draw_line(0, 0, 150, 299, true); }, ""},
      {"BM_triangle_across", [] { draw_triangle(0, 0, 399, 120, 60, 299, true); }, ""},
      {"BM_circle_150", [] { draw_circle(200, 150, 150, true); }, "<= 3"},
      {"BM_circle_149", [] { draw_circle(200, 150, 149, true); }, ""},
      {"BM_circle_10", [] { draw_circle(50, 50, 10, true); }, ""},
      {"BM_ellipse_180x120", [] { draw_ellipse(200, 150, 180, 120, true); }, ""},
      {"BM_round_rect_display", [] { draw_round_rect(0, 0, 400, 300, 100, true); }, ""},
  };
  const auto column = collector.seconds.find("BM_column_loop");
  if (column != collector.seconds.end()) {
    std::fprintf(out, "\n%-32s %8s %8s %8s %8s  %s\n", "per pixel against BM_column_loop", "pixels",
                 "min", "median", "max", "goal");
    for (const auto &r : per_pixel) {
      const auto a = collector.seconds.find(r.name);
      if (a == collector.seconds.end()) continue;
      clear_bit_buffer();
      r.draw();
      int pixels = 0;
      for (int y = 0; y < V_HEIGHT; ++y)
        for (int x = 0; x < V_WIDTH; ++x) pixels += get_pixel(x, y);
      const double ref = median(column->second) / 300 * pixels;
      const auto [lo, hi] = std::minmax_element(a->second.begin(), a->second.end());
      std::fprintf(out, "%-32s %8d %8.2f %8.2f %8.2f  %s\n", r.name, pixels, *lo / ref,
                   median(a->second) / ref, *hi / ref, r.goal);
    }
  }
  // Shapes that miss the display cost a constant: their medians in nanoseconds.
  std::fprintf(out, "\n%-32s %8s  %s\n", "missing the display", "ns", "goal");
  for (const auto &[name, times] : collector.seconds)
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "_off") == 0)
      std::fprintf(out, "%-32s %8.1f  tens of ns\n", name.c_str(), median(times) * 1e9);
  // Lines of 1000 glyphs wholly off the display: what each glyph costs.
  std::fprintf(out, "\n%-32s %8s  %s\n", "text wholly off the display", "ns/glyph", "goal");
  for (const auto &[name, times] : collector.seconds)
    if (name.compare(0, 13, "BM_font_line_") == 0)
      std::fprintf(out, "%-32s %8.2f  constant\n", name.c_str(), median(times) * 1e9 / 1000);
  // Texts of 100 lines wholly off the display, lines of 10, 100 and 1000 glyphs: what each line
  // costs (no line is decoded: it should hardly grow with the length).
  std::fprintf(out, "\n%-32s %8s  %s\n", "lines wholly off the display", "ns/line", "goal");
  for (const auto &[name, times] : collector.seconds)
    if (name.compare(0, 14, "BM_font_lines_") == 0)
      std::fprintf(out, "%-32s %8.2f  constant per line\n", name.c_str(),
                   median(times) * 1e9 / 100);
  benchmark::Shutdown();
  return 0;
}
