// PanelKit: e-paper panels on SSD16xx-class controllers, laid out as the widely used display
// libraries are: this header names the rest (src/epd/ the controller family, src/gdey/ the
// panels, includes relative to src/), the panel tables are C, chip select and data/command go
// through the fast-pin registers where the core has them.
#ifndef PANEL_KIT_H
#define PANEL_KIT_H

#if ARDUINO >= 100
#include "Arduino.h"
#else
#include "WProgram.h"
#endif

#include "epd/EpdBase.h"
#include "gdey/Gdey042.h"

#define PANEL_KIT_VERSION "2.1.0"

// "WIDTHxHEIGHT" for a message: String("panel ") + size joins it as the cores' Strings join.
struct PanelSize {
  uint16_t width, height;
};
StringSumHelper &operator+(const StringSumHelper &text, const PanelSize &size);

// "name: V.VV V" (dtostrf, two decimals, right-aligned in six) into buffer, which holds 32.
char *panelKitVolts(char *buffer, const char *name, double volts);

#endif
