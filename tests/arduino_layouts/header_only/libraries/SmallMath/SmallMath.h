// SmallMath: a library of one header and nothing to compile (no library.properties, no src/).
#ifndef SMALL_MATH_H
#define SMALL_MATH_H

#include <Arduino.h>

template <class T> T smallMathMean(const T *values, size_t n) {
  T sum = 0;
  for (size_t i = 0; i < n; i++) sum += values[i];
  return n ? T(sum / T(n)) : T(0);
}

#endif
