// max: a template, each argument evaluated once
#include <Arduino.h>

long probe(long x) {
  return max(x, 3);
}
