// How a frame differs from a golden one: a count, a bounding box and a picture.
#pragma once

#include "snapshot/frame.h"

#include <cstdint>
#include <vector>

struct FrameDifference {
  int pixels = 0; // pixels lit in one frame and dark in the other
  int left = V_WIDTH, top = V_HEIGHT, right = -1, bottom = -1; // their bounds, inclusive
};

FrameDifference compare_frames(const Frame &now, const Frame &golden);

// Colours of the diff picture (RGBA).
constexpr std::uint8_t DIFF_BOTH_LIT[4] = {255, 255, 255, 255};  // white
constexpr std::uint8_t DIFF_ONLY_NOW[4] = {0, 255, 0, 255};      // green: lit only now
constexpr std::uint8_t DIFF_ONLY_GOLDEN[4] = {255, 0, 255, 255}; // magenta: lit only in golden
constexpr std::uint8_t DIFF_BOTH_DARK[4] = {0, 0, 0, 255};       // black

// Both frames in one RGBA picture, V_WIDTH × V_HEIGHT, in the colours above.
std::vector<std::uint8_t> diff_picture(const Frame &now, const Frame &golden);
