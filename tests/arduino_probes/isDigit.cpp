// isDigit: the core's character tests (isAlpha, isSpace, … the same)
#include <Arduino.h>

bool probe(char c) {
  return isDigit(c) || isAlpha(c) || isSpace(c) || isHexadecimalDigit(c);
}
