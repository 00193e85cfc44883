// constrain: a template, each argument evaluated once
#include <Arduino.h>

long probe(long x) {
  return constrain(x, 0, 10);
}
