// The closing line without its energy part ("; energy 1.234 mAh (panel …) at 3.3 V" and what
// follows it), for the tests of what comes before it.
#pragma once

#include <string>

inline std::string without_energy(const std::string &out) {
  std::string text = out;
  for (std::size_t at; (at = text.find("; energy ")) != std::string::npos;) {
    const std::size_t end = text.find('\n', at);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at);
  }
  return text;
}
