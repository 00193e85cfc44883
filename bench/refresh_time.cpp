// One refresh of the default scene (refresh_frame: clear the plane, draw the scene, expand it to
// RGBA), timed on the steady clock, and each of its steps: the same program built natively and with
// emscripten (run under node), so that the two builds' figures can be set side by side. Prints
// the median of several rounds, in microseconds each.
#include "refresh.h"
#include "scene.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

std::uint8_t rgba[RGBA_SIZE];
std::uint32_t sum = 0; // keeps the work from being dropped

template <typename Work> double median_us(Work work) {
  constexpr int ROUNDS = 15, TIMES = 200;
  std::vector<double> us;
  for (int round = 0; round < ROUNDS; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < TIMES; ++i) {
      work();
      sum += rgba[i % RGBA_SIZE] + bit_buffer[i % BIT_BUFFER_SIZE];
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    us.push_back(took.count() / TIMES);
  }
  std::sort(us.begin(), us.end());
  return us[ROUNDS / 2];
}

} // namespace

int main() {
  // A first round unmeasured: WebAssembly's code is compiled again, optimised, once it runs hot.
  median_us([] { refresh_frame(rgba); });
  const double refresh = median_us([] { refresh_frame(rgba); });
  const double scene = median_us([] {
    clear_bit_buffer();
    draw_scene();
  });
  const double expansion = median_us([] { expand_to_rgba(rgba); });
  const double portable = median_us([] { expand_to_rgba_portable(rgba); });
  std::printf("refresh_frame %.1f us: scene %.1f us, expand_to_rgba %.1f us "
              "(expand_to_rgba_portable %.1f us) [%u]\n",
              refresh, scene, expansion, portable, unsigned(sum & 1));
  return 0;
}
