// The core's character tests (isDigit, isAlpha, …), over <ctype.h>'s. Included by Arduino.h.
#pragma once

#include <ctype.h>

// c must be EOF or fit an unsigned char, as ctype requires: cast a plain char above 127 first.
// ctype answers yes with some nonzero int, which != 0 turns into true.
inline bool isAlphaNumeric(int c) {
  return isalnum(c) != 0;
}
inline bool isAlpha(int c) {
  return isalpha(c) != 0;
}
inline bool isAscii(int c) {
  return c >= 0 && c < 128;
}
// Narrower than isSpace: a newline or carriage return is no whitespace here.
inline bool isWhitespace(int c) {
  return c == ' ' || c == '\t';
}
inline bool isControl(int c) {
  return iscntrl(c) != 0;
}
inline bool isDigit(int c) {
  return isdigit(c) != 0;
}
inline bool isGraph(int c) {
  return isgraph(c) != 0;
}
inline bool isLowerCase(int c) {
  return islower(c) != 0;
}
inline bool isPrintable(int c) {
  return isprint(c) != 0;
}
inline bool isPunct(int c) {
  return ispunct(c) != 0;
}
inline bool isSpace(int c) {
  return isspace(c) != 0;
}
inline bool isUpperCase(int c) {
  return isupper(c) != 0;
}
inline bool isHexadecimalDigit(int c) {
  return isxdigit(c) != 0;
}
// Drops the bits above the seventh, so 0xC1 becomes 0x41.
inline int toAscii(int c) {
  return c & 0x7f;
}
inline int toLowerCase(int c) {
  return tolower(c);
}
inline int toUpperCase(int c) {
  return toupper(c);
}
