// An object that knows how to print itself: Print's print(x) and println(x) call x.printTo.
#pragma once

#include <stddef.h>

class Print;

class Printable {
public:
  virtual ~Printable() = default;
  virtual size_t printTo(Print &p) const = 0;
};
