/*
 * Turns text, numbers and formatted output into bytes for the write methods that a derived class
 * supplies, and returns the counts those report. Most integer overloads pass through print_signed,
 * which settles the sign and the base, and then print_number, which makes the digits. Each println
 * adds the line end's count to that of the matching print. No output is held back between calls.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Print.h"
#include "WString.h"

// Sends byte by byte through the derived class's write(uint8_t) and stops at the first one
// refused, so the result is the number accepted before it. A class can override this to take a
// whole buffer at once.
size_t Print::write(const uint8_t *buffer, size_t size) {
  size_t n = 0;
  while (size--) {
    if (!write(*buffer++)) break;
    ++n;
  }
  return n;
}

size_t Print::print_number(unsigned long long magnitude, bool negative, int base) {
  if (base < 2 || base > 36) base = 10;
  // Room for the longest case, 64 binary digits and a minus sign. No terminating 0 is needed, as
  // the length is passed to write.
  char digits[66];
  char *p = digits + sizeof digits;
  // Digits come out lowest first, so they are stored from the buffer's end backwards: 254 in base
  // 16 stores E, then F before it, giving FE. The test at the end lets 0 still produce one digit.
  do {
    const int d = int(magnitude % unsigned(base));
    magnitude /= unsigned(base);
    *--p = char(d < 10 ? '0' + d : 'A' + d - 10);
  } while (magnitude);
  if (negative) *--p = '-';
  return write((const uint8_t *)p, size_t(digits + sizeof digits - p));
}

// n in base: base 0 writes the byte n; base 10 a minus sign and the magnitude; any other base
// the type's unsigned value (as_unsigned).
size_t Print::print_signed(long long n, unsigned long long as_unsigned, int base) {
  if (base == 0) return write(uint8_t(n));
  // Bases outside 2 to 36 are caught here as well as in print_number, so that they keep the minus
  // sign: print(-5, 40) gives -5.
  if (base == 10 || base < 2 || base > 36) {
    // Subtracting in unsigned arithmetic gives the magnitude even of the lowest long long, whose
    // negation would overflow as a signed value.
    if (n < 0) return print_number(0ull - (unsigned long long)n, true, 10);
    return print_number((unsigned long long)n, false, 10);
  }
  return print_number(as_unsigned, false, base);
}

size_t Print::print(const __FlashStringHelper *text) {
  return write(reinterpret_cast<const char *>(text));
}
size_t Print::print(const String &text) {
  return write(text.c_str(), text.length());
}
size_t Print::print(const char text[]) {
  return write(text);
}
size_t Print::print(char c) {
  return write(uint8_t(c));
}
size_t Print::print(unsigned char n, int base) {
  return print_signed(n, n, base);
}
// The cast to the type's own unsigned form comes before the widening. Widened directly, -1 would
// fill all 64 bits and print sixteen F's in base 16 instead of two.
size_t Print::print(signed char n, int base) {
  return print_signed(n, (unsigned char)n, base);
}
size_t Print::print(short n, int base) {
  return print_signed(n, (unsigned short)n, base);
}
size_t Print::print(int n, int base) {
  return print_signed(n, (unsigned int)n, base);
}
size_t Print::print(unsigned int n, int base) {
  return print_signed(n, n, base);
}
size_t Print::print(long n, int base) {
  return print_signed(n, (unsigned long)n, base);
}
size_t Print::print(unsigned long n, int base) {
  return base == 0 ? write(uint8_t(n)) : print_number(n, false, base);
}
size_t Print::print(long long n, int base) {
  return print_signed(n, (unsigned long long)n, base);
}
// Goes around print_signed, whose long long parameter would turn the largest values negative:
// 18446744073709551615 would print as -1.
size_t Print::print(unsigned long long n, int base) {
  return base == 0 ? write(uint8_t(n)) : print_number(n, false, base);
}

size_t Print::print(double number, int digits) {
  if (std::isnan(number)) return print("nan");
  // Both infinities print without a sign, as this comes before the sign is handled.
  if (std::isinf(number)) return print("inf");
  // Beyond what the integer part's unsigned long of 32 bits holds, as the cores write it.
  if (number > 4294967040.0 || number < -4294967040.0) return print("ovf");
  size_t n = 0;
  // The sign is decided before rounding, so -0.001 with 2 digits prints as -0.00.
  if (number < 0.0) {
    n += print('-');
    number = -number;
  }
  if (digits < 0) digits = 0;
  // The cores' rounding: half a unit of the last digit is added in binary and the digits past it
  // are cut off, so the result follows the binary value and the sum's own rounding (4.35, which
  // is 4.3499999…, gives 4.3 with 1 digit; 1.45, also just below, gives 1.5 since the sum rounds
  // up to 1.5).
  double rounding = 0.5;
  for (int i = 0; i < digits; ++i) rounding /= 10.0;
  // Rounding before the number is split lets a carry reach the integer part: 9.999 with 2 digits
  // becomes 10.004 and prints as 10.00.
  number += rounding;
  const unsigned long integer = (unsigned long)number;
  double remainder = number - double(integer);
  n += print(integer);
  if (digits > 0) n += print('.');
  // Each turn moves the next decimal into the units place and takes it off: 0.14659 becomes
  // 1.4659, prints 1 and leaves 0.4659, which then prints 4.
  while (digits-- > 0) {
    remainder *= 10.0;
    const unsigned digit = unsigned(remainder);
    n += print(char('0' + digit));
    remainder -= digit;
  }
  return n;
}

size_t Print::print(const Printable &x) {
  return x.printTo(*this);
}

// Each println writes its text in one statement and the line's end in the next: the order in
// which + evaluates its operands is unspecified.
size_t Print::println(void) {
  return write("\r\n");
}

size_t Print::println(const __FlashStringHelper *text) {
  const size_t written = print(text);
  return written + println();
}
size_t Print::println(const String &text) {
  const size_t written = print(text);
  return written + println();
}
size_t Print::println(const char text[]) {
  const size_t written = print(text);
  return written + println();
}
size_t Print::println(char c) {
  const size_t written = print(c);
  return written + println();
}
size_t Print::println(unsigned char n, int base) {
  const size_t written = print(n, base);
  return written + println();
}
size_t Print::println(signed char n, int base) {
  const size_t written = print(n, base);
  return written + println();
}
size_t Print::println(short n, int base) {
  const size_t written = print(n, base);
  return written + println();
}
size_t Print::println(int n, int base) {
  const size_t written = print(n, base);
  return written + println();
}
size_t Print::println(unsigned int n, int base) {
  const size_t written = print(n, base);
  return written + println();
}
size_t Print::println(long n, int base) {
  const size_t written = print(n, base);
  return written + println();
}
size_t Print::println(unsigned long n, int base) {
  const size_t written = print(n, base);
  return written + println();
}
size_t Print::println(long long n, int base) {
  const size_t written = print(n, base);
  return written + println();
}
size_t Print::println(unsigned long long n, int base) {
  const size_t written = print(n, base);
  return written + println();
}
size_t Print::println(double n, int digits) {
  const size_t written = print(n, digits);
  return written + println();
}
size_t Print::println(const Printable &x) {
  const size_t written = print(x);
  return written + println();
}

size_t Print::printf(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const size_t n = vprintf(format, arguments);
  va_end(arguments);
  return n;
}

size_t Print::vprintf(const char *format, va_list arguments) {
  char small[128];
  va_list again;
  // The first vsnprintf uses up arguments, so a second pass needs its own copy. Each return below
  // must release it with va_end.
  va_copy(again, arguments);
  const int length = std::vsnprintf(small, sizeof small, format, arguments);
  if (length < 0) {
    va_end(again);
    return 0;
  }
  // The length excludes the terminating 0, so 127 characters still fit in small and 128 go to the
  // heap.
  if (size_t(length) < sizeof small) {
    va_end(again);
    return write((const uint8_t *)small, size_t(length));
  }
  char *large = (char *)std::malloc(size_t(length) + 1);
  // Without memory for the whole text nothing is written, not even the part already in small.
  if (!large) {
    va_end(again);
    return 0;
  }
  std::vsnprintf(large, size_t(length) + 1, format, again);
  va_end(again);
  const size_t n = write((const uint8_t *)large, size_t(length));
  std::free(large);
  return n;
}
