// The emulated SSD1683 decoding a whole-RAM write (0x24 and every byte of its RAM, in data-entry
// mode 03 over the whole window), against memcpy of the same bytes in the same run.
#include "emulator/board/board.h"
#include "emulator/run/runtime.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

// The runtime's core is linked for the controller; no app runs.
void app_setup() {}
void app_loop() {}

namespace {

constexpr std::size_t RAM_BYTES = 50 * 300; // the SSD1683's BW RAM

std::vector<std::uint8_t> random_bytes() {
  std::mt19937 random(42);
  std::vector<std::uint8_t> bytes(RAM_BYTES);
  for (std::uint8_t &b : bytes) b = std::uint8_t(random());
  return bytes;
}

void BM_memcpy_ram(benchmark::State &state) {
  const std::vector<std::uint8_t> bytes = random_bytes();
  std::vector<std::uint8_t> ram(RAM_BYTES);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ram.data());
    std::memcpy(ram.data(), bytes.data(), RAM_BYTES);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_memcpy_ram);

bool never_read(const std::string &, std::size_t, std::string *, std::uint64_t *, std::string *) {
  return false;
}
bool never_write(const std::string &, const std::string &, std::string *) {
  return false;
}
void never_finish(int) {}

void BM_controller_bw_ram_write(benchmark::State &state) {
  app_options options;
  options.controller = find_controller("ssd1683");
  static const runner_face face = {nullptr, nullptr, nullptr, never_write, never_read, never_finish,
                                   nullptr, nullptr, nullptr, nullptr,     nullptr};
  std::string error;
  if (!runtime_start(options, face, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const controller_model &c = *options.controller;
  const std::vector<std::uint8_t> bytes = random_bytes();
  for (auto _ : state) {
    // The counters wrap back to X 0, Y 0 at the whole window's end: each write is the whole RAM.
    c.spi_byte(false, 0x24);
    c.spi_data(bytes.data(), RAM_BYTES);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_controller_bw_ram_write);

} // namespace
