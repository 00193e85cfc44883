// A recording keeps the pictures it compares at one RGBA pixel a panel pixel (V_WIDTH ×
// V_HEIGHT), and turns only each frame's changed rectangle into palette indices at the picture's
// scale and gaps when it writes it. A stretch of the same picture becomes a frame only once the
// next change comes at a later millisecond: a picture shown for less than a millisecond is no frame
// (the next one takes its place), and when the picture comes back to the one before within that
// millisecond, the earlier frame just goes on.
#include "emulator/run/recording.h"

#include "emulator/run/panel.h"
#include "emulator/run/png.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t PIXELS = std::size_t(V_WIDTH) * V_HEIGHT;
constexpr std::uint32_t LAST_FRAME_MS = 1000;
constexpr std::uint32_t LONGEST_DELAY_MS = 65535; // an fcTL's delay is 16 bits

bool on = false;
std::string path;
const runner_face *face = nullptr;
int scale = 1, gap = 0;
int width = 0, height = 0; // the picture's
app_options plain;         // the run's looks at scale 1 with no gaps: a pixel a panel pixel

// The file: written through the face, or held here for a face that writes files only whole.
bool streamed = false;
std::string held;
std::uint64_t size = 0;
bool failed = false;
std::string failure;

// The palette, as 0xRRGGBB in the order the colours were first seen, and the gaps' index.
std::vector<std::uint32_t> colours;
std::uint8_t gap_index = 0;

// Pictures, one RGBA pixel a panel pixel: the one shown now, the canvas as the frames written so
// far leave it, and the stretches not yet written.
std::vector<std::uint8_t> now, written, previous, current;
bool have_previous = false;
std::int64_t previous_ms = 0, current_ms = 0; // when each stretch began
std::uint64_t last_key = 0;
std::uint64_t looked_us = 0; // the time of the last look
std::uint32_t frames = 0, sequence = 0;
std::vector<std::uint8_t> rows; // a frame's rectangle at the picture's scale, as PNG rows

void fail(const std::string &why) {
  if (!failed) failed = true, failure = why;
}

void append(const std::string &bytes) {
  if (failed) return;
  std::string error;
  if (!streamed)
    held += bytes;
  else if (!face->write_at(size, bytes, &error))
    return fail(error);
  size += bytes.size();
}

// The times of a recording are whole ms, rounded up: a picture that appears at 2100.004 ms is
// not shown yet at 2100 ms and is at 2101, as the frames of a script see it.
std::int64_t ms_of(std::uint64_t us) {
  return std::int64_t((us + 999) / 1000);
}

std::uint8_t index_of(std::uint32_t colour) {
  for (std::size_t i = 0; i < colours.size(); ++i)
    if (colours[i] == colour) return std::uint8_t(i);
  if (colours.size() == std::size_t(APNG_COLOURS)) {
    fail("the picture has more than " + std::to_string(APNG_COLOURS) + " colours");
    return 0;
  }
  colours.push_back(colour);
  return std::uint8_t(colours.size() - 1);
}

std::uint32_t rgb_at(const std::uint8_t *p) {
  return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

std::uint32_t pixel(const std::vector<std::uint8_t> &v, std::size_t n) {
  std::uint32_t c;
  std::memcpy(&c, v.data() + 4 * n, 4);
  return c;
}

// The smallest rectangle of panel pixels in which a and b differ; false when they do not.
bool changed(const std::vector<std::uint8_t> &a, const std::vector<std::uint8_t> &b, int *x0,
             int *y0, int *x1, int *y1) {
  constexpr std::size_t ROW = std::size_t(V_WIDTH) * 4;
  const auto same_row = [&](int y) {
    return std::memcmp(a.data() + ROW * std::size_t(y), b.data() + ROW * std::size_t(y), ROW) == 0;
  };
  int top = 0, bottom = V_HEIGHT - 1;
  while (top < V_HEIGHT && same_row(top)) ++top;
  if (top == V_HEIGHT) return false;
  while (same_row(bottom)) --bottom;
  int left = V_WIDTH - 1, right = 0;
  for (int y = top; y <= bottom; ++y) {
    const std::size_t n = std::size_t(y) * V_WIDTH;
    int l = 0, r = V_WIDTH - 1;
    while (l < V_WIDTH && pixel(a, n + l) == pixel(b, n + l)) ++l;
    if (l == V_WIDTH) continue;
    while (pixel(a, n + r) == pixel(b, n + r)) --r;
    left = std::min(left, l), right = std::max(right, r);
  }
  *x0 = left, *y0 = top, *x1 = right, *y1 = bottom;
  return true;
}

// Writes pixels as the next frame, shown for delay_ms; a delay longer than an fcTL holds goes on
// in frames of one unchanged pixel.
void put_frame(const std::vector<std::uint8_t> &pixels, std::uint32_t delay_ms) {
  if (failed) return;
  int x0 = 0, y0 = 0, x1 = V_WIDTH - 1, y1 = V_HEIGHT - 1;
  if (frames > 0 && !changed(pixels, written, &x0, &y0, &x1, &y1)) x1 = x0, y1 = y0;
  // The rectangle's picture pixels: whole blocks of scale × scale, the gaps between them.
  const int pitch = scale + gap;
  const int px = x0 * pitch, py = y0 * pitch;
  const int pw = (x1 - x0) * pitch + scale, ph = (y1 - y0) * pitch + scale;
  const std::size_t stride = std::size_t(pw) + 1; // a filter byte (0: none), then the row
  rows.resize(stride * std::size_t(ph));
  std::uint8_t *out = rows.data();
  // Neighbours mostly share a colour: only a colour unlike the pixel before is looked up.
  std::uint32_t last = pixel(pixels, std::size_t(y0) * V_WIDTH + x0);
  std::uint8_t index = index_of(rgb_at(&pixels[(std::size_t(y0) * V_WIDTH + x0) * 4]));
  std::uint8_t line[V_WIDTH];
  for (int y = y0; y <= y1; ++y) {
    const std::uint8_t *first = out;
    *out++ = 0;
    for (int x = x0; x <= x1; ++x) {
      const std::size_t n = std::size_t(y) * V_WIDTH + x;
      const std::uint32_t c = pixel(pixels, n);
      if (c != last) last = c, index = index_of(rgb_at(&pixels[n * 4]));
      line[x] = index;
    }
    if (scale == 1 && gap == 0) {
      std::memcpy(out, line + x0, std::size_t(pw)), out += pw;
    } else if (scale == 2 && gap == 0) {
      for (int x = x0; x <= x1; ++x) out[0] = out[1] = line[x], out += 2;
    } else {
      for (int x = x0; x <= x1; ++x) {
        for (int s = 0; s < scale; ++s) *out++ = line[x];
        if (x < x1)
          for (int s = 0; s < gap; ++s) *out++ = gap_index;
      }
    }
    for (int s = 1; s < scale; ++s, out += stride) std::memcpy(out, first, stride);
    if (y < y1)
      for (int s = 0; s < gap; ++s, out += stride)
        *out = 0, std::memset(out + 1, gap_index, stride - 1);
  }
  std::uint32_t delay = std::min(delay_ms, LONGEST_DELAY_MS);
  append(apng_frame(&sequence, px, py, pw, ph, delay, rows));
  ++frames;
  for (delay_ms -= delay; delay_ms > 0; delay_ms -= delay) {
    delay = std::min(delay_ms, LONGEST_DELAY_MS);
    rows.assign({0, index_of(rgb_at(pixels.data()))}); // the top left pixel, as it is
    append(apng_frame(&sequence, 0, 0, 1, 1, delay, rows));
    ++frames;
  }
  written = pixels;
}

} // namespace

bool recording_start(const std::string &file, const app_options &options, const runner_face &f,
                     std::string *error) {
  if (on) return *error = "a recording is on already", false;
  face = &f;
  streamed = f.begin_file && f.write_at && f.end_file;
  if (streamed && !f.begin_file(file, error)) return false;
  path = file;
  scale = options.scale, gap = options.pixel_gap;
  plain = options;
  plain.scale = 1, plain.pixel_gap = 0;
  width = picture_width(options), height = picture_height(options);
  held.clear(), size = 0, failed = false, failure.clear();
  colours.clear();
  // The gaps are the theme's unlit colour, as the picture draws them.
  gap_index = index_of(rgb_at(options.look->unlit));
  now.assign(PIXELS * 4, 0), written.assign(PIXELS * 4, 0), previous.assign(PIXELS * 4, 0);
  frames = 0, sequence = 0, have_previous = false;
  append(apng_head(width, height, 0, nullptr, 0)); // written again at the end
  looked_us = runtime_now_us();
  last_key = shown_key_at(looked_us);
  render_shown_at(plain, now.data(), looked_us);
  current = now;
  current_ms = ms_of(looked_us);
  on = true;
  return true;
}

bool recording_on() {
  return on;
}

namespace {

// A look at us (no earlier than the last look): a new frame when the picture changed.
void look_at(std::uint64_t us) {
  looked_us = us;
  const std::uint64_t key = shown_key_at(us);
  if (key == last_key) return;
  last_key = key;
  render_shown_at(plain, now.data(), us);
  if (now == current) return;
  const std::int64_t ms = ms_of(us);
  if (ms > current_ms) {
    // The stretch now ending was shown for at least a millisecond: a frame for good. The one
    // before it is written now that its length is known.
    if (have_previous) put_frame(previous, std::uint32_t(current_ms - previous_ms));
    std::swap(previous, current);
    previous_ms = current_ms, have_previous = true;
    current.swap(now);
    current_ms = ms;
  } else if (have_previous && now == previous) {
    // Back within the millisecond to the picture before: that stretch goes on.
    std::swap(current, previous);
    current_ms = previous_ms, have_previous = false;
  } else {
    current.swap(now);
  }
}

} // namespace

void recording_look() {
  if (!on) return;
  const std::uint64_t t = runtime_now_us();
  // The emulated clock looks at every change on its way; a window looks when it runs, which a
  // loaded machine may delay past a whole phase of a refresh. The refresh in progress is a
  // function of the time, so the changes it made since the last look are looked at first, each
  // at its own time: its start, then each phase's end before now.
  // (Never at a time before the refresh began: the glass would take it as over.)
  const glass *g = run_glass();
  if (g->active) {
    std::uint64_t from = looked_us;
    if (g->start_us >= from) {
      if (g->start_us < t) look_at(g->start_us);
      from = g->start_us;
    }
    for (std::uint64_t c = panel_next_change(from); c < t; c = panel_next_change(c)) look_at(c);
  }
  look_at(t);
}

bool recording_stop(std::string *error) {
  if (!on) return true;
  recording_look();
  on = false;
  if (have_previous) put_frame(previous, std::uint32_t(current_ms - previous_ms));
  put_frame(current, LAST_FRAME_MS);
  append(apng_tail());
  const std::string head = apng_head(width, height, frames, colours.data(), int(colours.size()));
  if (!failed && streamed) {
    std::string why;
    if (!face->write_at(0, head, &why)) fail(why);
  } else if (!failed) {
    held.replace(0, head.size(), head);
  }
  std::string why;
  bool made = !failed;
  if (streamed)
    made = face->end_file(made, &why) && made;
  else if (made)
    made = face->write_file(path, held, &why);
  if (!failed && !made) fail(why);
  held.clear(), held.shrink_to_fit();
  if (failed) *error = failure;
  return !failed;
}
