// min: a template, each argument evaluated once
#include <Arduino.h>

long probe(long x) {
  return min(x, 3);
}
