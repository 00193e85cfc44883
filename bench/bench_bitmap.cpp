// 1-bit images: a random 400 × 300 image over the whole display in both bit orders, and the
// same image entirely off the display, which reads nothing and returns at once.
#include "display/bit_buffer.h"
#include "draw/bitmap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Half of the bits set, at random.
std::vector<std::uint8_t> random_display_image() {
  std::vector<std::uint8_t> image(BIT_BUFFER_SIZE);
  std::mt19937 random(7);
  for (std::uint8_t &byte : image) byte = std::uint8_t(random());
  return image;
}

void time_image(benchmark::State &state,
                void (*draw)(int, int, const std::uint8_t *, int, int, bool), int x, int y) {
  const std::vector<std::uint8_t> image = random_display_image();
  for (auto _ : state) {
    draw(x, y, image.data(), V_WIDTH, V_HEIGHT, state.iterations() & 1);
    benchmark::ClobberMemory();
  }
}

void BM_bitmap_display(benchmark::State &state) {
  time_image(state, draw_bitmap, 0, 0);
}
BENCHMARK(BM_bitmap_display);

void BM_xbm_display(benchmark::State &state) {
  time_image(state, draw_xbm, 0, 0);
}
BENCHMARK(BM_xbm_display);

// At x = 3 every source byte lands across two plane bytes.
void BM_bitmap_display_x3(benchmark::State &state) {
  time_image(state, draw_bitmap, 3, 0);
}
BENCHMARK(BM_bitmap_display_x3);

void BM_xbm_display_x3(benchmark::State &state) {
  time_image(state, draw_xbm, 3, 0);
}
BENCHMARK(BM_xbm_display_x3);

// The reference for the images: a copy of a display-sized image into the plane.
void BM_memcpy_plane(benchmark::State &state) {
  const std::vector<std::uint8_t> image = random_display_image();
  for (auto _ : state) {
    std::memcpy(bit_buffer, image.data(), sizeof bit_buffer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_memcpy_plane);

void BM_bitmap_off(benchmark::State &state) {
  time_image(state, draw_bitmap, -V_WIDTH, 20);
}
BENCHMARK(BM_bitmap_off);

void BM_xbm_off(benchmark::State &state) {
  time_image(state, draw_xbm, 20, V_HEIGHT);
}
BENCHMARK(BM_xbm_off);

} // namespace
