// For the chips-only tests: a sink that keeps what a chip reported, and a glass's region as a
// picture.
#pragma once

#include "display/bit_buffer.h"
#include "emulator/chips/chip.h"
#include "emulator/glass/glass.h"

#include <cstdint>
#include <string>
#include <vector>

// What a chip reported: its faults and its trace lines.
struct reports {
  std::vector<std::string> faults, trace;
};
inline void on_fault(void *context, std::uint64_t, const std::string &text) {
  static_cast<reports *>(context)->faults.push_back(text);
}
inline void on_trace(void *context, std::uint64_t, const std::string &text) {
  static_cast<reports *>(context)->trace.push_back(text);
}
inline void on_open(void *context, std::uint64_t, const std::string &text) {
  static_cast<reports *>(context)->trace.push_back(text);
}
inline void on_amend(void *context, const std::string &text) {
  static_cast<reports *>(context)->trace.back() = text;
}
inline chip_sink sink_for(reports *r) {
  chip_sink sink;
  sink.context = r;
  sink.fault = on_fault, sink.trace = on_trace;
  sink.trace_open = on_open, sink.trace_amend = on_amend;
  return sink;
}

// A glass's region as a picture: '#' lit, '.' dark.
inline std::string glass_picture(glass *g, std::uint64_t now, int x, int y, int w, int h) {
  const std::uint8_t *bits = glass_bits(g, now);
  std::string s = "\n";
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column)
      s += (bits[std::size_t(row) * ROW_BYTES + column / 8] >> (7 - column % 8)) & 1 ? '#' : '.';
    s += '\n';
  }
  return s;
}
