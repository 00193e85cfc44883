// Runs of a test app with an emulated controller: the test's body talks to it over app/bus.h
// from the app's setup, and the run ends when the body is done.
#pragma once

#include "app/bus.h"
#include "emulator/board/board.h"
#include "emulator/run/panel.h"
#include "test_app_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// The options of a run with the controller at turns, refreshes of full, fast and partial ms.
inline app_options controller_options(const char *name, int turns, std::uint32_t full = 40,
                                      std::uint32_t fast = 20, std::uint32_t partial = 5) {
  app_options o;
  o.controller = find_controller(name);
  o.panel_turns = turns;
  o.timing_ms[0] = full, o.timing_ms[1] = fast, o.timing_ms[2] = partial;
  o.until_ms = 3600000;
  return o;
}

// Whether the build's display, turned, fits the controller's RAM.
inline bool glass_fits(const char *name, int turns) {
  std::string error;
  const app_options o = controller_options(name, turns);
  return o.controller->check(board_setup_of(o), &error);
}

// The body runs as the app's setup; then the run ends (at its --until).
// A failure inside the body is printed while the run's output is captured: it is shown after.
inline run_result run_bus(const app_options &options, std::function<void()> body) {
  const bool failed_before = testing::Test::HasFailure();
  run_result r = run_app(
      options, nullptr,
      [body] {
        body();
        for (;;) board_delay(3600000);
      },
      [] {});
  if (!failed_before && testing::Test::HasFailure())
    std::printf("the run's output:\n%s%s", r.out.c_str(), r.err.c_str());
  return r;
}

// A command and its data.
inline void send(std::uint8_t code, std::initializer_list<std::uint8_t> data = {}) {
  bus_command(code);
  const std::vector<std::uint8_t> bytes(data);
  if (!bytes.empty()) bus_data(bytes.data(), bytes.size());
}
inline void send_fill(std::uint8_t code, std::uint8_t value, std::size_t n) {
  bus_command(code);
  const std::vector<std::uint8_t> bytes(n, value);
  bus_data(bytes.data(), n);
}

// Waits while BUSY is at busy_level, 1 µs at a time; returns the µs waited.
inline std::uint64_t wait_while(bool busy_level) {
  const std::uint64_t t = runtime_now_us();
  while (bus_busy() == busy_level) {
  }
  return runtime_now_us() - t;
}

// The glass, as the panel shows it now (the plane's layout).
inline std::vector<std::uint8_t> glass_now() {
  const std::uint8_t *bits = panel_bits(runtime_now_us());
  return std::vector<std::uint8_t>(bits, bits + BIT_BUFFER_SIZE);
}
inline int glass_lit() {
  int n = 0;
  for (std::uint8_t b : glass_now())
    for (int k = 0; k < 8; ++k) n += (b >> k) & 1;
  return n;
}
inline bool glass_lit_at(int x, int y) {
  return (panel_bits(runtime_now_us())[std::size_t(y) * ROW_BYTES + x / 8] >> (7 - x % 8)) & 1;
}
// The pixels where the glass and the plane differ.
inline int glass_differs_from_plane() {
  const std::vector<std::uint8_t> g = glass_now();
  int n = 0;
  for (int k = 0; k < BIT_BUFFER_SIZE; ++k)
    for (int b = 0; b < 8; ++b) n += ((g[k] ^ bit_buffer[k]) >> b) & 1;
  return n;
}
