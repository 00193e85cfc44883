// String: the core's text type, a growable array of characters ending in 0. Numbers become
// text as the cores' itoa/ultoa/dtostrf write them: in base 10 with a minus sign, in other bases
// in lower-case digits, a negative number as its type's unsigned value (String(short(-1), HEX)
// is "ffff"); float and double with a number of decimal places (2 by default), rounded to the
// nearest as printf's %f rounds, every digit kept however long. Positions count from 0; a
// position past the end reads as 0 and is not written.
#pragma once

#include "pgmspace.h"

#include <stddef.h>
#include <stdint.h>

class __FlashStringHelper;

class String {
public:
  String(const char *text = "");
  String(const char *text, unsigned int length);
  String(const String &other);
  String(String &&other) noexcept;
  String(const __FlashStringHelper *text);
  explicit String(char c);
  explicit String(unsigned char value, unsigned char base = 10);
  explicit String(signed char value, unsigned char base = 10);
  explicit String(short value, unsigned char base = 10);
  explicit String(int value, unsigned char base = 10);
  explicit String(unsigned int value, unsigned char base = 10);
  explicit String(long value, unsigned char base = 10);
  explicit String(unsigned long value, unsigned char base = 10);
  explicit String(long long value, unsigned char base = 10);
  explicit String(unsigned long long value, unsigned char base = 10);
  explicit String(float value, unsigned char decimal_places = 2);
  explicit String(double value, unsigned char decimal_places = 2);
  ~String();

  String &operator=(const String &other);
  String &operator=(String &&other) noexcept;
  String &operator=(const char *text);
  String &operator=(const __FlashStringHelper *text);

  // Room for size characters (and the 0 after them); false when memory is short.
  bool reserve(unsigned int size);
  unsigned int length() const { return len; }
  bool isEmpty() const { return len == 0; }
  const char *c_str() const { return buffer; }

  bool concat(const String &text);
  bool concat(const char *text);
  bool concat(const char *text, unsigned int length);
  bool concat(const __FlashStringHelper *text);
  bool concat(char c);
  bool concat(unsigned char value);
  bool concat(int value);
  bool concat(unsigned int value);
  bool concat(long value);
  bool concat(unsigned long value);
  bool concat(long long value);
  bool concat(unsigned long long value);
  bool concat(float value);
  bool concat(double value);

  template <class T> String &operator+=(const T &value) {
    concat(value);
    return *this;
  }

  int compareTo(const String &other) const;
  bool equals(const String &other) const;
  bool equals(const char *text) const;
  bool equalsIgnoreCase(const String &other) const;
  bool operator==(const String &other) const { return equals(other); }
  bool operator==(const char *text) const { return equals(text); }
  bool operator!=(const String &other) const { return !equals(other); }
  bool operator!=(const char *text) const { return !equals(text); }
  bool operator<(const String &other) const { return compareTo(other) < 0; }
  bool operator>(const String &other) const { return compareTo(other) > 0; }
  bool operator<=(const String &other) const { return compareTo(other) <= 0; }
  bool operator>=(const String &other) const { return compareTo(other) >= 0; }
  bool startsWith(const String &prefix) const;
  bool startsWith(const String &prefix, unsigned int offset) const;
  bool endsWith(const String &suffix) const;

  char charAt(unsigned int index) const;
  void setCharAt(unsigned int index, char c);
  char operator[](unsigned int index) const;
  char &operator[](unsigned int index);
  void getBytes(unsigned char *buf, unsigned int size, unsigned int index = 0) const;
  void toCharArray(char *buf, unsigned int size, unsigned int index = 0) const {
    getBytes((unsigned char *)buf, size, index);
  }
  const char *begin() const { return buffer; }
  const char *end() const { return buffer + len; }

  int indexOf(char c) const;
  int indexOf(char c, unsigned int from) const;
  int indexOf(const String &text) const;
  int indexOf(const String &text, unsigned int from) const;
  int lastIndexOf(char c) const;
  int lastIndexOf(char c, unsigned int from) const;
  int lastIndexOf(const String &text) const;
  int lastIndexOf(const String &text, unsigned int from) const;
  String substring(unsigned int from) const { return substring(from, len); }
  String substring(unsigned int from, unsigned int to) const;

  void replace(char find, char replacement);
  void replace(const String &find, const String &replacement);
  void remove(unsigned int index);
  void remove(unsigned int index, unsigned int count);
  void toLowerCase();
  void toUpperCase();
  void trim();

  long toInt() const;
  float toFloat() const;
  double toDouble() const;

private:
  char *buffer;          // never null: an empty String points at its own 0
  unsigned int len = 0;  // characters before the 0
  unsigned int room = 0; // characters the buffer holds before the 0 (0: the shared empty one)
  bool copy(const char *text, unsigned int length);
  bool append(const char *text, unsigned int length);
  void release();
};

// Joining: a String and anything a String can be made of, either way round.
String operator+(const String &a, const String &b);
String operator+(const String &a, const char *b);
String operator+(const char *a, const String &b);
String operator+(const String &a, const __FlashStringHelper *b);
String operator+(const String &a, char b);
String operator+(const String &a, unsigned char b);
String operator+(const String &a, int b);
String operator+(const String &a, unsigned int b);
String operator+(const String &a, long b);
String operator+(const String &a, unsigned long b);
String operator+(const String &a, long long b);
String operator+(const String &a, unsigned long long b);
String operator+(const String &a, float b);
String operator+(const String &a, double b);
inline bool operator==(const char *a, const String &b) {
  return b.equals(a);
}
inline bool operator!=(const char *a, const String &b) {
  return !b.equals(a);
}

// The type a sum of Strings is made into where its left side is not a String yet, as the cores
// declare it: a library may define its own operator+(const StringSumHelper &, …) for its types,
// and 'c' + String(…) or 1 + String(…) join as the cores join them ("c…", "1…"). A String +
// anything + "…" chain joins left to right.
class StringSumHelper : public String {
public:
  StringSumHelper(const String &s) : String(s) {}
  StringSumHelper(const char *text) : String(text) {}
  StringSumHelper(char c) : String(c) {}
  StringSumHelper(unsigned char value) : String(value) {}
  StringSumHelper(int value) : String(value) {}
  StringSumHelper(unsigned int value) : String(value) {}
  StringSumHelper(long value) : String(value) {}
  StringSumHelper(unsigned long value) : String(value) {}
  StringSumHelper(long long value) : String(value) {}
  StringSumHelper(unsigned long long value) : String(value) {}
  StringSumHelper(float value) : String(value) {}
  StringSumHelper(double value) : String(value) {}
};
// A sum whose left side is a StringSumHelper (a library's operator+ returns one) goes on with
// anything a String is made of: these overloads take it exactly, so that no chain is ambiguous
// with the String ones above.
template <class T> StringSumHelper quorvane_sum(const StringSumHelper &a, const T &b) {
  StringSumHelper sum(a);
  sum.concat(b);
  return sum;
}
inline StringSumHelper operator+(const StringSumHelper &a, const String &b) {
  return quorvane_sum(a, b);
}
inline StringSumHelper operator+(const StringSumHelper &a, const char *b) {
  return quorvane_sum(a, b);
}
inline StringSumHelper operator+(const StringSumHelper &a, const __FlashStringHelper *b) {
  return quorvane_sum(a, b);
}
inline StringSumHelper operator+(const StringSumHelper &a, char b) {
  return quorvane_sum(a, b);
}
inline StringSumHelper operator+(const StringSumHelper &a, unsigned char b) {
  return quorvane_sum(a, b);
}
inline StringSumHelper operator+(const StringSumHelper &a, int b) {
  return quorvane_sum(a, b);
}
inline StringSumHelper operator+(const StringSumHelper &a, unsigned int b) {
  return quorvane_sum(a, b);
}
inline StringSumHelper operator+(const StringSumHelper &a, long b) {
  return quorvane_sum(a, b);
}
inline StringSumHelper operator+(const StringSumHelper &a, unsigned long b) {
  return quorvane_sum(a, b);
}
inline StringSumHelper operator+(const StringSumHelper &a, long long b) {
  return quorvane_sum(a, b);
}
inline StringSumHelper operator+(const StringSumHelper &a, unsigned long long b) {
  return quorvane_sum(a, b);
}
inline StringSumHelper operator+(const StringSumHelper &a, float b) {
  return quorvane_sum(a, b);
}
inline StringSumHelper operator+(const StringSumHelper &a, double b) {
  return quorvane_sum(a, b);
}
