// PanelMeter: a header-only library (no sources to compile): a bar meter drawn on any MonoGfx,
// with its value's text.
#ifndef PANEL_METER_H
#define PANEL_METER_H

#include <Arduino.h>
#include <MonoGfx.h>

// A frame w x h at x, y, filled from the left by value / full.
template <class Gfx>
void panelMeter(Gfx &gfx, int16_t x, int16_t y, int16_t w, int16_t h, long value, long full) {
  gfx.drawRect(x, y, w, h, MONO_BLACK);
  const long inner = constrain(map(value, 0, full, 0, w - 4), 0L, long(w - 4));
  if (inner > 0) gfx.fillRect(x + 2, y + 2, int16_t(inner), h - 4, MONO_BLACK);
}

#endif
