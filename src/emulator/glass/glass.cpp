// The panel model as a value: refreshes with their phases and residue, an OLED's instant
// pictures, and the picture of it all in given colours.
#include "emulator/glass/glass.h"

#include <algorithm>
#include <cstring>

const std::uint8_t GLASS_RED[3] = {204, 0, 0};

namespace {

// A pixel's residue byte: the ghost's strength (0 … 3) and whether it is pink.
constexpr std::uint8_t GHOST_COUNT = 3, GHOST_PINK = 4;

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

// A driven pixel at the end of a full, fast, colour or grey refresh: S = D (or its level), red
// as drawn, no residue.
void settle_pixel(glass *g, int x, int y) {
  const std::size_t n = std::size_t(y) * V_WIDTH + std::size_t(x);
  g->residue[n] = 0;
  if (g->kind == glass_kind_grey) {
    g->level[n] = g->level_drawn[n];
    set_bit(g->shown, x, y, g->level[n] >= GLASS_LEVELS / 2);
    return;
  }
  const bool lit = bit_at(g->drawn, x, y);
  set_bit(g->shown, x, y, lit);
  if (g->colours == colours_bwr) set_bit(g->red, x, y, bit_at(g->red_drawn, x, y));
  if (g->colours == colours_grey4) g->level[n] = lit ? GLASS_LEVELS - 1 : 0;
}

// A full or fast refresh whose time is over leaves S = D and no residue in its area.
void settle(glass *g, std::uint64_t now_us) {
  if (!g->active || now_us - g->start_us < g->length_us) return;
  g->active = false;
  if (g->mode == refresh_partial) return; // took effect at its start
  const panel_area &a = g->area;
  // A black/white/red glass's whole area: its rows of S and of red copied as bytes.
  if (!g->masked && g->colours == colours_bwr && g->kind != glass_kind_grey) {
    for (int y = a.y; y < a.y + a.h; ++y) {
      const std::size_t at = std::size_t(y) * ROW_BYTES + std::size_t(a.x) / 8;
      const std::size_t n = std::size_t(a.w + 7) / 8;
      std::memcpy(&g->shown[at], &g->drawn[at], n);
      std::memcpy(&g->red[at], &g->red_drawn[at], n);
      std::memset(&g->residue[std::size_t(y) * V_WIDTH + std::size_t(a.x)], 0, std::size_t(a.w));
    }
    return;
  }
  if (g->colours != colours_bw || g->kind != glass_kind_bw) {
    for (int y = a.y; y < a.y + a.h; ++y)
      for (int x = a.x; x < a.x + a.w; ++x)
        if (!g->masked || bit_at(g->driven, x, y)) settle_pixel(g, x, y);
    return;
  }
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
  const std::uint64_t elapsed = now_us - g->start_us;
  for (int k = 0; k < g->phases - 1; ++k)
    if (elapsed < std::uint64_t(g->ends_ms[k]) * 1000) return k;
  return g->phases - 1;
}

// The colour classes of glass_render: 0 … 3 unlit with that grey residue, 4 lit, 5 red, 6 … 8
// unlit with a pink residue of 1 … 3, and 9 + L ink level L.
constexpr int CLASS_LIT = 4, CLASS_RED = 5, CLASS_PINK = 5, CLASS_LEVEL = 9;
constexpr int CLASSES = CLASS_LEVEL + GLASS_LEVELS;

// The class of a pixel during phase k of a colour refresh (it is in its area).
int colour_phase_class(const glass &g, int k, int x, int y) {
  switch (k) {
  case 0: // the inverse of the old picture: its black white, the rest black
    return bit_at(g.shown_before, x, y) ? 0 : CLASS_LIT;
  case 1:
    return CLASS_LIT;
  case 2:
    return 0;
  case 3: // the new black and white, red still white
    return bit_at(g.drawn, x, y) && !bit_at(g.red_drawn, x, y) ? CLASS_LIT : 0;
  default:
    return g.colours == colours_bwr && bit_at(g.red_drawn, x, y) ? CLASS_RED
           : bit_at(g.drawn, x, y)                               ? CLASS_LIT
                                                                 : 0;
  }
}

// The class of a residue byte on an unlit pixel.
inline int ghost_class(std::uint8_t r) {
  const int count = r & GHOST_COUNT;
  return (r & GHOST_PINK) && count ? CLASS_PINK + count : count;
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
  std::memset(g->red, 0, sizeof g->red);
  std::memset(g->level, 0, sizeof g->level);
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

void glass_set_colours(glass *g, panel_colour_set colours) {
  g->colours = colours;
}

namespace {

// A refresh begun: its kind, time and phases, the pictures it drives to, and its count.
void begin_refresh(glass *g, refresh_mode m, glass_refresh_kind kind, const panel_area &a,
                   std::uint32_t length_ms, const std::uint8_t *picture, const std::uint8_t *red,
                   const std::uint8_t *mask, std::uint64_t t0_us) {
  settle(g, t0_us);
  g->active = true;
  g->mode = m, g->kind = kind, g->area = a, g->start_us = t0_us;
  g->length_us = g->instant ? 0 : std::uint64_t(length_ms) * 1000;
  g->phases = kind == glass_kind_colour ? GLASS_COLOUR_PHASES
              : kind == glass_kind_grey ? 1
              : m == refresh_full       ? 4
              : m == refresh_fast       ? 2
                                        : 1;
  g->phase_ms = length_ms / std::uint32_t(g->phases);
  if (kind == glass_kind_colour) {
    std::uint32_t shares = 0;
    for (int k = 0; k < GLASS_COLOUR_PHASES; ++k) {
      shares += std::uint32_t(GLASS_COLOUR_SHARES[k]);
      g->ends_ms[k] = std::uint32_t(std::uint64_t(length_ms) * shares / 20);
    }
  } else {
    for (int k = 0; k < g->phases; ++k)
      g->ends_ms[k] = k == g->phases - 1 ? length_ms : g->phase_ms * std::uint32_t(k + 1);
  }
  std::memcpy(g->shown_before, g->shown, sizeof g->shown);
  if (picture) std::memcpy(g->drawn, picture, sizeof g->drawn);
  if (red) {
    std::memcpy(g->red_drawn, red, sizeof g->red_drawn);
    for (std::size_t n = 0; n < sizeof g->drawn; ++n) g->drawn[n] &= std::uint8_t(~red[n]);
  } else if (g->colours == colours_bwr) {
    std::memset(g->red_drawn, 0, sizeof g->red_drawn);
  }
  g->masked = mask != nullptr;
  if (g->masked) std::memcpy(g->driven, mask, sizeof g->driven);
  ++g->generation;
}

} // namespace

std::uint64_t glass_refresh_colour(glass *g, refresh_mode m, const panel_area &a,
                                   const std::uint8_t *picture, const std::uint8_t *red,
                                   const std::uint8_t *mask, std::uint64_t t0_us) {
  if (m == refresh_partial) return glass_refresh(g, m, a, picture, mask, t0_us);
  begin_refresh(g, m, glass_kind_colour, a, g->timing[m], picture, red, mask, t0_us);
  refresh_counts &counts = g->counts;
  if (m == refresh_full)
    counts.partial_since_full = 0, ++counts.full;
  else
    ++counts.fast;
  settle(g, t0_us);
  return g->length_us;
}

std::uint64_t glass_refresh_levels(glass *g, const std::uint8_t *levels, const std::uint8_t *mask,
                                   std::uint32_t length_ms, std::uint64_t t0_us) {
  const panel_area whole = {0, 0, V_WIDTH, V_HEIGHT};
  begin_refresh(g, refresh_full, glass_kind_grey, whole, length_ms, nullptr, nullptr, mask, t0_us);
  for (std::size_t n = 0; n < sizeof g->level_drawn; ++n)
    g->level_drawn[n] = std::min<std::uint8_t>(levels[n], GLASS_LEVELS - 1);
  g->counts.partial_since_full = 0, ++g->counts.full;
  settle(g, t0_us);
  return g->length_us;
}

std::uint64_t glass_refresh(glass *g, refresh_mode m, const panel_area &a,
                            const std::uint8_t *picture, const std::uint8_t *mask,
                            std::uint64_t t0_us) {
  begin_refresh(g, m, glass_kind_bw, a, g->timing[m], picture, nullptr, mask, t0_us);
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
    // A pixel a partial refresh takes from black to white keeps a grey ghost, one it takes from
    // red to white a pink one: one step stronger each time (at most 3), its colour the last
    // ink's. A driven pixel loses its red.
    const bool bwr = g->colours == colours_bwr, grey = g->colours == colours_grey4;
    for (int y = a.y; y < a.y + a.h; ++y)
      for (int x = a.x; x < a.x + a.w; ++x) {
        if (g->masked && !bit_at(g->driven, x, y)) continue;
        const bool was = bit_at(g->shown, x, y), now = bit_at(g->drawn, x, y);
        const std::size_t n = std::size_t(y) * V_WIDTH + std::size_t(x);
        std::uint8_t &r = g->residue[n];
        const bool was_red = bwr && bit_at(g->red, x, y);
        if (!now && !g->instant && (was || was_red)) {
          const int count = std::min(int(GHOST_COUNT), (r & GHOST_COUNT) + 1);
          r = std::uint8_t(count | (was_red ? GHOST_PINK : 0));
        }
        set_bit(g->shown, x, y, now);
        if (was_red) set_bit(g->red, x, y, false);
        if (grey) g->level[n] = now ? GLASS_LEVELS - 1 : 0;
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
  return g->residue[std::size_t(y) * V_WIDTH + x] & GHOST_COUNT;
}

bool glass_ghost_red(glass *g, int x, int y, std::uint64_t now_us) {
  settle(g, now_us);
  const std::uint8_t r = g->residue[std::size_t(y) * V_WIDTH + x];
  return (r & GHOST_PINK) && (r & GHOST_COUNT);
}

bool glass_red(glass *g, int x, int y, std::uint64_t now_us) {
  settle(g, now_us);
  return g->colours == colours_bwr && bit_at(g->red, x, y);
}

int glass_level(glass *g, int x, int y, std::uint64_t now_us) {
  settle(g, now_us);
  if (g->colours == colours_grey4) return g->level[std::size_t(y) * V_WIDTH + x];
  return bit_at(g->shown, x, y) ? GLASS_LEVELS - 1 : 0;
}

bool glass_shows_colour(glass *g, std::uint64_t now_us, int *px, int *py) {
  settle(g, now_us);
  if (g->colours == colours_bw) return false;
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < V_WIDTH; ++x) {
      const int level = g->level[std::size_t(y) * V_WIDTH + x];
      const bool colour = g->colours == colours_bwr ? bit_at(g->red, x, y)
                                                    : level != 0 && level != GLASS_LEVELS - 1;
      if (colour) return *px = x, *py = y, true;
    }
  return false;
}

std::uint8_t grey_channel(std::uint8_t lit, std::uint8_t unlit, int level) {
  return std::uint8_t(int(unlit) + (int(lit) - int(unlit)) * level / (GLASS_LEVELS - 1));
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
  // Colours by class (colour_phase_class): the top rows' own, then the rest's.
  std::uint8_t colours[2][CLASSES][4];
  const std::uint8_t *red = looks.red ? looks.red : GLASS_RED;
  for (int band = 0; band < 2; ++band) {
    const std::uint8_t *lit = band == 0 && looks.lit_top ? looks.lit_top : looks.lit;
    std::uint8_t(&colour)[CLASSES][4] = colours[band];
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) {
        colour[r][c] = residue_channel(lit[c], looks.unlit[c], r);
        if (r) colour[CLASS_PINK + r][c] = residue_channel(red[c], looks.unlit[c], r);
      }
    std::memcpy(colour[CLASS_LIT], lit, 3);
    if (g->brightness >= 0)
      for (int c = 0; c < 3; ++c)
        colour[CLASS_LIT][c] = brightness_channel(lit[c], looks.unlit[c], g->brightness);
    std::memcpy(colour[CLASS_RED], red, 3);
    for (int level = 0; level < GLASS_LEVELS; ++level)
      for (int c = 0; c < 3; ++c)
        colour[CLASS_LEVEL + level][c] = grey_channel(lit[c], looks.unlit[c], level);
    for (int n = 0; n < CLASSES; ++n) colour[n][3] = 255;
  }
  // A grey refresh shows what was there until its end.
  const bool phased = k >= 0 && g->kind != glass_kind_grey;
  const bool colour_phases = g->kind == glass_kind_colour;
  const panel_colour_set set = g->colours;
  const int top_rows = looks.lit_top ? looks.top_rows : 0;

  const int scale = looks.scale, gap = looks.gap;
  const int width = glass_picture_width(looks), height = glass_picture_height(looks);
  const std::size_t row_bytes = std::size_t(width) * 4;
  // Gap rows and columns are the plain unlit colour.
  for (std::size_t n = 0; n < row_bytes * std::size_t(height); n += 4)
    std::memcpy(rgba + n, colours[1][0], 4);
  for (int y = 0; y < V_HEIGHT; ++y) {
    const std::uint8_t(&colour)[CLASSES][4] = colours[y < top_rows ? 0 : 1];
    std::uint8_t *row = rgba + row_bytes * std::size_t(y) * std::size_t(scale + gap);
    for (int x = 0; x < V_WIDTH; ++x) {
      int cls;
      const std::size_t n = std::size_t(y) * V_WIDTH + std::size_t(x);
      if (phased && drives(*g, x, y))
        cls = colour_phases ? colour_phase_class(*g, k, x, y) : phase_lit(*g, k, x, y) ? 4 : 0;
      else if (set == colours_bw)
        cls = bit_at(g->shown, x, y) ? CLASS_LIT : g->residue[n];
      else if (set == colours_bwr)
        cls = bit_at(g->red, x, y)     ? CLASS_RED
              : bit_at(g->shown, x, y) ? CLASS_LIT
                                       : ghost_class(g->residue[n]);
      else
        cls = g->level[n] ? CLASS_LEVEL + g->level[n] : ghost_class(g->residue[n]);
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
  if (k < g->phases - 1) return g->start_us + std::uint64_t(g->ends_ms[k]) * 1000;
  return g->start_us + g->length_us;
}
