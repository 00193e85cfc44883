// SFML's messages, less the one that is not about the program: every window SFML makes asks the
// graphics driver to turn vertical sync off, and where the driver has no such switch (Mesa's
// software renderer, Xvfb) SFML says "Setting vertical sync not supported" on its error stream.
// Vertical sync is off there all the same, so that line is dropped; every other line of SFML's
// goes to standard error as before. Header only, for the programs that open windows.
#pragma once

#include <SFML/System/Err.hpp>

#include <cstdio>
#include <streambuf>
#include <string>

namespace sfml_messages {

// Collects SFML's output a line at a time and writes each whole line to standard error unless
// it is the vertical-sync notice. std::streambuf is the standard library's interface for this.
struct line_filter : std::streambuf {
  std::string line;

  int overflow(int c) override {
    if (c == traits_type::eof()) return 0;
    line.push_back(char(c));
    if (c == '\n') flush_line();
    return c;
  }
  int sync() override {
    // A message SFML flushes before its end of line stays collected until the line ends.
    return 0;
  }
  void flush_line() {
    if (line != "Setting vertical sync not supported\n") {
      std::fwrite(line.data(), 1, line.size(), stderr);
      std::fflush(stderr);
    }
    line.clear();
  }
};

} // namespace sfml_messages

// Sends SFML's messages through the filter, for the rest of the program. The filter is never
// destroyed: SFML may still write to its error stream while its own globals go at exit.
inline void drop_sfml_vsync_message() {
  static sfml_messages::line_filter *const filter = new sfml_messages::line_filter;
  sf::err().rdbuf(filter);
}
