// String: the core's text type
#include <Arduino.h>

String probe(int n) {
  return String(n, HEX) + String(1.5, 3);
}
