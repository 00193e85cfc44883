// Print: the text and number output of Serial, Wire, and any class that derives from it and
// defines write(uint8_t) (a display library's graphics class, a buffer). Numbers are written in
// a base (DEC, HEX, OCT, BIN: digits 0-9 and A-Z, no prefix, no padding); a negative number
// in DEC has a minus sign, in any other base it is written as its type's unsigned value
// (print(-1, HEX) for an int is FFFFFFFF, for a short FFFF, for a signed char FF). A double has
// a number of digits after the point, as the cores write it: half a unit of the last digit is
// added in binary and the rest cut off, so 4.35 (4.3499999… in binary) with 1 digit is 4.3;
// "nan", "inf" and "ovf" (beyond ±4294967040).
// println ends a line with "\r\n".
#pragma once

#include "Printable.h"
#include "pgmspace.h"

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

class String;
class __FlashStringHelper;
#define F(string_literal) (reinterpret_cast<const __FlashStringHelper *>(PSTR(string_literal)))

class Print {
public:
  virtual ~Print() = default;

  virtual size_t write(uint8_t byte) = 0;
  virtual size_t write(const uint8_t *buffer, size_t size);
  size_t write(const char *text) { return text ? write((const uint8_t *)text, strlen(text)) : 0; }
  size_t write(const char *buffer, size_t size) { return write((const uint8_t *)buffer, size); }
  virtual int availableForWrite() { return 0; }
  virtual void flush() {}

  int getWriteError() { return write_error; }
  void clearWriteError() { write_error = 0; }

  size_t print(const __FlashStringHelper *text);
  size_t print(const String &text);
  size_t print(const char text[]);
  size_t print(char c);
  size_t print(unsigned char n, int base = 10);
  size_t print(signed char n, int base = 10);
  size_t print(short n, int base = 10);
  size_t print(int n, int base = 10);
  size_t print(unsigned int n, int base = 10);
  size_t print(long n, int base = 10);
  size_t print(unsigned long n, int base = 10);
  size_t print(long long n, int base = 10);
  size_t print(unsigned long long n, int base = 10);
  size_t print(double n, int digits = 2);
  size_t print(const Printable &x);

  size_t println(const __FlashStringHelper *text);
  size_t println(const String &text);
  size_t println(const char text[]);
  size_t println(char c);
  size_t println(unsigned char n, int base = 10);
  size_t println(signed char n, int base = 10);
  size_t println(short n, int base = 10);
  size_t println(int n, int base = 10);
  size_t println(unsigned int n, int base = 10);
  size_t println(long n, int base = 10);
  size_t println(unsigned long n, int base = 10);
  size_t println(long long n, int base = 10);
  size_t println(unsigned long long n, int base = 10);
  size_t println(double n, int digits = 2);
  size_t println(const Printable &x);
  size_t println(void);

  size_t printf(const char *format, ...) __attribute__((format(printf, 2, 3)));
  size_t vprintf(const char *format, va_list arguments);

protected:
  void setWriteError(int error = 1) { write_error = error; }

private:
  int write_error = 0;
  // A number's magnitude in base (2 … 36; below 2 taken as 10), with a minus sign before it.
  size_t print_number(unsigned long long magnitude, bool negative, int base);
  size_t print_signed(long long n, unsigned long long as_unsigned, int base);
};
