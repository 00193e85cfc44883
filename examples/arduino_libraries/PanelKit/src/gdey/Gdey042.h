// Gdey042: the 4.2-inch 400 x 300 panel on an SSD1683. Its chip select is the board's SS unless
// another pin is given.
#ifndef GDEY042_H
#define GDEY042_H

#include "epd/EpdBase.h"

class Gdey042 : public EpdBase {
public:
  explicit Gdey042(int8_t cs = SS, int8_t dc = 17, int8_t rst = 16, int8_t busy = 4);
  static const char *name() { return "GDEY042"; }
};

#endif
