// The run's glass and the panel functions over it.
#include "emulator/run/panel.h"

#include "emulator/board/board.h"

#include <string>

namespace {

glass the_glass;

glass_looks looks_of(const app_options &options) {
  const theme &t = *options.look;
  return {t.lit,      t.unlit, options.scale, options.pixel_gap, t.top_rows ? t.lit_top : nullptr,
          t.top_rows, t.red};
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

std::string counts_text() {
  const refresh_counts &counts = the_glass.counts;
  return "full " + std::to_string(counts.full) + " \xC2\xB7 fast " + std::to_string(counts.fast) +
         " \xC2\xB7 partial " + std::to_string(counts.partial) + " (" +
         std::to_string(counts.partial_since_full) + " since a full refresh)" +
         controller_faults_title();
}

int picture_width(const app_options &options) {
  return glass_picture_width(looks_of(options));
}
int picture_height(const app_options &options) {
  return glass_picture_height(looks_of(options));
}
