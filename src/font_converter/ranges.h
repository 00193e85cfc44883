// Code point sets for quorvane-font: "RANGES" on its command line, and the set the bundled
// fonts carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct code_point_range {
  std::uint32_t first, last; // inclusive
};

constexpr std::uint32_t MAX_CODE_POINT = 0x10FFFF;

// ASCII, Latin-1, Latin Extended-A, the euro sign, the ellipsis, the bullet, the four arrows
// and the replacement character: the set of the bundled fonts and the default.
extern const char *const BUNDLED_RANGES;

// Parses a comma-separated list of code points and FIRST-LAST ranges, each number hex with 0x
// or U+ or decimal, or the word "all". Returns false with error naming the fault.
bool parse_ranges(const std::string &text, std::vector<code_point_range> &ranges,
                  std::string &error);

bool in_ranges(const std::vector<code_point_range> &ranges, std::uint32_t c);
