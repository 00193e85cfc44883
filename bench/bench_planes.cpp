// A two-plane build's fills (QUORVANE_PLANES=2, docs/colour.md): fill_rect of the whole display
// in an ink writes both planes, against one memset of a plane, the same run; and a few shapes in
// red against the same in black. The table of ratios after the run: min / median / max of the
// repetitions over the reference's median.
#include "display/bit_buffer.h"
#include "draw/circle.h"
#include "draw/line.h"
#include "draw/rect.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Stops any other configuration from compiling, so that a one-plane build's figures are never
// taken for these.
static_assert(QUORVANE_PLANES == 2, "built with two planes");

namespace {

void BM_memset_plane(benchmark::State &state) {
  for (auto _ : state) {
    std::memset(bit_buffer, int(state.iterations() & 1) * 0xFF, sizeof bit_buffer);
    // Makes the compiler treat the plane as read at this point; without it, stores that the next
    // pass overwrites could be dropped.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_memset_plane);

template <ink I> void BM_fill_rect_display_two_planes(benchmark::State &state) {
  // The ink is chosen before the loop, outside the timing.
  set_ink(I);
  for (auto _ : state) {
    fill_rect(0, 0, V_WIDTH, V_HEIGHT, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
  // The ink outlasts this function, so it goes back to black rather than leak into whatever draws
  // next.
  set_ink(ink_black);
}
BENCHMARK_TEMPLATE(BM_fill_rect_display_two_planes, ink_black);
BENCHMARK_TEMPLATE(BM_fill_rect_display_two_planes, ink_red);
BENCHMARK_TEMPLATE(BM_fill_rect_display_two_planes, ink_dark_grey);

template <ink I> void BM_fill_circle_140_two_planes(benchmark::State &state) {
  set_ink(I);
  for (auto _ : state) {
    fill_circle(V_WIDTH / 2, V_HEIGHT / 2, 140, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
  set_ink(ink_black);
}
BENCHMARK_TEMPLATE(BM_fill_circle_140_two_planes, ink_black);
BENCHMARK_TEMPLATE(BM_fill_circle_140_two_planes, ink_red);

template <ink I> void BM_line_diagonal_two_planes(benchmark::State &state) {
  set_ink(I);
  for (auto _ : state) {
    draw_line(0, 0, V_WIDTH - 1, V_HEIGHT - 1, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
  set_ink(ink_black);
}
BENCHMARK_TEMPLATE(BM_line_diagonal_two_planes, ink_black);
BENCHMARK_TEMPLATE(BM_line_diagonal_two_planes, ink_red);

// Each run's time a call, by name.
struct TimeCollector : benchmark::BenchmarkReporter {
  // Does the printing; the collector only forwards to it, and main() deletes it.
  benchmark::BenchmarkReporter *display;
  // One sample a repetition, in seconds per iteration. An entry is made only by adding a sample,
  // so no list here is empty.
  std::map<std::string, std::vector<double>> seconds;
  explicit TimeCollector(benchmark::BenchmarkReporter *d) : display(d) {}
  bool ReportContext(const Context &context) override { return display->ReportContext(context); }
  void ReportRuns(const std::vector<Run> &runs) override {
    // Aggregate runs (mean, median, deviation) are left out, as they would count as further
    // samples; a run of no iterations would divide by zero.
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        seconds[run.benchmark_name()].push_back(run.real_accumulated_time / double(run.iterations));
    display->ReportRuns(runs);
  }
  void Finalize() override { display->Finalize(); }
};

// Sorts its own copy, so the caller's samples keep their order. v must not be empty. An even count
// takes the mean of the middle two: 3, 1, 10, 2 gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::BenchmarkReporter *display = benchmark::CreateDefaultDisplayReporter();
  TimeCollector collector(display);
  benchmark::RunSpecifiedBenchmarks(&collector);
  // Names must match the registered ones exactly, template argument included, or the row is
  // silently skipped. The goal is only printed, never checked.
  const struct {
    const char *name, *reference, *goal;
  } ratios[] = {
      {"BM_fill_rect_display_two_planes<ink_black>", "BM_memset_plane", "<= 2.2"},
      {"BM_fill_rect_display_two_planes<ink_red>", "BM_memset_plane", "<= 2.2"},
      {"BM_fill_rect_display_two_planes<ink_dark_grey>", "BM_memset_plane", "<= 2.2"},
      {"BM_fill_circle_140_two_planes<ink_red>", "BM_fill_circle_140_two_planes<ink_black>", ""},
      {"BM_line_diagonal_two_planes<ink_red>", "BM_line_diagonal_two_planes<ink_black>", ""},
  };
  std::printf("\n%-48s %-42s %6s %6s %6s  %s\n", "ratio of", "to", "min", "median", "max", "goal");
  for (const auto &r : ratios) {
    const auto a = collector.seconds.find(r.name), b = collector.seconds.find(r.reference);
    // A benchmark left out by a command-line filter has no samples, so its ratio is passed over.
    if (a == collector.seconds.end() || b == collector.seconds.end()) continue;
    const double ref = median(b->second);
    const auto [lo, hi] = std::minmax_element(a->second.begin(), a->second.end());
    // All three figures share one divisor: samples of 2.0, 2.1 and 2.4 us against a reference
    // median of 1.0 us print 2.00, 2.10 and 2.40.
    std::printf("%-48s %-42s %6.2f %6.2f %6.2f  %s\n", r.name, r.reference, *lo / ref,
                median(a->second) / ref, *hi / ref, r.goal);
  }
  delete display;
}
