// The run: the clock (the face's own, or an emulated one moved only by the app), the input, the
// script's events at their times, and the runner functions of app/app.h.
#include "app/runtime.h"

#include "app/controller.h"
#include "app/panel.h"
#include "app/png.h"
#include "app/script.h"
#include "snapshot/frame.h"
#include "snapshot/frame_diff.h"
#include "snapshot/pbm.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

app_options options;
const runner_face *face = nullptr;

// The emulated clock and the script, for a face without a clock of its own.
bool emulated = true;
std::uint64_t now_us = 0;
std::vector<script_event> events;
std::size_t next_input = 0, next_output = 0; // the next of each kind not yet taken
std::uint64_t stop_us = 0;                   // the run ends when the time moves past this
int status = 0;
std::uint64_t loops = 0;

input_hook hook = nullptr;

bool held[BUTTON_COUNT];
int presses[BUTTON_COUNT];
int steps = 0;

constexpr std::int64_t NO_SCRIPT_UNTIL_MS = 60000;

bool is_input(const script_event &e) {
  return e.action <= action_turn || e.action == action_serial;
}

void tell(input_kind kind, int value, const std::string &text, std::uint64_t time_us) {
  if (hook) hook(kind, value, text, time_us);
}

void take_turn(int n) {
  // Saturating, so that an app that never reads the encoder cannot overflow it.
  const std::int64_t sum = std::int64_t(steps) + n;
  steps = int(std::max<std::int64_t>(-1000000000, std::min<std::int64_t>(1000000000, sum)));
}

void service() {
  if (face->service) face->service();
}

std::uint64_t current_us() {
  return emulated ? now_us : face->clock_us();
}

void complain(const std::string &line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

std::string at_time(const script_event &e) {
  return " at " + std::to_string(e.time_ms) + " ms";
}

std::string with_suffix(const std::string &path, const char *suffix) {
  const std::size_t dot = path.rfind('.');
  return path.substr(0, dot) + suffix;
}

void write_frame(const script_event &e) {
  std::string bytes, error;
  if (e.path.size() >= 4 && (e.path.compare(e.path.size() - 4, 4, ".pbm") == 0 ||
                             e.path.compare(e.path.size() - 4, 4, ".PBM") == 0)) {
    Frame frame;
    std::memcpy(frame.data(), panel_bits(now_us), frame.size());
    bytes = encode_pbm(frame, 1);
  } else {
    const int w = picture_width(options), h = picture_height(options);
    std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    panel_render(rgba.data(), options, now_us);
    bytes = encode_png(rgba.data(), w, h);
  }
  if (!face->write_file(e.path, bytes, &error)) {
    complain("frame" + at_time(e) + ": cannot write '" + e.path + "': " + error);
    status = 1;
  }
}

void check_expect(const script_event &e) {
  std::string bytes, error;
  Frame golden, now;
  if (!face->read_file(e.path, &bytes, &error)) {
    complain("expect" + at_time(e) + ": cannot read '" + e.path + "': " + error);
    status = 1;
    return;
  }
  if (!decode_pbm(bytes, golden, error)) {
    complain("expect" + at_time(e) + ": '" + e.path + "': " + error);
    status = 1;
    return;
  }
  std::memcpy(now.data(), panel_bits(now_us), now.size());
  const FrameDifference d = compare_frames(now, golden);
  if (d.pixels == 0) return;
  status = 1;
  // The first differing pixel in reading order: in the difference's top row.
  int first_x = d.left;
  while (frame_lit(now, first_x, d.top) == frame_lit(golden, first_x, d.top)) ++first_x;
  const std::string diff_path = with_suffix(e.path, ".diff.png");
  const std::vector<std::uint8_t> picture = diff_picture(now, golden);
  const bool drawn =
      face->write_file(diff_path, encode_png(picture.data(), V_WIDTH, V_HEIGHT), &error);
  complain("expect" + at_time(e) + ": " + std::to_string(d.pixels) + " pixels differ from '" +
           e.path + "', the first at (" + std::to_string(first_x) + ", " + std::to_string(d.top) +
           "); " +
           (drawn ? "diff picture: " + diff_path : "cannot write '" + diff_path + "': " + error));
}

[[noreturn]] void end_run() {
  const refresh_counts &c = panel_counts();
  std::printf("%llu ms, %llu loops, refreshes: full %d, fast %d, partial %d, at most %d partial "
              "without a full one%s\n",
              (unsigned long long)(now_us / 1000), (unsigned long long)loops, c.full, c.fast,
              c.partial, c.most_partial_between_full, controller_faults_line().c_str());
  std::fflush(stdout);
  controller_finish();
  if (controller_fault_count() > 0 && status == 0) status = 1;
  face->finish(status);
  // finish does not return; should a face's do, the run still stops here.
  for (;;) face->finish(status);
}

// Moves the emulated clock to target, taking the script's events due on the way: an input at T
// is in effect for every call that returns at T or later; a frame or check at T sees the panel
// after everything the app did at T, so it is taken once the time moves past T.
void advance_to(std::uint64_t target) {
  if (target < now_us) target = now_us;
  for (; next_input < events.size(); ++next_input) {
    const script_event &e = events[next_input];
    if (!is_input(e)) continue;
    if (std::uint64_t(e.time_ms) * 1000 > target || std::uint64_t(e.time_ms) * 1000 > stop_us)
      break;
    const std::uint64_t at = std::uint64_t(e.time_ms) * 1000;
    switch (e.action) {
    case action_press:
      if (!held[e.which])
        held[e.which] = true, ++presses[e.which], tell(input_pressed, e.which, "", at);
      break;
    case action_release:
      if (held[e.which]) tell(input_released, e.which, "", at);
      held[e.which] = false;
      break;
    case action_tap:
      held[e.which] = false, ++presses[e.which];
      tell(input_tapped, e.which, "", at);
      break;
    case action_serial:
      tell(input_serial, 0, e.path, at);
      break;
    default:
      take_turn(e.steps);
      tell(input_turned, e.steps, "", at);
      break;
    }
  }
  for (; next_output < events.size(); ++next_output) {
    const script_event &e = events[next_output];
    if (is_input(e) || e.action == action_end) continue;
    const std::uint64_t t = std::uint64_t(e.time_ms) * 1000;
    if (t >= target || t > stop_us) break;
    now_us = t;
    if (e.action == action_frame)
      write_frame(e);
    else
      check_expect(e);
  }
  if (stop_us < target) {
    now_us = stop_us;
    end_run();
  }
  now_us = target;
}

void pass(std::uint64_t us) {
  if (emulated)
    advance_to(now_us + us);
  else
    face->wait_until_us(face->clock_us() + us);
}

bool valid(button b) {
  return unsigned(b) < unsigned(BUTTON_COUNT);
}

} // namespace

bool runtime_start(const app_options &o, const runner_face &f, std::string *error) {
  options = o;
  face = &f;
  emulated = f.clock_us == nullptr;
  now_us = 0, loops = 0, status = 0, steps = 0;
  next_input = next_output = 0;
  events.clear();
  for (int b = 0; b < BUTTON_COUNT; ++b) held[b] = false, presses[b] = 0;
  tell(input_started, 0, "", 0);
  panel_reset(o.timing_ms);
  panel_set_instant(o.panel_instant);
  clear_bit_buffer();
  if (!controller_start(o, error)) return false;

  std::int64_t stop_ms = o.until_ms >= 0 ? o.until_ms : NO_SCRIPT_UNTIL_MS;
  if (!o.script.empty()) {
    std::string text, why;
    if (!f.read_file(o.script, &text, &why)) {
      *error = "cannot read the script '" + o.script + "': " + why;
      return false;
    }
    if (!parse_script(text, folder_of(o.script), &events, &why)) {
      *error = o.script + ": " + why;
      return false;
    }
    // Without --until the script's end, or its last event, ends the run.
    if (o.until_ms < 0) stop_ms = events.empty() ? 0 : events.back().time_ms;
    if (!events.empty() && events.back().action == action_end)
      stop_ms = std::min(stop_ms, events.back().time_ms);
  }
  stop_us = std::uint64_t(stop_ms) * 1000;
  return true;
}

void runtime_run() {
  if (emulated) advance_to(0); // the inputs at 0 are in effect for app_setup
  app_setup();
  for (;;) {
    ++loops;
    app_loop();
    service();
    pass(1000);
  }
}

void input_press(button b) {
  if (valid(b) && !held[b]) held[b] = true, ++presses[b], tell(input_pressed, b, "", current_us());
}
void input_release(button b) {
  if (valid(b) && held[b]) tell(input_released, b, "", current_us());
  if (valid(b)) held[b] = false;
}
void input_turn(int n) {
  take_turn(n);
  if (n != 0) tell(input_turned, n, "", current_us());
}

void input_serial_text(const std::string &bytes) {
  if (!bytes.empty()) tell(input_serial, 0, bytes, current_us());
}

std::uint64_t runtime_now_us() {
  return current_us();
}
void runtime_service() {
  service();
}
void runtime_pass_us(std::uint64_t us) {
  pass(us);
}
bool runtime_emulated() {
  return emulated;
}

const app_options &runtime_options() {
  return options;
}

void runtime_set_input_hook(input_hook h) {
  hook = h;
}
bool runtime_input_hooked() {
  return hook != nullptr;
}

void render_shown(std::uint8_t *rgba) {
  panel_render(rgba, options, current_us());
}
std::uint64_t shown_key() {
  // A fault changes what the page and the window show beside the panel.
  return panel_key(current_us()) ^ (std::uint64_t(controller_fault_count()) << 48);
}

// ---- The runner functions of app/app.h ----------------------------------------------------------

std::uint32_t board_millis() {
  service();
  if (emulated) advance_to(now_us + 1);
  return std::uint32_t(current_us() / 1000);
}

void board_delay(std::uint32_t ms) {
  service();
  pass(std::uint64_t(ms) * 1000);
}

bool button_held(button b) {
  service();
  return valid(b) && held[b];
}

int button_presses(button b) {
  service();
  if (!valid(b)) return 0;
  const int n = presses[b];
  presses[b] = 0;
  return n;
}

int encoder_steps() {
  service();
  const int n = steps;
  steps = 0;
  return n;
}

void panel_refresh() {
  panel_refresh_region(refresh_full, 0, 0, V_WIDTH, V_HEIGHT);
}
void panel_refresh(refresh_mode mode) {
  panel_refresh_region(mode, 0, 0, V_WIDTH, V_HEIGHT);
}

void panel_refresh_region(refresh_mode mode, int x, int y, int w, int h) {
  service();
  panel_area area;
  if (!panel_clip(x, y, w, h, &area)) return;
  if (unsigned(mode) > unsigned(refresh_partial)) mode = refresh_full;
  if (const controller_model *c = controller_in_use()) {
    // Our driver for the controller, over the emulated bus: it returns once the glass is done.
    c->driver_refresh(mode, area);
    return;
  }
  const std::uint64_t t0 = current_us();
  const std::uint64_t length = panel_start(mode, area, t0);
  if (emulated)
    advance_to(t0 + length);
  else
    face->wait_until_us(t0 + length);
}
