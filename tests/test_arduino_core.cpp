// The Arduino core's functions against their documented behaviour: map, constrain and the other
// helpers, Print's number formatting for every type and base, F() strings and program memory,
// and String's members.
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "Arduino.h"
#include "emulator/run/runtime.h"

namespace {

// A Print that keeps what is written.
struct Capture : Print {
  std::string text;
  size_t write(uint8_t c) override {
    text += char(c);
    return 1;
  }
  using Print::write;
};

struct Pair : Printable {
  int a, b;
  Pair(int a, int b) : a(a), b(b) {}
  // One print a statement: the order in which + evaluates its operands is unspecified.
  size_t printTo(Print &p) const override {
    size_t n = p.print('(');
    n += p.print(a);
    n += p.print(',');
    n += p.print(b);
    return n + p.print(')');
  }
};

TEST(ArduinoCore, MapAndConstrain) {
  struct Case {
    long x, in_min, in_max, out_min, out_max, expected;
  };
  const Case cases[] = {
      {5, 0, 10, 0, 100, 50},      {0, 0, 1023, 0, 255, 0},  {1023, 0, 1023, 0, 255, 255},
      {512, 0, 1023, 0, 255, 127}, {7, 0, 10, 0, 3, 2},      // integer division truncates
      {-5, 0, 10, 0, 100, -50},    {15, 0, 10, 0, 100, 150}, // outside the range: not clamped
      {5, 0, 10, 100, 0, 50},      {2, 0, 10, 100, 0, 80},   // a reversed output range
      {3, 10, 0, 0, 100, 70},      {-5, 0, 10, 0, 3, -1},    // truncation toward zero
      {4, 4, 4, 7, 9, 7}, // an empty input range: out_min, not a division by zero
  };
  for (const Case &c : cases)
    EXPECT_EQ(map(c.x, c.in_min, c.in_max, c.out_min, c.out_max), c.expected)
        << "map(" << c.x << ", " << c.in_min << ", " << c.in_max << ", " << c.out_min << ", "
        << c.out_max << ")";
  EXPECT_EQ(constrain(5, 0, 10), 5);
  EXPECT_EQ(constrain(-1, 0, 10), 0);
  EXPECT_EQ(constrain(11, 0, 10), 10);
  EXPECT_EQ(constrain(300L, 0, 255), 255);
  EXPECT_DOUBLE_EQ(constrain(1.5, 0.0, 1.0), 1.0);
  int evaluated = 0;
  EXPECT_EQ(constrain(++evaluated, 0, 10), 1);
  EXPECT_EQ(evaluated, 1); // each argument once
  EXPECT_EQ(min(3, 7), 3);
  EXPECT_EQ(max(3, 7), 7);
  EXPECT_EQ(min(-2L, 5), -2);
  EXPECT_EQ(sq(-4), 16);
  EXPECT_EQ(abs(-4), 4);
  EXPECT_EQ(std::min(2, 1), 1); // the standard library's own still works
}

TEST(ArduinoCore, BitsAndBytes) {
  EXPECT_EQ(bit(0), 1UL);
  EXPECT_EQ(bit(7), 128UL);
  EXPECT_EQ(bitRead(0xA5, 0), 1);
  EXPECT_EQ(bitRead(0xA5, 1), 0);
  unsigned value = 0;
  bitSet(value, 3);
  EXPECT_EQ(value, 8u);
  bitWrite(value, 0, 1);
  EXPECT_EQ(value, 9u);
  bitClear(value, 3);
  EXPECT_EQ(value, 1u);
  bitWrite(value, 0, 0);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(lowByte(0x1234), 0x34);
  EXPECT_EQ(highByte(0x1234), 0x12);
  EXPECT_EQ(word(0x12, 0x34), 0x1234);
  EXPECT_EQ(B10100101, 0xA5);
  EXPECT_EQ(B0, 0);
  EXPECT_EQ(B11111111, 255);
  EXPECT_EQ(B00001111, 15);
  byte b = 200;
  boolean yes = true;
  word w = 65535;
  EXPECT_EQ(b + 0, 200);
  EXPECT_TRUE(yes);
  EXPECT_EQ(w + 0, 65535);
  EXPECT_NEAR(radians(180), PI, 1e-12);
  EXPECT_NEAR(degrees(HALF_PI), 90, 1e-12);
  EXPECT_EQ(ARDUINO, 10819);
#if defined(__AVR__) || defined(ESP32) || defined(ESP8266) || defined(ARDUINO_ARCH_AVR) ||         \
    defined(ARDUINO_ARCH_ESP32)
  ADD_FAILURE() << "an AVR or ESP macro is defined";
#endif
#ifndef ARDUINO_ARCH_QUORVANE
  ADD_FAILURE() << "ARDUINO_ARCH_QUORVANE is not defined";
#endif
}

TEST(ArduinoCore, RandomIsRepeatable) {
  randomSeed(42);
  long first[20];
  for (long &r : first) r = random(1000);
  randomSeed(42);
  for (long r : first) EXPECT_EQ(random(1000), r);
  randomSeed(43);
  int same = 0;
  for (long r : first) same += random(1000) == r;
  EXPECT_LT(same, 5);
  for (int i = 0; i < 1000; ++i) {
    const long r = random(-5, 5);
    EXPECT_GE(r, -5);
    EXPECT_LT(r, 5);
  }
  EXPECT_EQ(random(0), 0);
  EXPECT_EQ(random(7, 7), 7);
  EXPECT_EQ(random(9, 3), 9);
}

template <class T> std::string printed(T value, int format) {
  Capture c;
  c.print(value, format);
  return c.text;
}

TEST(ArduinoCore, PrintNumbersInEveryBase) {
  struct Case {
    std::string got, expected;
  };
  const Case cases[] = {
      {printed(255, DEC), "255"},
      {printed(255, HEX), "FF"},
      {printed(255, OCT), "377"},
      {printed(255, BIN), "11111111"},
      {printed(0, BIN), "0"},
      {printed(-1, DEC), "-1"},
      // A negative number in another base is its type's unsigned value.
      {printed(-1, HEX), "FFFFFFFF"},
      {printed(-2, BIN), "11111111111111111111111111111110"},
      {printed(-8, OCT), "37777777770"},
      {printed((unsigned char)200, DEC), "200"},
      {printed((unsigned char)200, HEX), "C8"},
      {printed((unsigned int)4294967295u, DEC), "4294967295"},
      {printed((unsigned int)4294967295u, HEX), "FFFFFFFF"},
      {printed((short)-300, DEC), "-300"},
      {printed((int8_t)-5, HEX), "FB"}, // int8_t is a signed char: its own 8 bits
      {printed((uint16_t)65535, HEX), "FFFF"},
      {printed(-123456789L, DEC), "-123456789"},
      {printed(123456789UL, HEX), "75BCD15"},
      {printed(std::numeric_limits<long long>::min(), DEC), "-9223372036854775808"},
      {printed(std::numeric_limits<long long>::max(), HEX), "7FFFFFFFFFFFFFFF"},
      {printed(-1LL, HEX), "FFFFFFFFFFFFFFFF"},
      {printed(std::numeric_limits<unsigned long long>::max(), DEC), "18446744073709551615"},
      {printed(35, 36), "Z"},
      {printed(65, 0), "A"},  // base 0: the byte itself
      {printed(10, 1), "10"}, // a base below 2: decimal
  };
  for (const Case &c : cases) EXPECT_EQ(c.got, c.expected);
  // long is the host's: 64 bits on this desktop (32 on the common boards).
  EXPECT_EQ(printed(-1L, HEX), std::string(sizeof(long) * 2, 'F'));
}

// A negative short or signed char in a base other than 10 is its own type's unsigned value, not
// int's; in base 10 it keeps its sign, and base 0 writes the byte.
TEST(ArduinoCore, PrintNarrowSignedTypes) {
  struct Case {
    std::string got, expected;
  };
  const Case cases[] = {
      {printed((short)-1, HEX), "FFFF"},
      {printed((short)-1, OCT), "177777"},
      {printed((short)-1, BIN), "1111111111111111"},
      {printed((short)-1, DEC), "-1"},
      {printed((short)-32768, HEX), "8000"},
      {printed((short)-32768, DEC), "-32768"},
      {printed((short)32767, HEX), "7FFF"},
      {printed((int16_t)-2, 36), "1EKE"}, // 65534 in base 36
      {printed((short)0x141, 0), "A"},    // the low byte
      {printed((signed char)-1, HEX), "FF"},
      {printed((signed char)-128, BIN), "10000000"},
      {printed((signed char)-128, DEC), "-128"},
      {printed((signed char)-5, OCT), "373"},
      {printed((signed char)127, HEX), "7F"},
      {printed((signed char)65, 0), "A"},
      {printed((unsigned short)65535, HEX), "FFFF"}, // as before: int holds it
  };
  for (const Case &c : cases) EXPECT_EQ(c.got, c.expected);
  Capture l;
  l.println((short)-1, HEX);
  l.println((signed char)-2, HEX);
  l.println((short)-3);
  EXPECT_EQ(l.text, "FFFF\r\nFE\r\n-3\r\n");
}

TEST(ArduinoCore, PrintDoubles) {
  struct Case {
    double value;
    int digits;
    const char *expected;
  };
  const Case cases[] = {
      {3.14159, 2, "3.14"},
      {3.14159, 4, "3.1416"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.125, 2, "0.13"},
      {123.456, 1, "123.5"},
      {-0.001, 2, "-0.00"},
      {1e9, 1, "1000000000.0"},
      {0.0, 3, "0.000"},
      {99.999, 2, "100.00"},
      {5e9, 2, "ovf"},
      {-5e9, 2, "ovf"},
      {NAN, 2, "nan"},
      {INFINITY, 2, "inf"},
      {-INFINITY, 2, "inf"},
      // Half a unit of the last digit added in binary, then the rest cut off: the binary value
      // and the sum's own rounding decide, not the decimal text.
      {16777216.125, 2, "16777216.12"}, // the sum 16777216.13 is 16777216.1299999… near 2^24
      {4.35, 1, "4.3"},                 // 4.3499999… + 0.05 stays below 4.4
      {-4.35, 1, "-4.3"},
      {1.45, 1, "1.5"},   // 1.4499999… + 0.05 rounds up to 1.5 exactly
      {1.005, 2, "1.00"}, // 1.00499999…
      {2.675, 2, "2.67"},
      {0.045, 2, "0.04"},
      {12.345, 2, "12.35"},
      {0.999999, 5, "1.00000"},
      {4294967040.0, 0, "4294967040"},
      {4294967040.0, 2, "4294967040.00"},
  };
  for (const Case &c : cases) {
    Capture p;
    p.print(c.value, c.digits);
    EXPECT_EQ(p.text, c.expected) << c.value << " with " << c.digits << " digits";
  }
  Capture p;
  p.print(1.5f); // a float as a double, two digits by default
  p.print(' ');
  p.print(2.0);
  EXPECT_EQ(p.text, "1.50 2.00");
}

TEST(ArduinoCore, PrintTextAndLines) {
  Capture p;
  p.print("text");
  p.print('c');
  p.print(String("S"));
  p.print(F("flash"));
  p.print(Pair(1, 2));
  EXPECT_EQ(p.text, "textcSflash(1,2)");
  Capture l;
  EXPECT_EQ(l.println(), 2u);
  EXPECT_EQ(l.println(42), 4u);
  l.println(F("f"));
  l.println(3.5, 1);
  l.println(255, HEX);
  l.println(Pair(3, 4));
  EXPECT_EQ(l.text, "\r\n42\r\nf\r\n3.5\r\nFF\r\n(3,4)\r\n");
  Capture f;
  EXPECT_EQ(f.printf("%d-%s-%04.1f", 5, "x", 2.25), 8u);
  EXPECT_EQ(f.text, "5-x-02.2");
  const std::string long_text(300, 'y');
  Capture g;
  EXPECT_EQ(g.printf("<%s>", long_text.c_str()), 302u);
  EXPECT_EQ(g.text, "<" + long_text + ">");
  Capture w;
  EXPECT_EQ(w.write("abc"), 3u);
  const uint8_t bytes[] = {'d', 'e'};
  EXPECT_EQ(w.write(bytes, 2), 2u);
  EXPECT_EQ(w.text, "abcde");
}

const char FLASH_TEXT[] PROGMEM = "in flash";
const uint16_t FLASH_WORDS[] PROGMEM = {0x1234, 0xBEEF};
const uint32_t FLASH_DWORD PROGMEM = 0xDEADBEEF;
const float FLASH_FLOAT PROGMEM = 2.5f;
const char *const FLASH_TABLE[] PROGMEM = {FLASH_TEXT};

TEST(ArduinoCore, ProgramMemory) {
  EXPECT_EQ(strlen_P(FLASH_TEXT), 8u);
  char copy[16];
  strcpy_P(copy, FLASH_TEXT);
  EXPECT_STREQ(copy, "in flash");
  char some[3] = {};
  memcpy_P(some, FLASH_TEXT, 2);
  EXPECT_STREQ(some, "in");
  EXPECT_EQ(pgm_read_byte(FLASH_TEXT + 3), 'f');
  EXPECT_EQ(pgm_read_word(&FLASH_WORDS[1]), 0xBEEF);
  EXPECT_EQ(pgm_read_dword(&FLASH_DWORD), 0xDEADBEEFu);
  EXPECT_EQ(pgm_read_float(&FLASH_FLOAT), 2.5f);
  EXPECT_EQ(pgm_read_ptr(&FLASH_TABLE[0]), (const void *)FLASH_TEXT);
  EXPECT_EQ(strcmp_P("in flash", FLASH_TEXT), 0);
  const __FlashStringHelper *f = F("flash string");
  EXPECT_EQ(String(f), "flash string");
  EXPECT_EQ(String("a") + F("b"), "ab");
}

TEST(ArduinoCore, StringFromNumbers) {
  struct Case {
    String got;
    const char *expected;
  };
  const Case cases[] = {
      {String(255, HEX), "ff"}, // itoa's lower case, unlike Print
      {String(-1, HEX), "ffffffff"},
      {String(-255), "-255"},
      {String(255, BIN), "11111111"},
      {String((unsigned char)200), "200"},
      {String((unsigned char)200, HEX), "c8"},
      {String(4294967295u), "4294967295"},
      {String(-7L), "-7"},
      {String(123456789UL, OCT), "726746425"},
      {String(-9LL), "-9"},
      {String(18446744073709551615ULL), "18446744073709551615"},
      {String(3.14159), "3.14"},
      {String(3.14159f, 3), "3.142"},
      {String(-0.5, 1), "-0.5"},
      {String(2.0, 0), "2"},
      {String('a'), "a"},
      {String("text"), "text"},
      {String(), ""},
      {String((const char *)nullptr), ""},
  };
  for (const Case &c : cases) EXPECT_STREQ(c.got.c_str(), c.expected);
}

// String(double, places) writes every digit: no buffer of its own cuts a long value.
TEST(ArduinoCore, StringOfLongDoubles) {
  struct Case {
    double value;
    unsigned char places;
    unsigned int length;
  };
  const Case cases[] = {
      {-1e308, 100, 411}, // the minus sign, 309 digits, the point, 100 places
      {1e308, 0, 309},
      {1.7976931348623157e308, 2, 312},    // the largest double
      {-1.7976931348623157e308, 255, 566}, // the most places an unsigned char gives
      {4.9406564584124654e-324, 255, 257}, // the smallest: 0. and 255 zeros
      {0.5, 255, 257},
      {-0.0, 3, 6},
  };
  for (const Case &c : cases) {
    const String s(c.value, c.places);
    EXPECT_EQ(s.length(), c.length) << c.value << " with " << c.places << " places";
    EXPECT_EQ(std::strlen(s.c_str()), s.length());
  }
  // The digits themselves: 1e308's double is 10^308 and a little more, written out whole.
  const std::string big = String(-1e308, 100).c_str();
  EXPECT_EQ(big.substr(0, 24), "-10000000000000000109790");
  EXPECT_EQ(big.substr(310), "." + std::string(100, '0'));
  EXPECT_EQ(String(-0.0, 3), "-0.000");
  EXPECT_EQ(std::string(String(0.5, 255).c_str()), "0.5" + std::string(254, '0'));
}

// String of a short or a signed char in a base: its own type's unsigned value, in lower case.
TEST(ArduinoCore, StringOfNarrowSignedTypes) {
  struct Case {
    String got;
    const char *expected;
  };
  const Case cases[] = {
      {String((short)-1, HEX), "ffff"},
      {String((short)-300), "-300"},
      {String((int16_t)-2, BIN), "1111111111111110"},
      {String((short)-32768, OCT), "100000"},
      {String((signed char)-1, HEX), "ff"},
      {String((signed char)-128, OCT), "200"},
      {String((int8_t)-5), "-5"},
      {String((unsigned short)65535, HEX), "ffff"},
  };
  for (const Case &c : cases) EXPECT_STREQ(c.got.c_str(), c.expected);
}

TEST(ArduinoCore, StringMembers) {
  String s = "Hello";
  EXPECT_EQ(s.length(), 5u);
  s += ", ";
  s += "world";
  s += '!';
  s += 42;
  EXPECT_EQ(s, "Hello, world!42");
  String t = String("a") + 1 + 'b' + 2.5 + String("c") + 7UL;
  EXPECT_EQ(t, "a1b2.50c7");
  EXPECT_EQ("x" + String(5), "x5");
  EXPECT_TRUE(String("abc").concat("def"));
  String self = "ab";
  self += self;
  EXPECT_EQ(self, "abab");
  self.concat(self.c_str() + 1);
  EXPECT_EQ(self, "ababbab");

  EXPECT_EQ(s.charAt(1), 'e');
  EXPECT_EQ(s.charAt(99), 0);
  EXPECT_EQ(s[0], 'H');
  s[0] = 'J';
  s[99] = 'x'; // past the end: nothing
  EXPECT_EQ(s.substring(0, 5), "Jello");
  s.setCharAt(0, 'H');
  s.setCharAt(500, 'Q');
  EXPECT_EQ(s, "Hello, world!42");

  EXPECT_EQ(s.indexOf('o'), 4);
  EXPECT_EQ(s.indexOf('o', 5), 8);
  EXPECT_EQ(s.indexOf('z'), -1);
  EXPECT_EQ(s.indexOf("world"), 7);
  EXPECT_EQ(s.indexOf("o", 9), -1);
  EXPECT_EQ(s.lastIndexOf('o'), 8);
  EXPECT_EQ(s.lastIndexOf('o', 7), 4);
  EXPECT_EQ(s.lastIndexOf("l"), 10);
  EXPECT_EQ(s.lastIndexOf("l", 9), 3);
  EXPECT_EQ(String().lastIndexOf('a'), -1);
  EXPECT_EQ(s.indexOf(""), 0);

  EXPECT_EQ(s.substring(7), "world!42");
  EXPECT_EQ(s.substring(7, 12), "world");
  EXPECT_EQ(s.substring(12, 7), "world"); // swapped
  EXPECT_EQ(s.substring(12, 100), "!42"); // clamped
  EXPECT_EQ(s.substring(100), "");

  String padded = " \t trim me \r\n";
  padded.trim();
  EXPECT_EQ(padded, "trim me");
  String blank = "   ";
  blank.trim();
  EXPECT_EQ(blank, "");

  EXPECT_EQ(String("123abc").toInt(), 123);
  EXPECT_EQ(String("-42").toInt(), -42);
  EXPECT_EQ(String("abc").toInt(), 0);
  EXPECT_FLOAT_EQ(String("3.5").toFloat(), 3.5f);
  EXPECT_DOUBLE_EQ(String("-0.25").toDouble(), -0.25);

  String c = "MiXeD 1";
  c.toUpperCase();
  EXPECT_EQ(c, "MIXED 1");
  c.toLowerCase();
  EXPECT_EQ(c, "mixed 1");

  String r = "aaaa";
  r.replace("aa", "b");
  EXPECT_EQ(r, "bb");
  r = "one two one";
  r.replace("one", "three");
  EXPECT_EQ(r, "three two three");
  r.replace(' ', '_');
  EXPECT_EQ(r, "three_two_three");
  r.replace("", "x"); // nothing to find: unchanged
  EXPECT_EQ(r, "three_two_three");
  r.remove(5);
  EXPECT_EQ(r, "three");
  r.remove(1, 2);
  EXPECT_EQ(r, "tee");
  r.remove(9, 1);
  EXPECT_EQ(r, "tee");

  EXPECT_TRUE(s.startsWith("Hello"));
  EXPECT_FALSE(s.startsWith("hello"));
  EXPECT_TRUE(s.startsWith("world", 7));
  EXPECT_FALSE(s.startsWith("world", 70));
  EXPECT_TRUE(s.endsWith("!42"));
  EXPECT_FALSE(s.endsWith("x!42 and more than the whole"));

  EXPECT_TRUE(String("abc") == "abc");
  EXPECT_TRUE("abc" == String("abc"));
  EXPECT_TRUE(String("abc") != String("abd"));
  EXPECT_TRUE(String("abc") < String("abd"));
  EXPECT_TRUE(String("b") > String("abc"));
  EXPECT_TRUE(String("a") <= String("a"));
  EXPECT_LT(String("abc").compareTo(String("abd")), 0);
  EXPECT_TRUE(String("HeLLo").equalsIgnoreCase(String("hello")));
  EXPECT_FALSE(String("Hello").equals("hello"));

  String big;
  EXPECT_TRUE(big.reserve(1000));
  const char *before = big.c_str();
  for (int i = 0; i < 1000; ++i) big += 'x';
  EXPECT_EQ(big.c_str(), before); // reserved: no move
  EXPECT_EQ(big.length(), 1000u);

  char out[6];
  String("characters").toCharArray(out, sizeof out);
  EXPECT_STREQ(out, "chara");
  String moved = static_cast<String &&>(big);
  EXPECT_EQ(moved.length(), 1000u);
  EXPECT_EQ(big.length(), 0u);
  String copy = moved;
  EXPECT_EQ(copy, moved);
}

TEST(ArduinoCore, NumbersAsTextAsAvrLibcWritesThem) {
  char buffer[80];
  struct Case {
    std::string got, expected;
  };
  const Case cases[] = {
      {itoa(0, buffer, 10), "0"},
      {itoa(-123, buffer, 10), "-123"},
      {itoa(255, buffer, 16), "ff"},      // lower case
      {itoa(-1, buffer, 16), "ffffffff"}, // another base: the type's unsigned value
      {itoa(5, buffer, 2), "101"},
      {itoa(35, buffer, 36), "z"},
      {itoa(std::numeric_limits<int>::min(), buffer, 10), "-2147483648"},
      {utoa(4294967295u, buffer, 10), "4294967295"},
      {utoa(8, buffer, 8), "10"},
      {ltoa(-9876543210L, buffer, 10), "-9876543210"},
      {ltoa(-1L, buffer, 16), "ffffffffffffffff"}, // a 64-bit long
      {ultoa(std::numeric_limits<unsigned long>::max(), buffer, 10), "18446744073709551615"},
      {ultoa(0xABCul, buffer, 16), "abc"},
      {dtostrf(3.14159, 7, 2, buffer), "   3.14"},
      {dtostrf(-2.5, 1, 0, buffer), "-2"},         // printf's rounding: half to even
      {dtostrf(2.675, -8, 1, buffer), "2.7     "}, // a negative width: left-aligned
      {dtostrf(1234.5, 0, 3, buffer), "1234.500"},
  };
  for (const Case &c : cases) EXPECT_EQ(c.got, c.expected);
}

struct LibraryPair {
  int a, b;
};
// A library's own operator+ on the cores' StringSumHelper, as libraries write them.
StringSumHelper &operator+(const StringSumHelper &left, const LibraryPair &pair) {
  StringSumHelper &sum = const_cast<StringSumHelper &>(left);
  sum.concat(pair.a);
  sum.concat('/');
  sum.concat(pair.b);
  return sum;
}

TEST(ArduinoCore, StringSumsJoinAsTheCoresJoin) {
  const int n = 42;
  EXPECT_EQ(String(String("n=") + n + " ms " + 2.5 + 'c' + 7UL), "n=42 ms 2.50c7");
  EXPECT_EQ(String('c' + String("d")), "cd");
  EXPECT_EQ(String(1 + String(2)), "12");
  EXPECT_EQ(String("text " + String(n)), "text 42");
  EXPECT_EQ(String(String("pair ") + LibraryPair{3, 4} + " done"), "pair 3/4 done");
  EXPECT_EQ(String("pair " + LibraryPair{5, 6}), "pair 5/6");
  const StringSumHelper sum = String("a") + 1;
  EXPECT_EQ(sum, "a1");
}

TEST(ArduinoCore, TheApisEnumsAndTheBoardsPins) {
  // The enums' values as the core API has them, their names macros too.
  EXPECT_EQ(LOW, 0);
  EXPECT_EQ(HIGH, 1);
  EXPECT_EQ(CHANGE, 2);
  EXPECT_EQ(FALLING, 3);
  EXPECT_EQ(RISING, 4);
  EXPECT_EQ(INPUT, 0);
  EXPECT_EQ(OUTPUT, 1);
  EXPECT_EQ(INPUT_PULLUP, 2);
  EXPECT_EQ(LSBFIRST, 0);
  EXPECT_EQ(MSBFIRST, 1);
  const BitOrder order = MSBFIRST;
  const uint8_t as_byte = order;
  EXPECT_EQ(as_byte, 1);
  // SS is --pins cs's default, the rest the common ESP32 board's.
  const app_options defaults;
  EXPECT_EQ(SS, defaults.pins[wire_cs]);
  EXPECT_EQ((std::vector<int>{MOSI, MISO, SCK, SDA, SCL, LED_BUILTIN, A0, A7}),
            (std::vector<int>{23, 19, 18, 21, 22, 2, 36, 43}));
  EXPECT_EQ(NUM_DIGITAL_PINS, MAX_PIN + 1);
  EXPECT_EQ(F_CPU, 240000000L);
  EXPECT_EQ(clockCyclesPerMicrosecond(), 240L);
  EXPECT_EQ(ARDUINO_QUORVANE_BOARD + 0, 1);
}

} // namespace
