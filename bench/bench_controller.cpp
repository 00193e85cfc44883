// The emulated SSD1683 decoding a whole-RAM write (0x24 and every byte of its RAM, in data-entry
// mode 03 over the whole window), against memcpy of the same bytes in the same run; both RAMs of
// a black/white/red panel (0x24 and 0x26, and the UC8176's 0x10 and 0x13 in red mode) against a
// memcpy of both; and a refresh on the emulated clock (the chip's decoding of its RAMs, the
// glass's refresh and its end, as a headless run pays for it) on a black/white/red panel and on
// a black/white one.
#include "emulator/board/board.h"
#include "emulator/run/panel.h"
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

void BM_memcpy_both_rams(benchmark::State &state) {
  const std::vector<std::uint8_t> bytes = random_bytes();
  std::vector<std::uint8_t> bw(RAM_BYTES), red(RAM_BYTES);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bw.data());
    benchmark::DoNotOptimize(red.data());
    std::memcpy(bw.data(), bytes.data(), RAM_BYTES);
    std::memcpy(red.data(), bytes.data(), RAM_BYTES);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_memcpy_both_rams);

// A run on the emulated clock with the controller and the glass's colours; false when it cannot
// start (the state told).
bool start(benchmark::State &state, const char *chip, panel_colour_set colours) {
  app_options options;
  options.controller = find_controller(chip);
  options.panel_colours = colours;
  options.until_ms = UINT32_MAX; // the run does not end while it is measured
  static const runner_face face = {nullptr, nullptr, nullptr, never_write, never_read, never_finish,
                                   nullptr, nullptr, nullptr, nullptr,     nullptr};
  std::string error;
  if (runtime_start(options, face, &error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

// Both RAMs of a black/white/red panel, whole: the SSD1683's BW and RED (state.range(0) 0), the
// UC8176's DTM1 and DTM2 in red mode (1).
void BM_controller_both_ram_write(benchmark::State &state) {
  const bool uc = state.range(0) == 1;
  if (!start(state, uc ? "uc8176" : "ssd1683", colours_bwr)) return;
  const controller_model &c = *controller_in_use();
  const std::vector<std::uint8_t> bytes = random_bytes();
  const std::size_t n = uc ? std::size_t(ROW_BYTES) * V_HEIGHT : RAM_BYTES;
  for (auto _ : state) {
    c.spi_byte(false, uc ? 0x10 : 0x24);
    c.spi_data(bytes.data(), n);
    c.spi_byte(false, uc ? 0x13 : 0x26);
    c.spi_data(bytes.data(), n);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_controller_both_ram_write)->Arg(0)->Arg(1);

// One full refresh of random RAMs (22 F7, 20) and its end, on a black/white panel
// (state.range(0) 0) or a black/white/red one (1).
void BM_controller_refresh(benchmark::State &state) {
  const panel_colour_set colours = state.range(0) ? colours_bwr : colours_bw;
  if (!start(state, "ssd1683", colours)) return;
  const controller_model &c = *controller_in_use();
  const std::vector<std::uint8_t> bytes = random_bytes();
  for (std::uint8_t ram : {0x24, 0x26}) {
    c.spi_byte(false, ram);
    c.spi_data(bytes.data(), RAM_BYTES);
  }
  for (auto _ : state) {
    c.spi_byte(false, 0x22);
    c.spi_byte(true, 0xF7);
    c.spi_byte(false, 0x20);
    runtime_pass_us(20 * 1000 * 1000); // past its time, whatever the panel's
    benchmark::DoNotOptimize(panel_bits(runtime_now_us()));
  }
  if (controller_fault_count() != 0) state.SkipWithError("the chip reported faults");
}
BENCHMARK(BM_controller_refresh)->Arg(0)->Arg(1);

} // namespace
