// A frame of the display as files see it: a copy of the bit plane, taken after a refresh, and
// the pictures made from it.
#pragma once

#include "display/bit_buffer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The bit plane's own layout: row-major, ROW_BYTES bytes to a row, most significant bit leftmost,
// 1 = lit, the padding past the last column 0.
using Frame = std::array<std::uint8_t, BIT_BUFFER_SIZE>;

inline bool frame_lit(const Frame &frame, int x, int y) {
  return (frame[std::size_t(y) * ROW_BYTES + unsigned(x) / 8] >> (7 - unsigned(x) % 8)) & 1;
}

// The bit plane as it is now.
Frame frame_from_plane();

// Largest --scale accepted: at 8 a picture of the default 400 × 300 display is 3200 × 2400,
// 30 MB of RGBA.
constexpr int MAX_SCALE = 8;

// rgba (V_WIDTH × V_HEIGHT pixels, 4 bytes each) with every pixel an N × N block.
std::vector<std::uint8_t> scale_rgba(const std::uint8_t *rgba, int scale);

// A frame file's kind, chosen by its name's extension without regard to case (".pbm", ".PBM",
// ".Pbm" …): the one rule for every program and every place that names a frame.
enum frame_kind { frame_unknown, frame_png, frame_pbm };
frame_kind frame_kind_of(const std::string &path);
