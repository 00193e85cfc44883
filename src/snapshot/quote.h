// Input as a message quotes it: whatever a script, a file name or an option holds, the message
// shows it whole and readable, one line that no byte can cut short or turn into a terminal
// command.
#pragma once

#include <cstddef>
#include <string>

// The most bytes of input a message quotes; a longer text is quoted to its first QUOTE_LIMIT
// and "…".
constexpr std::size_t QUOTE_LIMIT = 200;

// text with printable ASCII as it is, a backslash doubled, tab, newline and carriage return as
// \t, \n and \r, and every other byte as \xNN (\x00, \x1b, \xff …); at most QUOTE_LIMIT bytes of
// it, then "…". The quote marks around it are the message's.
std::string printable(const std::string &text);
