// The glass room: the panel model as a value. What a glass shows (S, one bit a pixel in the
// plane's layout; on a black/white/red glass a red bit a pixel too, on a four-grey one an ink
// level a pixel), the ghost each pixel carries (R, 0 to 3, grey or pink), the refresh in progress
// with its phases, and the picture of it all in given colours. It is told everything as values: its
// refresh times, whether it is instant, the time now, the colours and the scale it is drawn at.
// Times are microseconds; a refresh's phases are whole milliseconds. Includes only the toolkit.
#pragma once

#include "app/app.h"
#include "display/bit_buffer.h"

#include <cstddef>
#include <cstdint>

// A rectangle of the panel, clipped to it and widened to whole bytes in x.
struct panel_area {
  int x = 0, y = 0, w = 0, h = 0;
};
// The region x … x + w − 1, y … y + h − 1 clipped to the display, x widened down and x + w − 1
// up to byte edges; false when nothing of it is on the display. Safe for every int.
bool panel_clip(int x, int y, int w, int h, panel_area *out);

// The refreshes a glass has had.
struct refresh_counts {
  int full = 0, fast = 0, partial = 0;
  int partial_since_full = 0;        // partial refreshes since the last full one
  int most_partial_between_full = 0; // the most partial refreshes with no full one between them
};

// A black/white/red glass's colour refresh shows five phases, in order: the inverse of the old
// picture, all black, all white, the new black and white with red pixels still white, then the
// red coming in (the new picture). Their shares of the refresh's time, in twentieths; each
// phase ends at T · (the shares so far) / 20 ms, rounded down.
constexpr int GLASS_COLOUR_PHASES = 5;
constexpr int GLASS_COLOUR_SHARES[GLASS_COLOUR_PHASES] = {3, 2, 2, 3, 10};
// A four-grey glass's ink levels: 0 white … GLASS_LEVELS − 1 black.
constexpr int GLASS_LEVELS = 21;
// What a refresh drives: black and white, the three colours, or ink levels.
enum glass_refresh_kind { glass_kind_bw, glass_kind_colour, glass_kind_grey };

// One glass. Large (a few planes): keep it in static storage or on the heap.
struct glass {
  std::uint8_t shown[BIT_BUFFER_SIZE];                   // S
  std::uint8_t residue[std::size_t(V_WIDTH) * V_HEIGHT]; // R, a byte a pixel
  std::uint8_t shown_before[BIT_BUFFER_SIZE];            // S when the refresh began
  std::uint8_t drawn[BIT_BUFFER_SIZE];                   // D when the refresh began
  // The pixels of the area the refresh in progress drives (a controller's glass may drive only
  // some): 1 bits; all of the area when masked is false.
  std::uint8_t driven[BIT_BUFFER_SIZE];
  bool masked = false;
  // The colours the glass shows (glass_set_colours): on colours_bwr the red bits (a red pixel
  // shows red whatever its S bit), on colours_grey4 the ink levels (S is then level >= 10).
  panel_colour_set colours = colours_bw;
  std::uint8_t red[BIT_BUFFER_SIZE];                         // red shown
  std::uint8_t red_drawn[BIT_BUFFER_SIZE];                   // red when the refresh began
  std::uint8_t level[std::size_t(V_WIDTH) * V_HEIGHT];       // ink levels shown, a byte a pixel
  std::uint8_t level_drawn[std::size_t(V_WIDTH) * V_HEIGHT]; // the grey refresh's levels
  // An OLED glass (glass_show): lit pixels at this brightness, 0 … 255; -1 for e-paper.
  int brightness = -1;
  std::uint32_t timing[3] = {}; // the refreshes' times in ms, by refresh_mode
  bool instant = false;         // every refresh at once, no flash, no ghosts
  refresh_counts counts;
  std::uint64_t generation = 0; // refreshes begun
  // An OLED glass's frames: the pictures it showed that stood at least GLASS_FRAME_US, and the
  // time the last picture came (if it is not counted yet).
  std::uint64_t frames = 0;
  bool frame_pending = false;
  std::uint64_t frame_since_us = 0;

  // The refresh in progress, if any.
  bool active = false;
  refresh_mode mode = refresh_full;
  panel_area area;
  std::uint64_t start_us = 0, length_us = 0;
  int phases = 1;
  std::uint32_t phase_ms = 0; // T / P, rounded down
  glass_refresh_kind kind = glass_kind_bw;
  std::uint32_t ends_ms[GLASS_COLOUR_PHASES] = {}; // each phase's end, from the start
};

// All unlit, no residue, no refresh so far; refreshes take timing_ms (by refresh_mode).
void glass_reset(glass *g, const std::uint32_t timing_ms[3]);
// With on, every refresh from now takes no time, shows no phases and leaves no residue (an LCD or
// OLED without a controller); glass_reset does not change it.
void glass_set_instant(glass *g, bool on);

// An e-paper refresh of mode over area (the display's own upright coordinates) to picture (one
// bit a pixel in the plane's layout, 1 = lit), driving every pixel of the area, or only those
// whose bit in driven is 1 (nullptr: all), starting at now_us; returns its time in µs. A
// refresh still in progress is finished first: its time must be over.
std::uint64_t glass_refresh(glass *g, refresh_mode mode, const panel_area &area,
                            const std::uint8_t *picture, const std::uint8_t *driven,
                            std::uint64_t now_us);
// A black/white/red glass's colour refresh (full or fast, its time the mode's): the same as
// glass_refresh with red (the plane's layout, 1 = red; red wins over picture's bit), shown
// through GLASS_COLOUR_PHASES phases.
std::uint64_t glass_refresh_colour(glass *g, refresh_mode mode, const panel_area &area,
                                   const std::uint8_t *picture, const std::uint8_t *red,
                                   const std::uint8_t *driven, std::uint64_t now_us);
// A four-grey glass's grey refresh: the driven pixels (nullptr: all) take levels (a byte a
// pixel, y · V_WIDTH + x, each 0 … 20) at its end, length_ms from now; until then the glass
// shows what it showed. Counted as a full refresh.
std::uint64_t glass_refresh_levels(glass *g, const std::uint8_t *levels, const std::uint8_t *driven,
                                   std::uint32_t length_ms, std::uint64_t now_us);
// The colours the glass shows from now; glass_reset does not change them.
void glass_set_colours(glass *g, panel_colour_set colours);
// An OLED glass: shows picture (the plane's layout, 1 = lit) at once, lit pixels at brightness
// 0 … 255 of the way from the unlit colour to the lit one; off shows every pixel unlit.
void glass_show(glass *g, const std::uint8_t *picture, int brightness, bool off,
                std::uint64_t now_us);

// An OLED picture is a frame once it has stood this long (1 ms): the states a write passes
// through byte by byte are none.
constexpr std::uint64_t GLASS_FRAME_US = 1000;
// The frames an OLED glass has shown by now (glass_show's pictures that stood GLASS_FRAME_US).
std::uint64_t glass_frames(const glass *g, std::uint64_t now_us);

// The phase shown at now (0 …), or -1 when no refresh is in progress then.
int glass_phase(glass *g, std::uint64_t now_us);
// S at now, in the plane's layout.
const std::uint8_t *glass_bits(glass *g, std::uint64_t now_us);
// R of the pixel at now.
int glass_residue(glass *g, int x, int y, std::uint64_t now_us);
// Whether the pixel's ghost is pink (the last ink a partial refresh took from it was red).
bool glass_ghost_red(glass *g, int x, int y, std::uint64_t now_us);
// Whether the pixel shows red at now (outside a refresh's phases).
bool glass_red(glass *g, int x, int y, std::uint64_t now_us);
// The pixel's ink level at now: a four-grey glass's own, else 20 lit and 0 unlit.
int glass_level(glass *g, int x, int y, std::uint64_t now_us);
// Whether the glass shows anything but black and white at now (red, or a grey between): false,
// or true with the first such pixel in reading order.
bool glass_shows_colour(glass *g, std::uint64_t now_us, int *x, int *y);
// Changes whenever what the glass shows may have changed.
std::uint64_t glass_key(glass *g, std::uint64_t now_us);
// The first time after now at which what the glass shows changes by itself (the refresh in
// progress moving to its next phase, or ending), or UINT64_MAX when it will not.
std::uint64_t glass_next_change(glass *g, std::uint64_t now_us);

// How a glass is drawn: the colours of a lit and an unlit pixel (R, G, B), V_WIDTH × V_HEIGHT
// pixels at scale with gap pixels between them.
// A two-colour OLED module lights its top rows in another colour: lit_top for rows 0 …
// top_rows − 1 (none when top_rows is 0).
// A red pixel shows red (nullptr: GLASS_RED), an ink level L the grey grey_channel gives.
struct glass_looks {
  const std::uint8_t *lit, *unlit;
  int scale, gap;
  const std::uint8_t *lit_top = nullptr;
  int top_rows = 0;
  const std::uint8_t *red = nullptr;
};
extern const std::uint8_t GLASS_RED[3];
int glass_picture_width(const glass_looks &looks);
int glass_picture_height(const glass_looks &looks);
// What the glass shows at now as glass_picture_width × glass_picture_height RGBA pixels.
void glass_render(glass *g, std::uint8_t *rgba, const glass_looks &looks, std::uint64_t now_us);

// The colour of an unlit pixel carrying residue r, per channel: U + (L − U)·r/8, rounded toward
// zero.
std::uint8_t residue_channel(std::uint8_t lit, std::uint8_t unlit, int r);
// The colour of ink level L (0 … 20), per channel: U + (L − U)·L/20, rounded toward zero.
std::uint8_t grey_channel(std::uint8_t lit, std::uint8_t unlit, int level);
// The colour of a lit OLED pixel at brightness 0 … 255, per channel: a quarter of the way from U
// to L at 0, all of it at 255, U + (L − U)·(255 + 3·level)/1020 rounded toward zero.
std::uint8_t brightness_channel(std::uint8_t lit, std::uint8_t unlit, int level);

// A controller's glass: its native geometry is the build's display turned by turns (transfer.h's
// turns), sources × gates.
inline int glass_sources_at(int turns) {
  return turns % 2 ? V_HEIGHT : V_WIDTH;
}
inline int glass_gates_at(int turns) {
  return turns % 2 ? V_WIDTH : V_HEIGHT;
}
// The display pixel (x, y), upright, that glass pixel (source u, gate v) is.
inline void glass_to_display(int turns, int u, int v, int *x, int *y) {
  switch (turns & 3) {
  case 0:
    *x = u, *y = v;
    break;
  case 1:
    *x = v, *y = V_HEIGHT - 1 - u;
    break;
  case 2:
    *x = V_WIDTH - 1 - u, *y = V_HEIGHT - 1 - v;
    break;
  default:
    *x = V_WIDTH - 1 - v, *y = u;
    break;
  }
}
// Sets or clears pixel (x, y) of a picture in the plane's layout.
inline void glass_put(std::uint8_t *picture, int x, int y, bool on) {
  std::uint8_t &byte = picture[std::size_t(y) * ROW_BYTES + unsigned(x) / 8];
  const std::uint8_t mask = std::uint8_t(0x80u >> (unsigned(x) % 8));
  byte = on ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
}
