// Stream: Print and a source of bytes (available, read, peek), with reads that wait up to a
// timeout (1000 ms by default) on the run's clock: readBytes, readString, readStringUntil,
// parseInt, parseFloat, find.
#pragma once

#include "Print.h"
#include "WString.h"

// What parseInt and parseFloat skip before a number.
enum LookaheadMode {
  SKIP_ALL,       // everything that cannot start a number
  SKIP_NONE,      // nothing: the number must come next
  SKIP_WHITESPACE // spaces, tabs and line ends
};
#define NO_IGNORE_CHAR '\x01'

class Stream : public Print {
public:
  virtual int available() = 0;
  virtual int read() = 0;
  virtual int peek() = 0;

  void setTimeout(unsigned long ms) { timeout_ms = ms; }
  unsigned long getTimeout() { return timeout_ms; }

  // Reads until target has been read (true) or the timeout passes (false).
  bool find(const char *target) { return findUntil(target, strlen(target), nullptr, 0); }
  bool find(const char *target, size_t length) { return findUntil(target, length, nullptr, 0); }
  bool find(char target) { return find(&target, 1); }
  bool findUntil(const char *target, const char *terminator) {
    return findUntil(target, strlen(target), terminator, strlen(terminator));
  }
  bool findUntil(const char *target, size_t length, const char *terminator, size_t term_length);

  // The next whole number (0 when none comes before the timeout); ignore is skipped inside it.
  long parseInt(LookaheadMode lookahead = SKIP_ALL, char ignore = NO_IGNORE_CHAR);
  float parseFloat(LookaheadMode lookahead = SKIP_ALL, char ignore = NO_IGNORE_CHAR);

  size_t readBytes(char *buffer, size_t length);
  size_t readBytes(uint8_t *buffer, size_t length) { return readBytes((char *)buffer, length); }
  size_t readBytesUntil(char terminator, char *buffer, size_t length);
  size_t readBytesUntil(char terminator, uint8_t *buffer, size_t length) {
    return readBytesUntil(terminator, (char *)buffer, length);
  }
  String readString();
  String readStringUntil(char terminator);

protected:
  unsigned long timeout_ms = 1000;
  int timedRead(); // the next byte, or -1 after the timeout
  int timedPeek();
  // The next byte that may be part of a number (after skipping per lookahead), or -1.
  int peekNextDigit(LookaheadMode lookahead, bool detect_decimal);
};
