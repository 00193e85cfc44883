// The PNG encoder on frames as the runners write them, in absolute time (there is no reference
// to hold it to): the default scene magnified to 800 × 600 inside a grey bezel, 3 colours; and
// the worst case at that size, every pixel one of 3 colours at random. The file's size is shown
// as the counter "bytes".
#include "emulator/run/png.h"
#include "refresh.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int WIDTH = 800, HEIGHT = 600, BEZEL = 20;

void set(std::vector<std::uint8_t> &rgba, int x, int y, std::uint8_t grey) {
  std::uint8_t *p = &rgba[(std::size_t(y) * WIDTH + std::size_t(x)) * 4];
  p[0] = p[1] = p[2] = grey;
  p[3] = 255;
}

std::vector<std::uint8_t> scene_frame() {
  std::vector<std::uint8_t> panel(RGBA_SIZE), frame(std::size_t(WIDTH) * HEIGHT * 4);
  refresh_frame(panel.data());
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      const int px = (x - BEZEL) * V_WIDTH / (WIDTH - 2 * BEZEL);
      const int py = (y - BEZEL) * V_HEIGHT / (HEIGHT - 2 * BEZEL);
      const bool inside = x >= BEZEL && y >= BEZEL && x < WIDTH - BEZEL && y < HEIGHT - BEZEL;
      set(frame, x, y, inside ? panel[(std::size_t(py) * V_WIDTH + std::size_t(px)) * 4] : 128);
    }
  return frame;
}

std::vector<std::uint8_t> noise_frame() {
  std::vector<std::uint8_t> frame(std::size_t(WIDTH) * HEIGHT * 4);
  std::mt19937 random(5);
  const std::uint8_t greys[3] = {0, 128, 255};
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) set(frame, x, y, greys[random() % 3]);
  return frame;
}

void time_encoding(benchmark::State &state, const std::vector<std::uint8_t> &frame) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string png = encode_png(frame.data(), WIDTH, HEIGHT);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = double(bytes);
}

void BM_png_scene_800x600(benchmark::State &state) {
  time_encoding(state, scene_frame());
}
BENCHMARK(BM_png_scene_800x600)->Unit(benchmark::kMillisecond);

void BM_png_noise_800x600(benchmark::State &state) {
  time_encoding(state, noise_frame());
}
BENCHMARK(BM_png_noise_800x600)->Unit(benchmark::kMillisecond);

} // namespace
