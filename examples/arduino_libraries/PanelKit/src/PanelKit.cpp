#include "PanelKit.h"

#include <inttypes.h>

StringSumHelper &operator+(const StringSumHelper &text, const PanelSize &size) {
  // As the libraries for the cores write their own: the sum is the helper itself, grown.
  StringSumHelper &sum = const_cast<StringSumHelper &>(text);
  sum.concat(size.width);
  sum.concat('x');
  sum.concat(size.height);
  return sum;
}

char *panelKitVolts(char *buffer, const char *name, double volts) {
  char number[16];
  dtostrf(volts, 6, 2, number);
  snprintf(buffer, 32, "%s:%s V", name, number);
  return buffer;
}
