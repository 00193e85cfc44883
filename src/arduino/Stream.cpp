#include <climits>
#include <cstring>

#include "quorvane_board.h"

#include "Arduino.h"
#include "Stream.h"

int Stream::timedRead() {
  const unsigned long start = millis();
  do {
    const int c = read();
    if (c >= 0) return c;
    arduino_wait_us(1000);
  } while (millis() - start < timeout_ms);
  return -1;
}

int Stream::timedPeek() {
  const unsigned long start = millis();
  do {
    const int c = peek();
    if (c >= 0) return c;
    arduino_wait_us(1000);
  } while (millis() - start < timeout_ms);
  return -1;
}

int Stream::peekNextDigit(LookaheadMode lookahead, bool detect_decimal) {
  for (;;) {
    const int c = timedPeek();
    if (c < 0 || c == '-' || (c >= '0' && c <= '9') || (detect_decimal && c == '.')) return c;
    switch (lookahead) {
    case SKIP_NONE:
      return -1;
    case SKIP_WHITESPACE:
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return -1;
      break;
    case SKIP_ALL:
      break;
    }
    read();
  }
}

bool Stream::findUntil(const char *target, size_t length, const char *terminator,
                       size_t term_length) {
  if (length == 0) return true;
  size_t matched = 0, term_matched = 0;
  for (int c; (c = timedRead()) >= 0;) {
    // A byte that breaks a partial match may begin a new one.
    while (matched > 0 && c != (unsigned char)target[matched]) {
      size_t shorter = matched - 1;
      while (shorter > 0 && std::memcmp(target, target + matched - shorter, shorter) != 0)
        --shorter;
      matched = shorter;
    }
    if (c == (unsigned char)target[matched] && ++matched == length) return true;
    if (term_length) {
      term_matched = c == (unsigned char)terminator[term_matched] ? term_matched + 1
                     : c == (unsigned char)terminator[0]          ? 1
                                                                  : 0;
      if (term_matched == term_length) return false;
    }
  }
  return false;
}

long Stream::parseInt(LookaheadMode lookahead, char ignore) {
  int c = peekNextDigit(lookahead, false);
  if (c < 0) return 0;
  bool negative = false;
  // In unsigned arithmetic: a number past long's range wraps modulo 2^64, as the common cores'
  // long arithmetic wraps modulo 2^32, where a signed long would overflow.
  unsigned long value = 0;
  do {
    if (c == ignore) {
    } else if (c == '-') {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + unsigned(c - '0');
    }
    read();
    c = timedPeek();
  } while ((c >= '0' && c <= '9') || c == ignore);
  if (negative) value = 0ul - value;
  // The two's complement long of those bits, without the implementation-defined conversion.
  return value <= (unsigned long)LONG_MAX ? long(value) : -long(~value) - 1;
}

float Stream::parseFloat(LookaheadMode lookahead, char ignore) {
  int c = peekNextDigit(lookahead, true);
  if (c < 0) return 0;
  bool negative = false, fraction = false;
  // The cores' algorithm in double: each digit after the point adds its value times a unit
  // that shrinks tenfold, so a long fraction only stops adding once the unit reaches 0.
  double value = 0, unit = 1;
  do {
    if (c == ignore) {
    } else if (c == '-') {
      negative = true;
    } else if (c == '.') {
      fraction = true;
    } else if (c >= '0' && c <= '9') {
      if (fraction) {
        unit *= 0.1;
        value += unit * (c - '0');
      } else {
        value = value * 10 + (c - '0');
      }
    }
    read();
    c = timedPeek();
  } while ((c >= '0' && c <= '9') || (c == '.' && !fraction) || c == ignore);
  return float(negative ? -value : value);
}

size_t Stream::readBytes(char *buffer, size_t length) {
  size_t n = 0;
  while (n < length) {
    const int c = timedRead();
    if (c < 0) break;
    buffer[n++] = char(c);
  }
  return n;
}

size_t Stream::readBytesUntil(char terminator, char *buffer, size_t length) {
  size_t n = 0;
  while (n < length) {
    const int c = timedRead();
    if (c < 0 || c == (unsigned char)terminator) break;
    buffer[n++] = char(c);
  }
  return n;
}

String Stream::readString() {
  String s;
  for (int c; (c = timedRead()) >= 0;) s += char(c);
  return s;
}

String Stream::readStringUntil(char terminator) {
  String s;
  for (int c; (c = timedRead()) >= 0 && c != (unsigned char)terminator;) s += char(c);
  return s;
}
