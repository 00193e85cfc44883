/*
 * Holds text in a heap block of room + 1 bytes or, while room is 0, in one shared static 0 that is
 * neither freed nor written. Constructors, assignments and concat mostly reduce their input to
 * characters and a length, then call copy to replace the text or append to extend it; both get
 * space from reserve. Integers are first written into a local array, floating-point values
 * straight into the buffer. Most operations go by len, so a String may carry 0 bytes inside, but
 * compareTo, equality with plain text and the number readers stop at the first one.
 */
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "WString.h"

namespace {

// Shared by the Strings without a block of their own, so a write here would show up in all of
// them.
char empty_text[1] = {0};
char dummy_char; // what [] gives for a position past the end

// value in base as itoa and ultoa write it (lower-case digits); a minus sign only in base 10.
void number_text(char *out, unsigned long long magnitude, bool negative, unsigned base) {
  // A base without digits in 0-9a-z falls back to decimal.
  if (base < 2 || base > 36) base = 10;
  // The longest result is 64 binary digits and the closing 0. Digits come out lowest first, so
  // they are filled in from the end backwards.
  char digits[66];
  char *p = digits + sizeof digits;
  *--p = 0;
  // The test comes after the first pass so that 0 still gives one digit, "0".
  do {
    const unsigned d = unsigned(magnitude % base);
    magnitude /= base;
    *--p = char(d < 10 ? '0' + d : 'a' + d - 10);
  } while (magnitude);
  if (negative) *--p = '-';
  std::memcpy(out, p, size_t(digits + sizeof digits - p));
}

void signed_text(char *out, long long n, unsigned long long as_unsigned, unsigned base) {
  if (base == 10) {
    // Negating in unsigned arithmetic also works for the lowest long long, whose positive
    // counterpart does not fit the signed type.
    if (n < 0)
      number_text(out, 0ull - (unsigned long long)n, true, 10);
    else
      number_text(out, (unsigned long long)n, false, 10);
  } else {
    // The caller has cast the value to its own width first: a short -1 arrives as 65535 and gives
    // "ffff" in base 16, not sixteen f's.
    number_text(out, as_unsigned, false, base);
  }
}

} // namespace

void String::release() {
  // room is 0 exactly when buffer is the shared empty text, which must not reach free.
  if (room) std::free(buffer);
  buffer = empty_text, len = 0, room = 0;
}

// Only grows: a smaller request leaves the block as it is. A failure changes nothing, since
// realloc keeps the old block valid.
bool String::reserve(unsigned int size) {
  if (room >= size && room) return true;
  if (size == 0) return true;
  // The shared empty text did not come from malloc, so the first block can't be made with realloc.
  char *grown =
      (char *)(room ? std::realloc(buffer, size_t(size) + 1) : std::malloc(size_t(size) + 1));
  if (!grown) return false;
  if (!room) grown[0] = 0;
  buffer = grown, room = size;
  buffer[len] = 0;
  return true;
}

// Replaces the whole text. When memory is short the String ends up empty rather than keeping its
// old text.
bool String::copy(const char *text, unsigned int length) {
  if (!reserve(length)) {
    release();
    return false;
  }
  // text may be a tail of this same buffer, as in s = s.c_str() + 2. It is then no longer than
  // len, so reserve did not move the block, and memmove copes with the overlap.
  if (length) std::memmove(buffer, text, length);
  len = length;
  // With room still 0 the text is empty and the shared 0 already closes it.
  if (room) buffer[len] = 0;
  return true;
}

// Adds length characters at the end; when memory is short it returns false and the old text stays.
bool String::append(const char *text, unsigned int length) {
  if (length == 0) return true;
  // text may lie inside this String's own buffer, which reserve may move.
  const bool inside = room && text >= buffer && text < buffer + len;
  const std::size_t offset = inside ? std::size_t(text - buffer) : 0;
  unsigned int wanted = len + length;
  if (wanted > room) {
    // Growing by half keeps repeated short appends from reallocating each time: with room 10, a
    // need of 11 asks for 15.
    unsigned int grow = room + room / 2;
    if (!reserve(grow > wanted ? grow : wanted)) return false;
  }
  // Finds the source again at its offset in the possibly moved block, so that s.concat(s) works.
  if (inside) text = buffer + offset;
  std::memmove(buffer + len, text, length);
  len = wanted;
  buffer[len] = 0;
  return true;
}

// A null text gives an empty String.
String::String(const char *text) : buffer(empty_text) {
  if (text) copy(text, unsigned(std::strlen(text)));
}
String::String(const char *text, unsigned int length) : buffer(empty_text) {
  if (text) copy(text, length);
}
String::String(const String &other) : buffer(empty_text) {
  copy(other.buffer, other.len);
}
// Takes over the block and puts other back on the shared empty text; otherwise both destructors
// would free the same block.
String::String(String &&other) noexcept : buffer(other.buffer), len(other.len), room(other.room) {
  other.buffer = empty_text, other.len = 0, other.room = 0;
}
String::String(const __FlashStringHelper *text) : String(reinterpret_cast<const char *>(text)) {}
String::String(char c) : buffer(empty_text) {
  copy(&c, 1);
}
// An unsigned char is a number here, not a character: 65 gives "65", while the char constructor
// gives "A".
String::String(unsigned char value, unsigned char base) : buffer(empty_text) {
  char text[66];
  number_text(text, value, false, base);
  copy(text, unsigned(std::strlen(text)));
}
// The cast to unsigned char fixes the width for other bases: -1 in base 2 gives eight ones. The
// signed constructors below do the same with their own types.
String::String(signed char value, unsigned char base) : buffer(empty_text) {
  char text[66];
  signed_text(text, value, (unsigned char)value, base);
  copy(text, unsigned(std::strlen(text)));
}
String::String(short value, unsigned char base) : buffer(empty_text) {
  char text[66];
  signed_text(text, value, (unsigned short)value, base);
  copy(text, unsigned(std::strlen(text)));
}
String::String(int value, unsigned char base) : buffer(empty_text) {
  char text[66];
  signed_text(text, value, (unsigned int)value, base);
  copy(text, unsigned(std::strlen(text)));
}
String::String(unsigned int value, unsigned char base) : buffer(empty_text) {
  char text[66];
  number_text(text, value, false, base);
  copy(text, unsigned(std::strlen(text)));
}
String::String(long value, unsigned char base) : buffer(empty_text) {
  char text[66];
  signed_text(text, value, (unsigned long)value, base);
  copy(text, unsigned(std::strlen(text)));
}
String::String(unsigned long value, unsigned char base) : buffer(empty_text) {
  char text[66];
  number_text(text, value, false, base);
  copy(text, unsigned(std::strlen(text)));
}
String::String(long long value, unsigned char base) : buffer(empty_text) {
  char text[66];
  signed_text(text, value, (unsigned long long)value, base);
  copy(text, unsigned(std::strlen(text)));
}
String::String(unsigned long long value, unsigned char base) : buffer(empty_text) {
  char text[66];
  number_text(text, value, false, base);
  copy(text, unsigned(std::strlen(text)));
}
// Widening shows the float's own error when enough places are asked for: 0.1f with 10 places gives
// "0.1000000015".
String::String(float value, unsigned char decimal_places) : String(double(value), decimal_places) {}
// As many characters as the value has (a 309-digit integer part for 1e308, then the places):
// the length measured first, then written into the String's own buffer.
String::String(double value, unsigned char decimal_places) : buffer(empty_text) {
  const int length = std::snprintf(nullptr, 0, "%.*f", int(decimal_places), value);
  // A formatting error or short memory leaves the String empty.
  if (length <= 0 || !reserve(unsigned(length))) return;
  std::snprintf(buffer, std::size_t(length) + 1, "%.*f", int(decimal_places), value);
  len = unsigned(length);
}
String::~String() {
  release();
}

// Reuses the present block when it is large enough.
String &String::operator=(const String &other) {
  if (this != &other) copy(other.buffer, other.len);
  return *this;
}
String &String::operator=(String &&other) noexcept {
  // Moving a String onto itself would otherwise release the text before taking it over.
  if (this != &other) {
    release();
    buffer = other.buffer, len = other.len, room = other.room;
    other.buffer = empty_text, other.len = 0, other.room = 0;
  }
  return *this;
}
// Null empties the String and frees its block; an empty text keeps the block for later use.
String &String::operator=(const char *text) {
  if (text)
    copy(text, unsigned(std::strlen(text)));
  else
    release();
  return *this;
}
String &String::operator=(const __FlashStringHelper *text) {
  return *this = reinterpret_cast<const char *>(text);
}

bool String::concat(const String &text) {
  return append(text.buffer, text.len);
}
// False for null as well as for short memory; appending an empty text succeeds.
bool String::concat(const char *text) {
  return text && append(text, unsigned(std::strlen(text)));
}
bool String::concat(const char *text, unsigned int length) {
  return text && append(text, length);
}
bool String::concat(const __FlashStringHelper *text) {
  return concat(reinterpret_cast<const char *>(text));
}
bool String::concat(char c) {
  return append(&c, 1);
}
// Adds decimal digits, not a character. The number overloads below also go through a temporary
// String with its default base or places, so concat(1.5f) adds "1.50".
bool String::concat(unsigned char value) {
  return concat(String(value));
}
bool String::concat(int value) {
  return concat(String(value));
}
bool String::concat(unsigned int value) {
  return concat(String(value));
}
bool String::concat(long value) {
  return concat(String(value));
}
bool String::concat(unsigned long value) {
  return concat(String(value));
}
bool String::concat(long long value) {
  return concat(String(value));
}
bool String::concat(unsigned long long value) {
  return concat(String(value));
}
bool String::concat(float value) {
  return concat(String(value));
}
bool String::concat(double value) {
  return concat(String(value));
}

// Orders by byte value up to the first 0, so upper case sorts before lower case.
int String::compareTo(const String &other) const {
  return std::strcmp(buffer, other.buffer);
}
bool String::equals(const String &other) const {
  return len == other.len && std::memcmp(buffer, other.buffer, len) == 0;
}
bool String::equals(const char *text) const {
  return std::strcmp(buffer, text ? text : "") == 0;
}
// Goes byte by byte; the casts keep characters above 127 from reaching tolower as negative values,
// which it does not accept.
bool String::equalsIgnoreCase(const String &other) const {
  if (len != other.len) return false;
  for (unsigned i = 0; i < len; ++i)
    if (std::tolower((unsigned char)buffer[i]) != std::tolower((unsigned char)other.buffer[i]))
      return false;
  return true;
}
bool String::startsWith(const String &prefix) const {
  return startsWith(prefix, 0);
}
bool String::startsWith(const String &prefix, unsigned int offset) const {
  // Checking offset first keeps len - offset from wrapping below zero. An empty prefix matches at
  // any offset up to len.
  if (offset > len || prefix.len > len - offset) return false;
  return std::memcmp(buffer + offset, prefix.buffer, prefix.len) == 0;
}
bool String::endsWith(const String &suffix) const {
  if (suffix.len > len) return false;
  return std::memcmp(buffer + len - suffix.len, suffix.buffer, suffix.len) == 0;
}

char String::charAt(unsigned int index) const {
  return index < len ? buffer[index] : 0;
}
void String::setCharAt(unsigned int index, char c) {
  if (index < len) buffer[index] = c;
}
char String::operator[](unsigned int index) const {
  return charAt(index);
}
char &String::operator[](unsigned int index) {
  if (index >= len) {
    // Cleared on each use, so a character written past the end earlier is not read back.
    dummy_char = 0;
    return dummy_char;
  }
  return buffer[index];
}
// size counts the closing 0: from "hello", size 4 and index 1 give "ell". With size 0 or a null
// buf nothing is written.
void String::getBytes(unsigned char *buf, unsigned int size, unsigned int index) const {
  if (!size || !buf) return;
  if (index >= len) {
    buf[0] = 0;
    return;
  }
  unsigned int n = len - index;
  if (n > size - 1) n = size - 1;
  std::memcpy(buf, buffer + index, n);
  buf[n] = 0;
}

int String::indexOf(char c) const {
  return indexOf(c, 0);
}
int String::indexOf(char c, unsigned int from) const {
  for (unsigned i = from; i < len; ++i)
    if (buffer[i] == c) return int(i);
  return -1;
}
int String::indexOf(const String &text) const {
  return indexOf(text, 0);
}
// An empty text is found at from itself, even when from equals len.
int String::indexOf(const String &text, unsigned int from) const {
  if (from > len || text.len > len - from) return -1;
  for (unsigned i = from; i + text.len <= len; ++i)
    if (std::memcmp(buffer + i, text.buffer, text.len) == 0) return int(i);
  return -1;
}
int String::lastIndexOf(char c) const {
  // The test for an empty String keeps len - 1 from wrapping.
  return len ? lastIndexOf(c, len - 1) : -1;
}
int String::lastIndexOf(char c, unsigned int from) const {
  if (!len) return -1;
  if (from >= len) from = len - 1;
  // i is signed so that the loop can end by passing below 0.
  for (int i = int(from); i >= 0; --i)
    if (buffer[i] == c) return i;
  return -1;
}
int String::lastIndexOf(const String &text) const {
  return text.len > len ? -1 : lastIndexOf(text, len - text.len);
}
// from is the last position where a match may begin, not where it may end. It is lowered so that
// memcmp stays within the text: for "abc" in "abcabc" the search starts at 3 at the latest.
int String::lastIndexOf(const String &text, unsigned int from) const {
  if (text.len > len) return -1;
  if (from > len - text.len) from = len - text.len;
  for (int i = int(from); i >= 0; --i)
    if (std::memcmp(buffer + i, text.buffer, text.len) == 0) return i;
  return -1;
}
// to is exclusive, and bounds in the wrong order are swapped: substring(3, 1) of "hello" gives
// "el".
String String::substring(unsigned int from, unsigned int to) const {
  if (from > to) {
    const unsigned int t = from;
    from = to, to = t;
  }
  if (from >= len) return String();
  if (to > len) to = len;
  return String(buffer + from, to - from);
}

void String::replace(char find, char replacement) {
  for (unsigned i = 0; i < len; ++i)
    if (buffer[i] == find) buffer[i] = replacement;
}
// Builds the new text apart and moves it in at the end, so find and replacement may be this String
// itself. Matches are taken left to right and replaced text is not searched again: "aa" to "b"
// turns "aaa" into "ba".
void String::replace(const String &find, const String &replacement) {
  // An empty find would match everywhere without moving i forward.
  if (find.len == 0 || len == 0) return;
  String result;
  result.reserve(len);
  unsigned i = 0;
  while (i < len) {
    if (i + find.len <= len && std::memcmp(buffer + i, find.buffer, find.len) == 0) {
      result.append(replacement.buffer, replacement.len);
      i += find.len;
    } else {
      result.append(buffer + i, 1);
      ++i;
    }
  }
  *this = static_cast<String &&>(result);
}
void String::remove(unsigned int index) {
  // The largest count, which the other overload cuts to what is left.
  remove(index, unsigned(-1));
}
void String::remove(unsigned int index, unsigned int count) {
  if (index >= len) return;
  if (count > len - index) count = len - index;
  // Closes the gap: remove(1, 2) on "hello" moves "lo" down to position 1, giving "hlo". The block
  // keeps its size.
  std::memmove(buffer + index, buffer + index + count, len - index - count);
  len -= count;
  buffer[len] = 0;
}
void String::toLowerCase() {
  for (unsigned i = 0; i < len; ++i) buffer[i] = char(std::tolower((unsigned char)buffer[i]));
}
void String::toUpperCase() {
  for (unsigned i = 0; i < len; ++i) buffer[i] = char(std::toupper((unsigned char)buffer[i]));
}
void String::trim() {
  unsigned start = 0, stop = len;
  while (start < stop && std::isspace((unsigned char)buffer[start])) ++start;
  while (stop > start && std::isspace((unsigned char)buffer[stop - 1])) --stop;
  // Besides saving the move, this keeps an empty String from writing to the shared 0 below.
  if (start == 0 && stop == len) return;
  std::memmove(buffer, buffer + start, stop - start);
  len = stop - start;
  buffer[len] = 0;
}

// Skips leading white space and stops at the first character that is no digit: "12px" gives 12,
// and text without a leading number gives 0.
long String::toInt() const {
  return std::atol(buffer);
}
float String::toFloat() const {
  return float(std::atof(buffer));
}
double String::toDouble() const {
  return std::atof(buffer);
}

// Works on a copy, so neither operand changes; the other joins follow the same pattern.
String operator+(const String &a, const String &b) {
  String s(a);
  s.concat(b);
  return s;
}
String operator+(const String &a, const char *b) {
  String s(a);
  s.concat(b);
  return s;
}
String operator+(const char *a, const String &b) {
  String s(a);
  s.concat(b);
  return s;
}
// Each type goes to its own concat overload, so a char joins as a character and an unsigned char
// as digits.
#define JOIN(type)                                                                                 \
  String operator+(const String &a, type b) {                                                      \
    String s(a);                                                                                   \
    s.concat(b);                                                                                   \
    return s;                                                                                      \
  }
JOIN(const __FlashStringHelper *)
JOIN(char)
JOIN(unsigned char)
JOIN(int)
JOIN(unsigned int)
JOIN(long)
JOIN(unsigned long)
JOIN(long long)
JOIN(unsigned long long)
JOIN(float)
JOIN(double)
