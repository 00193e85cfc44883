// StringSumHelper: String + int + "…" chains, and a library's own operator+
#include <Arduino.h>

struct Pair {
  int a, b;
};
StringSumHelper &operator+(const StringSumHelper &left, const Pair &pair) {
  StringSumHelper &sum = const_cast<StringSumHelper &>(left);
  sum.concat(pair.a);
  sum.concat(pair.b);
  return sum;
}
String probe(int n) {
  String s = String("n=") + n + " ms " + 2.5 + 'c';
  return s + Pair{1, 2} + " done " + 'x' + String(5);
}
