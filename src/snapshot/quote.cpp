/*
 * Escapes input byte by byte, up to QUOTE_LIMIT bytes, for use in messages.
 */
#include "snapshot/quote.h"

std::string printable(const std::string &text) {
  static const char HEX[] = "0123456789abcdef";
  const std::size_t n = text.size() < QUOTE_LIMIT ? text.size() : QUOTE_LIMIT;
  std::string out;
  out.reserve(n + 8);
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so that 0xe9 gives the indexes 14 and 9 and prints as \xe9; a negative char would
    // index outside HEX.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c >= 0x20 && c < 0x7f)
      out += char(c);
    else
      out += {'\\', 'x', HEX[c >> 4], HEX[c & 15]};
  }
  if (text.size() > n) out += "\xe2\x80\xa6"; // …
  return out;
}
