#include "emulator/glass/glass.h"

#include "emulator/board/board.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint8_t shown[BIT_BUFFER_SIZE];                   // S
std::uint8_t residue[std::size_t(V_WIDTH) * V_HEIGHT]; // R, a byte a pixel
std::uint8_t shown_before[BIT_BUFFER_SIZE];            // S when the refresh began
std::uint8_t drawn[BIT_BUFFER_SIZE];                   // D when the refresh began
// The pixels of the area the refresh in progress drives (a controller's glass may drive only
// some): 1 bits; all of the area when masked is false.
std::uint8_t driven[BIT_BUFFER_SIZE];
bool masked = false;
// An OLED glass (glass_show): lit pixels at this brightness, 0 … 255; -1 for e-paper.
int brightness = -1;
std::uint32_t timing[3]; // the refreshes' times in ms, by refresh_mode: set by panel_reset
bool instant = false;    // --panel instant: every refresh at once, no flash, no ghosts
refresh_counts counts;
std::uint64_t generation = 0; // refreshes begun

// The refresh in progress, if any.
bool active = false;
refresh_mode mode = refresh_full;
panel_area area;
std::uint64_t start_us = 0, length_us = 0;
int phases = 1;
std::uint32_t phase_ms = 0; // T / P, rounded down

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
inline bool drives(int x, int y) {
  return inside(area, x, y) && (!masked || bit_at(driven, x, y));
}

// A full or fast refresh whose time is over leaves S = D and no residue in its area.
void settle(std::uint64_t now_us) {
  if (!active || now_us - start_us < length_us) return;
  active = false;
  if (mode == refresh_partial) return; // took effect at its start
  if (masked) {
    for (int y = area.y; y < area.y + area.h; ++y)
      for (int x = area.x; x < area.x + area.w; ++x)
        if (bit_at(driven, x, y)) {
          set_bit(shown, x, y, bit_at(drawn, x, y));
          residue[std::size_t(y) * V_WIDTH + x] = 0;
        }
    return;
  }
  for (int y = area.y; y < area.y + area.h; ++y) {
    // The area is whole bytes wide (or reaches the row's last byte): copy them.
    std::memcpy(&shown[std::size_t(y) * ROW_BYTES + area.x / 8],
                &drawn[std::size_t(y) * ROW_BYTES + area.x / 8], std::size_t(area.w + 7) / 8);
    std::memset(&residue[std::size_t(y) * V_WIDTH + area.x], 0, std::size_t(area.w));
  }
}

int phase_at(std::uint64_t now_us) {
  settle(now_us);
  if (!active) return -1;
  if (phase_ms == 0) return phases - 1; // all but the last phase are empty
  return int(std::min<std::uint64_t>(std::uint64_t(phases - 1),
                                     (now_us - start_us) / (std::uint64_t(phase_ms) * 1000)));
}

// Whether the pixel shows lit during phase k of the refresh in progress (it is in its area).
bool phase_lit(int k, int x, int y) {
  if (mode == refresh_fast) return k == 0 ? !bit_at(drawn, x, y) : bit_at(drawn, x, y);
  switch (k) {
  case 0:
    return !bit_at(shown_before, x, y);
  case 1:
    return true;
  case 2:
    return false;
  default:
    return bit_at(drawn, x, y);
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

void panel_reset(const std::uint32_t timing_ms[3]) {
  std::memset(shown, 0, sizeof shown);
  std::memset(residue, 0, sizeof residue);
  std::memcpy(timing, timing_ms, sizeof timing);
  counts = refresh_counts();
  generation = 0;
  active = false;
  masked = false;
  brightness = -1;
}

void panel_set_instant(bool on) {
  instant = on;
}

namespace {

// A refresh of mode over a to picture, driving the pixels of mask (nullptr: all of a).
std::uint64_t start_refresh(refresh_mode m, const panel_area &a, std::uint64_t t0_us,
                            const std::uint8_t *picture, const std::uint8_t *mask) {
  settle(t0_us);
  active = true;
  mode = m, area = a, start_us = t0_us;
  length_us = instant ? 0 : std::uint64_t(timing[m]) * 1000;
  phases = m == refresh_full ? 4 : m == refresh_fast ? 2 : 1;
  phase_ms = timing[m] / std::uint32_t(phases);
  std::memcpy(shown_before, shown, sizeof shown);
  std::memcpy(drawn, picture, sizeof drawn);
  masked = mask != nullptr;
  if (masked) std::memcpy(driven, mask, sizeof driven);
  ++generation;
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
        if (masked && !bit_at(driven, x, y)) continue;
        const bool was = bit_at(shown, x, y), now = bit_at(drawn, x, y);
        std::uint8_t &r = residue[std::size_t(y) * V_WIDTH + x];
        if (was && !now && r < 3 && !instant) ++r;
        set_bit(shown, x, y, now);
      }
  }
  settle(t0_us); // a refresh of no time is over at once
  return length_us;
}

} // namespace

std::uint64_t panel_start(refresh_mode m, const panel_area &a, std::uint64_t t0_us) {
  return start_refresh(m, a, t0_us, bit_buffer, nullptr);
}

std::uint64_t glass_refresh(refresh_mode m, const panel_area &a, const std::uint8_t *picture,
                            const std::uint8_t *mask) {
  return start_refresh(m, a, runtime_now_us(), picture, mask);
}

void glass_show(const std::uint8_t *picture, int level, bool off) {
  settle(runtime_now_us());
  active = false;
  if (off)
    std::memset(shown, 0, sizeof shown);
  else
    std::memcpy(shown, picture, sizeof shown);
  std::memset(residue, 0, sizeof residue);
  brightness = std::max(0, std::min(255, level));
  ++generation;
}

std::uint8_t brightness_channel(std::uint8_t lit, std::uint8_t unlit, int level) {
  return std::uint8_t(int(unlit) + (int(lit) - int(unlit)) * (255 + 3 * level) / 1020);
}

int panel_phase(std::uint64_t now_us) {
  const int k = phase_at(now_us);
  return active && mode != refresh_partial ? k : -1;
}

const std::uint8_t *panel_bits(std::uint64_t now_us) {
  settle(now_us);
  return shown;
}

int panel_residue(int x, int y, std::uint64_t now_us) {
  settle(now_us);
  return residue[std::size_t(y) * V_WIDTH + x];
}

std::uint8_t residue_channel(std::uint8_t lit, std::uint8_t unlit, int r) {
  return std::uint8_t(int(unlit) + (int(lit) - int(unlit)) * r / 8);
}

void panel_render(std::uint8_t *rgba, const app_options &options, std::uint64_t now_us) {
  const int k = panel_phase(now_us);
  const theme &look = *options.look;
  // Colours by class: 0 … 3 unlit with that residue, 4 lit.
  std::uint8_t colour[5][4];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) colour[r][c] = residue_channel(look.lit[c], look.unlit[c], r);
    colour[r][3] = 255;
  }
  std::memcpy(colour[4], look.lit, 3), colour[4][3] = 255;
  if (brightness >= 0)
    for (int c = 0; c < 3; ++c)
      colour[4][c] = brightness_channel(look.lit[c], look.unlit[c], brightness);

  const int scale = options.scale, gap = options.pixel_gap;
  const int width = picture_width(options), height = picture_height(options);
  const std::size_t row_bytes = std::size_t(width) * 4;
  // Gap rows and columns are the plain unlit colour.
  for (std::size_t n = 0; n < row_bytes * std::size_t(height); n += 4)
    std::memcpy(rgba + n, colour[0], 4);
  for (int y = 0; y < V_HEIGHT; ++y) {
    std::uint8_t *row = rgba + row_bytes * std::size_t(y) * std::size_t(scale + gap);
    for (int x = 0; x < V_WIDTH; ++x) {
      int cls;
      if (k >= 0 && drives(x, y))
        cls = phase_lit(k, x, y) ? 4 : 0;
      else
        cls = bit_at(shown, x, y) ? 4 : residue[std::size_t(y) * V_WIDTH + x];
      std::uint8_t *p = row + std::size_t(x) * std::size_t(scale + gap) * 4;
      for (int s = 0; s < scale; ++s) std::memcpy(p + 4 * s, colour[cls], 4);
    }
    for (int s = 1; s < scale; ++s) std::memcpy(row + row_bytes * s, row, row_bytes);
  }
}

std::uint64_t panel_key(std::uint64_t now_us) {
  const int k = panel_phase(now_us);
  return generation * 16 + std::uint64_t(k < 0 ? 15 : k);
}

std::uint64_t panel_next_change(std::uint64_t now_us) {
  const int k = phase_at(now_us);
  if (k < 0) return UINT64_MAX;
  if (k < phases - 1) return start_us + std::uint64_t(k + 1) * phase_ms * 1000;
  return start_us + length_us;
}

const refresh_counts &panel_counts() {
  return counts;
}

std::string counts_text() {
  return "full " + std::to_string(counts.full) + " \xC2\xB7 fast " + std::to_string(counts.fast) +
         " \xC2\xB7 partial " + std::to_string(counts.partial) + " (" +
         std::to_string(counts.partial_since_full) + " since a full refresh)" +
         controller_faults_title();
}

int picture_width(const app_options &options) {
  return V_WIDTH * options.scale + (V_WIDTH - 1) * options.pixel_gap;
}
int picture_height(const app_options &options) {
  return V_HEIGHT * options.scale + (V_HEIGHT - 1) * options.pixel_gap;
}
