// The run's glass and the panel functions over it.
#include "emulator/run/panel.h"

#include "emulator/board/board.h"

#include <cstring>
#include <string>

namespace {

// The single state behind this file: each panel function passes it to the glass functions or reads
// its fields, so settings and counts carry over from call to call. run_glass hands out its
// address, so changes made through that pointer show here too.
glass the_glass;

// options.look must point to a theme, as it is dereferenced unchecked. A theme with no top rows
// gives a null top colour.
glass_looks looks_of(const app_options &options) {
  const theme &t = *options.look;
  return {t.lit,      t.unlit, options.scale, options.pixel_gap, t.top_rows ? t.lit_top : nullptr,
          t.top_rows, t.red};
}

// " · 0.123 mAh · 8.50 mA now": the charge so far and the current now.
std::string energy_title() {
  // Read once, so that the total and the current belong to the same instant.
  const std::uint64_t now = runtime_now_us();
  return " \xC2\xB7 " + energy_mah_text(energy_total(now)) + " mAh \xC2\xB7 " +
         energy_current_text(energy_current_now(now)) + " now";
}

} // namespace

glass *run_glass() {
  return &the_glass;
}

void panel_reset(const std::uint32_t timing_ms[3]) {
  glass_reset(&the_glass, timing_ms);
}
void panel_set_instant(bool on) {
  glass_set_instant(&the_glass, on);
}
void panel_set_colours(panel_colour_set colours) {
  glass_set_colours(&the_glass, colours);
}
std::uint64_t panel_start(refresh_mode m, const panel_area &a, std::uint64_t t0_us) {
#if QUORVANE_PLANES == 2
  // With no controller the glass takes both planes as a controller of its colours would: red
  // (or a grey level) for each pixel by the ink table, and always a full refresh of the area.
  if (the_glass.colours == colours_bwr)
    return glass_refresh_colour(&the_glass, m == refresh_partial ? refresh_full : m, a, bit_buffer,
                                colour_buffer, nullptr, t0_us);
  if (the_glass.colours == colours_grey4) {
    // One byte per pixel, unlike the packed planes; static keeps this large array off the stack,
    // and each call refills it.
    static std::uint8_t levels[std::size_t(V_WIDTH) * V_HEIGHT];
    // Pixels outside the area keep the level the glass already holds.
    std::memcpy(levels, the_glass.level, sizeof levels);
    // Only x is clipped to the panel, so the area must start at or after 0, 0 and end within
    // V_HEIGHT.
    for (int y = a.y; y < a.y + a.h; ++y)
      for (int x = a.x; x < a.x + a.w && x < V_WIDTH; ++x) {
        // The leftmost pixel is the top bit: x = 10 gives byte 1 of the row, bit 5.
        const std::size_t byte = std::size_t(y) * ROW_BYTES + unsigned(x) / 8;
        const unsigned bit = 7 - unsigned(x) % 8;
        ink_bits bits = {};
        // The black plane is inverted here, a set bit giving 0; the colour plane is taken as it
        // is.
        bits.ssd16xx_bw = std::uint8_t(!((bit_buffer[byte] >> bit) & 1));
        bits.ssd16xx_red = std::uint8_t((colour_buffer[byte] >> bit) & 1);
        levels[std::size_t(y) * V_WIDTH + x] = std::uint8_t(GREY_GROUP_LEVEL[grey_group(bits)]);
      }
    // The levels cover the whole glass, and the full refresh's timing applies whatever m is.
    return glass_refresh_levels(&the_glass, levels, nullptr, the_glass.timing[refresh_full], t0_us);
  }
#endif
  return glass_refresh(&the_glass, m, a, bit_buffer, nullptr, t0_us);
}
int panel_phase(std::uint64_t now_us) {
  return glass_phase(&the_glass, now_us);
}
const std::uint8_t *panel_bits(std::uint64_t now_us) {
  return glass_bits(&the_glass, now_us);
}
int panel_residue(int x, int y, std::uint64_t now_us) {
  return glass_residue(&the_glass, x, y, now_us);
}
// what is set even when the result is false, so it means something only on true. It points to a
// literal, which the caller must not free.
bool panel_shows_colour(std::uint64_t now_us, int *x, int *y, const char **what) {
  *what = the_glass.colours == colours_bwr ? "red" : "grey";
  return glass_shows_colour(&the_glass, now_us, x, y);
}
void panel_render(std::uint8_t *rgba, const app_options &options, std::uint64_t now_us) {
  glass_render(&the_glass, rgba, looks_of(options), now_us);
}
std::uint64_t panel_key(std::uint64_t now_us) {
  return glass_key(&the_glass, now_us);
}
std::uint64_t panel_next_change(std::uint64_t now_us) {
  return glass_next_change(&the_glass, now_us);
}

const refresh_counts &panel_counts() {
  return the_glass.counts;
}

// energy_title brings its own leading separator, so none is added before it.
std::string counts_text() {
  const refresh_counts &counts = the_glass.counts;
  return "full " + std::to_string(counts.full) + " \xC2\xB7 fast " + std::to_string(counts.fast) +
         " \xC2\xB7 partial " + std::to_string(counts.partial) + " (" +
         std::to_string(counts.partial_since_full) + " since a full refresh)" +
         controller_faults_title() + energy_title();
}

// Uses the same looks as panel_render, so a buffer sized with equal options matches the picture.
int picture_width(const app_options &options) {
  return glass_picture_width(looks_of(options));
}
int picture_height(const app_options &options) {
  return glass_picture_height(looks_of(options));
}
