// A bus and a clock for our e-paper drivers alone: every command and its data recorded, BUSY
// held for a set time after the commands that start the controller's work, the clock moved only
// by the drivers' own delays. For tests of the bytes a driver sends, without a controller.
#pragma once

#include "app/app.h"
#include "app/bus.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct recorded_command {
  std::uint8_t code;
  std::vector<std::uint8_t> data;
};

struct recording_bus {
  std::vector<recorded_command> commands;
  bool busy_high = true;           // SSD16xx's BUSY; false: UC81xx's BUSY_N, low when busy
  std::uint64_t now_ms = 0;        // the clock
  std::uint64_t busy_until_ms = 0; // BUSY stays busy until then
  std::uint32_t refresh_ms = 0;    // how long a refresh (SSD16xx 20, UC81xx 12) keeps it busy
  int resets = 0;
};

inline recording_bus the_bus;

// A stream's bytes folded into one number (FNV-1a over each command and its data, each command
// marked), to hold a stream to one recorded before.
inline std::uint64_t stream_hash(const std::vector<recorded_command> &commands) {
  std::uint64_t h = 0xcbf29ce484222325u;
  const auto add = [&h](unsigned byte) { h = (h ^ byte) * 0x100000001b3u; };
  for (const recorded_command &c : commands) {
    add(0x100), add(c.code);
    for (const std::uint8_t b : c.data) add(b);
  }
  return h;
}

std::uint32_t board_millis() {
  return std::uint32_t(the_bus.now_ms);
}
void board_delay(std::uint32_t ms) {
  the_bus.now_ms += ms;
}
void bus_command(std::uint8_t code) {
  the_bus.commands.push_back({code, {}});
  if (code == (the_bus.busy_high ? 0x20 : 0x12))
    the_bus.busy_until_ms = the_bus.now_ms + the_bus.refresh_ms;
}
void bus_data(const std::uint8_t *bytes, std::size_t n) {
  if (the_bus.commands.empty()) the_bus.commands.push_back({0xFF, {}}); // data with no command
  the_bus.commands.back().data.insert(the_bus.commands.back().data.end(), bytes, bytes + n);
}
void bus_reset() {
  ++the_bus.resets;
}
bool bus_busy() {
  const bool busy = the_bus.now_ms < the_bus.busy_until_ms;
  return the_bus.busy_high ? busy : !busy;
}
bool bus_i2c_write(std::uint8_t, const std::uint8_t *, std::size_t) {
  return false;
}
