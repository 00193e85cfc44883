/*
 * Turns the text of a range option into a list of inclusive code point ranges and tests membership
 * in such a list. The text is cut at commas, each item is cut at its dash, and both ends go
 * through the same number parser, whose message is then prefixed with the item. Ranges stay in the
 * order given, and overlapping or repeated ones are kept.
 */
#include "font_converter/ranges.h"

const char *const BUNDLED_RANGES =
    "U+0020-U+007E,U+00A0-U+00FF,U+0100-U+017F,U+20AC,U+2026,U+2022,U+2190-U+2193,U+FFFD";

namespace {

// Returns -1 for a character that is no digit in this base: 99 stands for no digit at all, and 'a'
// gives 10, which base 10 refuses.
int digit_value(char c, int base) {
  int value = 99;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// One code point: "0x41", "U+0041", "u+41" or "65", at most U+10FFFF.
bool parse_code_point(const std::string &text, std::uint32_t &c, std::string &error) {
  int base = 10;
  std::size_t start = 0;
  // A prefix counts only with something after it, so a bare "0x" is read as decimal and fails at
  // the x.
  if (text.size() > 2 && (text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0 ||
                          text.compare(0, 2, "U+") == 0 || text.compare(0, 2, "u+") == 0))
    base = 16, start = 2;
  if (start == text.size()) return error = "'" + text + "' is not a number", false;
  std::uint64_t value = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    const int digit = digit_value(text[i], base);
    if (digit < 0) return error = "'" + text + "' is not a number", false;
    value = value * std::uint64_t(base) + std::uint64_t(digit);
    // Checked after each digit, so value stays far below 64-bit overflow however long the text is.
    if (value > MAX_CODE_POINT) return error = "'" + text + "' is beyond U+10FFFF", false;
  }
  c = std::uint32_t(value);
  return true;
}

} // namespace

bool parse_ranges(const std::string &text, std::vector<code_point_range> &ranges,
                  std::string &error) {
  ranges.clear();
  if (text == "all") return ranges.push_back({0, MAX_CODE_POINT}), true;
  if (text.empty()) return error = "no code points given", false;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? comma : comma - start);
    // Also catches a trailing comma: "65," leaves start at the end of the text, where substr gives
    // an empty item.
    if (item.empty()) return error = "'" + text + "' has an empty item between commas", false;
    // The dash between FIRST and LAST; a leading '-' would be a negative number.
    const std::size_t dash = item.find('-', 1);
    code_point_range range{};
    if (!parse_code_point(item.substr(0, dash), range.first, error) ||
        (dash != std::string::npos && !parse_code_point(item.substr(dash + 1), range.last, error)))
      return error = "'" + item + "': " + error, false;
    if (dash == std::string::npos) range.last = range.first;
    if (range.last < range.first) return error = "the range '" + item + "' is empty", false;
    ranges.push_back(range);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

bool in_ranges(const std::vector<code_point_range> &ranges, std::uint32_t c) {
  for (const code_point_range &range : ranges)
    if (c >= range.first && c <= range.last) return true;
  return false;
}
