// The panel model as a value: refreshes with their phases and residue, an OLED's instant
// pictures, and the picture of it all in given colours.
#include "emulator/glass/glass.h"

#include <algorithm>
#include <cstring>

namespace {

inline bool bit_at(const std::uint8_t *plane, int x, int y) {
  return (plane[std::size_t(y) * ROW_BYTES + unsigned(x) / 8] >> (7 - unsigned(x) % 8)) & 1;
}
inline void set_bit(std::uint8_t *plane, int x, int y, bool on) {
  std::uint8_t &byte = plane[std::size_t(y) * ROW_BYTES + unsigned(x) / 8];
  const std::uint8_t mask = std::uint8_t(0x80u >> (unsigned(x) % 8));
  byte = on ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
}
inline bool inside(const panel_area &a, int x, int y) {
  return x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h;
}
inline bool drives(const glass &g, int x, int y) {
  return inside(g.area, x, y) && (!g.masked || bit_at(g.driven, x, y));
}

// A full or fast refresh whose time is over leaves S = D and no residue in its area.
void settle(glass *g, std::uint64_t now_us) {
  if (!g->active || now_us - g->start_us < g->length_us) return;
  g->active = false;
  if (g->mode == refresh_partial) return; // took effect at its start
  const panel_area &a = g->area;
  if (g->masked) {
    for (int y = a.y; y < a.y + a.h; ++y)
      for (int x = a.x; x < a.x + a.w; ++x)
        if (bit_at(g->driven, x, y)) {
          set_bit(g->shown, x, y, bit_at(g->drawn, x, y));
          g->residue[std::size_t(y) * V_WIDTH + x] = 0;
        }
    return;
  }
  for (int y = a.y; y < a.y + a.h; ++y) {
    // The area is whole bytes wide (or reaches the row's last byte): copy them.
    std::memcpy(&g->shown[std::size_t(y) * ROW_BYTES + a.x / 8],
                &g->drawn[std::size_t(y) * ROW_BYTES + a.x / 8], std::size_t(a.w + 7) / 8);
    std::memset(&g->residue[std::size_t(y) * V_WIDTH + a.x], 0, std::size_t(a.w));
  }
}

int phase_at(glass *g, std::uint64_t now_us) {
  settle(g, now_us);
  if (!g->active) return -1;
  if (g->phase_ms == 0) return g->phases - 1; // all but the last phase are empty
  return int(std::min<std::uint64_t>(std::uint64_t(g->phases - 1),
                                     (now_us - g->start_us) / (std::uint64_t(g->phase_ms) * 1000)));
}

// Whether the pixel shows lit during phase k of the refresh in progress (it is in its area).
bool phase_lit(const glass &g, int k, int x, int y) {
  if (g.mode == refresh_fast) return k == 0 ? !bit_at(g.drawn, x, y) : bit_at(g.drawn, x, y);
  switch (k) {
  case 0:
    return !bit_at(g.shown_before, x, y);
  case 1:
    return true;
  case 2:
    return false;
  default:
    return bit_at(g.drawn, x, y);
  }
}

} // namespace

bool panel_clip(int x, int y, int w, int h, panel_area *out) {
  if (w <= 0 || h <= 0) return false;
  std::int64_t left = x, top = y, right = std::int64_t(x) + w, bottom = std::int64_t(y) + h;
  left = std::max<std::int64_t>(left, 0), top = std::max<std::int64_t>(top, 0);
  right = std::min<std::int64_t>(right, V_WIDTH), bottom = std::min<std::int64_t>(bottom, V_HEIGHT);
  if (left >= right || top >= bottom) return false;
  left = left / 8 * 8;
  right = std::min<std::int64_t>((right + 7) / 8 * 8, V_WIDTH);
  out->x = int(left), out->y = int(top), out->w = int(right - left), out->h = int(bottom - top);
  return true;
}

void glass_reset(glass *g, const std::uint32_t timing_ms[3]) {
  std::memset(g->shown, 0, sizeof g->shown);
  std::memset(g->residue, 0, sizeof g->residue);
  std::memcpy(g->timing, timing_ms, sizeof g->timing);
  g->counts = refresh_counts();
  g->generation = 0;
  g->frames = 0;
  g->frame_pending = false;
  g->active = false;
  g->masked = false;
  g->brightness = -1;
}

void glass_set_instant(glass *g, bool on) {
  g->instant = on;
}

std::uint64_t glass_refresh(glass *g, refresh_mode m, const panel_area &a,
                            const std::uint8_t *picture, const std::uint8_t *mask,
                            std::uint64_t t0_us) {
  settle(g, t0_us);
  g->active = true;
  g->mode = m, g->area = a, g->start_us = t0_us;
  g->length_us = g->instant ? 0 : std::uint64_t(g->timing[m]) * 1000;
  g->phases = m == refresh_full ? 4 : m == refresh_fast ? 2 : 1;
  g->phase_ms = g->timing[m] / std::uint32_t(g->phases);
  std::memcpy(g->shown_before, g->shown, sizeof g->shown);
  std::memcpy(g->drawn, picture, sizeof g->drawn);
  g->masked = mask != nullptr;
  if (g->masked) std::memcpy(g->driven, mask, sizeof g->driven);
  ++g->generation;
  refresh_counts &counts = g->counts;
  if (m == refresh_full) {
    counts.partial_since_full = 0;
    ++counts.full;
  } else if (m == refresh_fast) {
    ++counts.fast;
  } else {
    ++counts.partial, ++counts.partial_since_full;
    counts.most_partial_between_full =
        std::max(counts.most_partial_between_full, counts.partial_since_full);
    for (int y = a.y; y < a.y + a.h; ++y)
      for (int x = a.x; x < a.x + a.w; ++x) {
        if (g->masked && !bit_at(g->driven, x, y)) continue;
        const bool was = bit_at(g->shown, x, y), now = bit_at(g->drawn, x, y);
        std::uint8_t &r = g->residue[std::size_t(y) * V_WIDTH + x];
        if (was && !now && r < 3 && !g->instant) ++r;
        set_bit(g->shown, x, y, now);
      }
  }
  settle(g, t0_us); // a refresh of no time is over at once
  return g->length_us;
}

void glass_show(glass *g, const std::uint8_t *picture, int level, bool off, std::uint64_t now_us) {
  settle(g, now_us);
  g->active = false;
  static const std::uint8_t dark[BIT_BUFFER_SIZE] = {};
  const std::uint8_t *next = off ? dark : picture;
  const int brightness = std::max(0, std::min(255, level));
  // A new picture (its pixels, or the brightness of lit ones, changed): the one before it is a
  // frame if it stood long enough.
  if (std::memcmp(g->shown, next, sizeof g->shown) != 0 ||
      (brightness != g->brightness && std::memcmp(next, dark, sizeof dark) != 0)) {
    g->frames = glass_frames(g, now_us);
    g->frame_pending = true, g->frame_since_us = now_us;
  }
  std::memcpy(g->shown, next, sizeof g->shown);
  std::memset(g->residue, 0, sizeof g->residue);
  g->brightness = brightness;
  ++g->generation;
}

std::uint64_t glass_frames(const glass *g, std::uint64_t now_us) {
  return g->frames + (g->frame_pending && now_us - g->frame_since_us >= GLASS_FRAME_US);
}

std::uint8_t brightness_channel(std::uint8_t lit, std::uint8_t unlit, int level) {
  return std::uint8_t(int(unlit) + (int(lit) - int(unlit)) * (255 + 3 * level) / 1020);
}

int glass_phase(glass *g, std::uint64_t now_us) {
  const int k = phase_at(g, now_us);
  return g->active && g->mode != refresh_partial ? k : -1;
}

const std::uint8_t *glass_bits(glass *g, std::uint64_t now_us) {
  settle(g, now_us);
  return g->shown;
}

int glass_residue(glass *g, int x, int y, std::uint64_t now_us) {
  settle(g, now_us);
  return g->residue[std::size_t(y) * V_WIDTH + x];
}

std::uint8_t residue_channel(std::uint8_t lit, std::uint8_t unlit, int r) {
  return std::uint8_t(int(unlit) + (int(lit) - int(unlit)) * r / 8);
}

int glass_picture_width(const glass_looks &looks) {
  return V_WIDTH * looks.scale + (V_WIDTH - 1) * looks.gap;
}
int glass_picture_height(const glass_looks &looks) {
  return V_HEIGHT * looks.scale + (V_HEIGHT - 1) * looks.gap;
}

void glass_render(glass *g, std::uint8_t *rgba, const glass_looks &looks, std::uint64_t now_us) {
  const int k = glass_phase(g, now_us);
  // Colours by class: 0 … 3 unlit with that residue, 4 lit; the top rows' own, then the rest's.
  std::uint8_t colours[2][5][4];
  for (int band = 0; band < 2; ++band) {
    const std::uint8_t *lit = band == 0 && looks.lit_top ? looks.lit_top : looks.lit;
    std::uint8_t(&colour)[5][4] = colours[band];
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 3; ++c) colour[r][c] = residue_channel(lit[c], looks.unlit[c], r);
      colour[r][3] = 255;
    }
    std::memcpy(colour[4], lit, 3), colour[4][3] = 255;
    if (g->brightness >= 0)
      for (int c = 0; c < 3; ++c)
        colour[4][c] = brightness_channel(lit[c], looks.unlit[c], g->brightness);
  }
  const int top_rows = looks.lit_top ? looks.top_rows : 0;

  const int scale = looks.scale, gap = looks.gap;
  const int width = glass_picture_width(looks), height = glass_picture_height(looks);
  const std::size_t row_bytes = std::size_t(width) * 4;
  // Gap rows and columns are the plain unlit colour.
  for (std::size_t n = 0; n < row_bytes * std::size_t(height); n += 4)
    std::memcpy(rgba + n, colours[1][0], 4);
  for (int y = 0; y < V_HEIGHT; ++y) {
    const std::uint8_t(&colour)[5][4] = colours[y < top_rows ? 0 : 1];
    std::uint8_t *row = rgba + row_bytes * std::size_t(y) * std::size_t(scale + gap);
    for (int x = 0; x < V_WIDTH; ++x) {
      int cls;
      if (k >= 0 && drives(*g, x, y))
        cls = phase_lit(*g, k, x, y) ? 4 : 0;
      else
        cls = bit_at(g->shown, x, y) ? 4 : g->residue[std::size_t(y) * V_WIDTH + x];
      std::uint8_t *p = row + std::size_t(x) * std::size_t(scale + gap) * 4;
      for (int s = 0; s < scale; ++s) std::memcpy(p + 4 * s, colour[cls], 4);
    }
    for (int s = 1; s < scale; ++s) std::memcpy(row + row_bytes * s, row, row_bytes);
  }
}

std::uint64_t glass_key(glass *g, std::uint64_t now_us) {
  const int k = glass_phase(g, now_us);
  return g->generation * 16 + std::uint64_t(k < 0 ? 15 : k);
}

std::uint64_t glass_next_change(glass *g, std::uint64_t now_us) {
  const int k = phase_at(g, now_us);
  if (k < 0) return UINT64_MAX;
  if (k < g->phases - 1) return g->start_us + std::uint64_t(k + 1) * g->phase_ms * 1000;
  return g->start_us + g->length_us;
}
