// A region of the plane as a box of a panel's glass: the shared arithmetic of our drivers.
#pragma once

#include "display/bit_buffer.h"

#include <cstdint>

// A box of the glass: sources u0 … u1 − 1, gates v0 … v1 − 1, u0 and u1 on RAM byte edges
// (u1 may stop at the glass's last source).
struct glass_box {
  int u0, u1, v0, v1;
};

// The glass's sources and gates: the display turned quarter_turns.
inline int glass_box_sources(int quarter_turns) {
  return quarter_turns & 1 ? V_HEIGHT : V_WIDTH;
}
inline int glass_box_gates(int quarter_turns) {
  return quarter_turns & 1 ? V_WIDTH : V_HEIGHT;
}

// The plane's region x … x + w − 1, y … y + h − 1, clipped to the display, as the glass's
// sources u0 … u1 − 1 and gates v0 … v1 − 1 that hold it (transfer.h's turns), not widened;
// false when empty. Safe for every int.
inline bool plane_to_glass(int quarter_turns, int x, int y, int w, int h, glass_box *box) {
  if (w <= 0 || h <= 0) return false;
  std::int64_t x0 = x, y0 = y, x1 = std::int64_t(x) + w, y1 = std::int64_t(y) + h;
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > V_WIDTH) x1 = V_WIDTH;
  if (y1 > V_HEIGHT) y1 = V_HEIGHT;
  if (x0 >= x1 || y0 >= y1) return false;
  std::int64_t u0, u1, v0, v1;
  switch (quarter_turns & 3) {
  case 0:
    u0 = x0, u1 = x1, v0 = y0, v1 = y1;
    break;
  case 1:
    u0 = V_HEIGHT - y1, u1 = V_HEIGHT - y0, v0 = x0, v1 = x1;
    break;
  case 2:
    u0 = V_WIDTH - x1, u1 = V_WIDTH - x0, v0 = V_HEIGHT - y1, v1 = V_HEIGHT - y0;
    break;
  default:
    u0 = y0, u1 = y1, v0 = V_WIDTH - x1, v1 = V_WIDTH - x0;
    break;
  }
  box->u0 = int(u0), box->u1 = int(u1), box->v0 = int(v0), box->v1 = int(v1);
  return true;
}

// The same box widened to whole bytes along the sources (the rows of an e-paper RAM).
inline bool plane_to_glass_box(int quarter_turns, int x, int y, int w, int h, glass_box *box) {
  if (!plane_to_glass(quarter_turns, x, y, w, h, box)) return false;
  const int sources = glass_box_sources(quarter_turns);
  box->u0 = box->u0 / 8 * 8;
  box->u1 = (box->u1 + 7) / 8 * 8;
  if (box->u1 > sources) box->u1 = sources;
  return true;
}
