// The run: the clock (the face's own, or an emulated one moved only by the app), the input, the
// script's events taken at their times, the run's start, and the runner functions of app/app.h.
#include "emulator/run/runtime.h"

#include "emulator/board/board.h"
#include "emulator/run/app_memory.h"
#include "emulator/run/panel.h"
#include "emulator/run/png.h"
#include "emulator/run/recording.h"
#include "emulator/run/run_state.h"
#include "emulator/run/script.h"
#include "snapshot/frame.h"
#include "snapshot/frame_diff.h"
#include "snapshot/pbm.h"
#include "snapshot/quote.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

run_core::run_state run_core::the_run;

using namespace run_core;

namespace {

// The run's state under its own names (run_state.h).
run_state &run = the_run;
app_options &options = run.options;
const runner_face *&face = run.face;
std::uint64_t &now_us = run.now_us;
script &run_script = run.run_script;
int &status = run.status;
bool &emulated = run.emulated;
std::size_t &next_input = run.next_input, &next_output = run.next_output;
std::uint64_t &stop_us = run.stop_us;
std::uint64_t &loops = run.loops;
std::string &script_folder = run.script_folder;

input_hook hook = nullptr;

bool held[BUTTON_COUNT];
int presses[BUTTON_COUNT];
int steps = 0;

// Deep sleep: why the app runs now, the buttons that wake it, when it last started, and where a
// wake starts it again.
wake_cause cause = wake_power_on;
bool wakes_on[BUTTON_COUNT];
std::uint64_t started_us = 0;
std::jmp_buf restart;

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

// Moves the emulated clock to t; a recording sees each change of the shown picture on the way at
// its time (the phases of a refresh come and go while the app waits).
void move_clock(std::uint64_t t) {
  if (recording_on()) {
    recording_look(); // what the app did at the time now
    for (std::uint64_t c; (c = panel_next_change(now_us)) < t;) {
      now_us = c;
      recording_look();
    }
  }
  now_us = t;
}

// Moves the emulated clock to target, taking the script's events due on the way: an input at T
// is in effect for every call that returns at T or later; a frame or check at T sees the panel
// after everything the app did at T, so it is taken once the time moves past T.
void advance_to(std::uint64_t target) {
  if (target < now_us) target = now_us;
  const std::vector<script_event> &events = run_script.events;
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
      tell(input_serial, 0, event_path(run_script, e), at);
      break;
    default:
      take_turn(e.value);
      tell(input_turned, e.value, "", at);
      break;
    }
  }
  for (; next_output < events.size(); ++next_output) {
    const script_event &e = events[next_output];
    if (is_input(e) || e.action == action_end) continue;
    const std::uint64_t t = std::uint64_t(e.time_ms) * 1000;
    if (t >= target || t > stop_us) break;
    move_clock(t);
    if (e.action == action_frame)
      write_frame(e);
    else if (e.action == action_expect)
      check_expect(e);
    else if (e.action == action_expect_serial || e.action == action_expect_serial_file)
      check_serial(e);
    else if (e.action == action_expect_energy)
      check_energy(e);
    else
      script_recording(e);
  }
  if (stop_us < target) {
    move_clock(stop_us);
    end_run();
  }
  move_clock(target);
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

board_setup board_setup_of(const app_options &o) {
  board_setup setup;
  setup.controller = o.controller;
  setup.preset = o.preset;
  setup.name = o.name;
  setup.panel_turns = o.panel_turns;
  setup.i2c_address = o.i2c_address;
  setup.oled_vcc_external = o.oled_vcc_external;
  setup.bus_trace = o.bus_trace;
  setup.board = o.board;
  setup.energy_given = o.energy_given;
  setup.energy_csv = o.energy_csv;
  setup.colours = o.panel_colours;
  return setup;
}

bool runtime_start(const app_options &o, const runner_face &f, std::string *error) {
  options = o;
  face = &f;
  emulated = f.clock_us == nullptr;
  now_us = 0, loops = 0, status = 0, steps = 0;
  cause = wake_power_on, started_us = 0;
  for (bool &on : wakes_on) on = false;
  next_input = next_output = 0;
  run.expects_passed = run.expects_failed = 0;
  run.junit_cases.clear();
  run.keep_serial = false, run.serial_output.clear(), run.serial_bytes = 0;
  run_script = script();
  script_folder = folder_of(o.script);
  for (int b = 0; b < BUTTON_COUNT; ++b) held[b] = false, presses[b] = 0;
  tell(input_started, 0, "", 0);
  panel_reset(o.timing_ms);
  panel_set_instant(o.panel_instant);
  panel_set_colours(o.panel_colours);
  clear_bit_buffer();
  static const board_clock clock = {runtime_now_us, runtime_service, runtime_pass_us,
                                    runtime_emulated};
  if (!controller_start(board_setup_of(o), clock, run_glass(), error)) return false;

  std::int64_t stop_ms = o.until_ms >= 0 ? o.until_ms : NO_SCRIPT_UNTIL_MS;
  if (!o.script.empty()) {
    std::string text, why, failure;
    const std::string name = printable(o.script);
    std::uint32_t line = 0;
    if (!f.read_file(o.script, SCRIPT_LIMIT, &text, nullptr, &why))
      failure = "cannot read the script '" + name + "': " + printable(why);
    else if (text.size() > SCRIPT_LIMIT)
      failure = name + ": larger than " + std::to_string(SCRIPT_LIMIT >> 20) +
                " MiB, the most a script may hold";
    else if (!parse_script(text, &run_script, &why, &line))
      failure = place(name, line) + why;
    else if (!o.record.empty())
      for (const script_event &e : run_script.events)
        if (e.action == action_record && failure.empty())
          failure = place(name, e.line) + "record while --record records the whole run";
    if (!failure.empty()) {
      write_junit(failure);
      *error = failure;
      return false;
    }
    // Without --until the script's end, or its last event, ends the run.
    const std::vector<script_event> &events = run_script.events;
    for (const script_event &e : events)
      run.keep_serial = run.keep_serial || e.action == action_expect_serial ||
                        e.action == action_expect_serial_file;
    if (o.until_ms < 0) stop_ms = events.back().time_ms;
    if (events.back().action == action_end)
      stop_ms = std::min<std::int64_t>(stop_ms, events.back().time_ms);
  }
  stop_us = std::uint64_t(stop_ms) * 1000;
  // --out's folder is there after the run, whatever the run writes into it.
  std::string why;
  if (!make_output_folders("", &why)) {
    *error = "--out: " + why;
    return false;
  }
  return true;
}

void runtime_run() {
  if (emulated) advance_to(0); // the inputs at 0 are in effect for app_setup
  if (!options.record.empty()) start_recording(nullptr);
  // A wake comes back here (board_deep_sleep_ms): the app starts again.
  setjmp(restart);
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

void runtime_serial_output(const char *bytes, std::size_t n) {
  if (!run.keep_serial) return;
  run.serial_bytes += n;
  const std::size_t room = SERIAL_KEPT - std::min(SERIAL_KEPT, run.serial_output.size());
  run.serial_output.append(bytes, std::min(n, room));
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
std::uint64_t runtime_app_us() {
  return current_us() - started_us;
}
bool runtime_emulated() {
  return emulated;
}

const app_options &runtime_options() {
  return options;
}
void runtime_report_faults() {
  controller_report();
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
void render_shown_with(const app_options &looks, std::uint8_t *rgba) {
  render_shown_at(looks, rgba, current_us());
}
void render_shown_at(const app_options &looks, std::uint8_t *rgba, std::uint64_t us) {
  panel_render(rgba, looks, us);
}
std::uint64_t shown_key() {
  return shown_key_at(current_us());
}
std::uint64_t shown_key_at(std::uint64_t us) {
  // A fault changes what the page and the window show beside the panel.
  return panel_key(us) ^ (std::uint64_t(controller_fault_count()) << 48);
}

// ---- The runner functions of app/app.h ----------------------------------------------------------

std::uint32_t board_millis() {
  service();
  if (emulated) advance_to(now_us + 1);
  return std::uint32_t(runtime_app_us() / 1000);
}

void board_deep_sleep_ms(std::uint32_t ms) {
  runtime_deep_sleep_us(std::uint64_t(ms) * 1000, false);
}

void runtime_deep_sleep_us(std::uint64_t us, bool forever) {
  service();
  // Forever: until a waking button, or the run's end.
  const std::uint64_t longest = std::uint64_t(1) << 62;
  const std::uint64_t until = current_us() + (forever || us > longest ? longest : us);
  // Presses while the board sleeps are not counted; one of a button that wakes it ends the sleep.
  for (int &n : presses) n = 0;
  controller_board_sleeps(options.panel_power_cut);
  // The account: the board asleep, its radio off, the module's supply cut with cut.
  energy_radio(false, current_us());
  energy_board(board_sleep, current_us());
  if (options.panel_power_cut) energy_panel_cut(true, current_us());
  int woken_by = -1;
  if (emulated) {
    // The first press or tap of a waking button in the script before the timer's time.
    const std::vector<script_event> &events = run_script.events;
    std::uint64_t wake_us = until;
    for (std::size_t i = next_input; i < events.size(); ++i) {
      const script_event &e = events[i];
      const std::uint64_t t = std::uint64_t(e.time_ms) * 1000;
      if (t >= wake_us) break;
      if ((e.action == action_press || e.action == action_tap) && wakes_on[e.which]) {
        wake_us = std::max(t, now_us), woken_by = e.which;
        break;
      }
    }
    advance_to(wake_us);
  } else {
    for (std::uint64_t t = current_us(); t < until && woken_by < 0; t = current_us()) {
      face->wait_until_us(std::min(until, t + 10000));
      for (int b = 0; b < BUTTON_COUNT; ++b)
        if (wakes_on[b] && presses[b] > 0 && woken_by < 0) woken_by = b;
    }
  }
  // The wake: the board's RAM is lost (the plane, the runner's counts, the app's data), the
  // panel's supply comes back, and the app starts again.
  controller_board_wakes(options.panel_power_cut);
  energy_panel_cut(false, current_us());
  energy_board(board_active, current_us());
  clear_bit_buffer();
  for (int b = 0; b < BUTTON_COUNT; ++b) presses[b] = 0, wakes_on[b] = false;
  steps = 0;
  if (woken_by >= 0) presses[woken_by] = 1;
  cause = woken_by >= 0 ? wake_button : wake_timer;
  started_us = current_us();
  tell(input_woken, woken_by, "", started_us);
  app_memory_restore();
  std::longjmp(restart, 1);
}

wake_cause board_wake_cause() {
  service();
  return cause;
}

void board_wake_on_button(button b) {
  service();
  if (valid(b)) wakes_on[b] = true;
}

void board_delay(std::uint32_t ms) {
  // From the call, as on a device: the time the runner's service takes (a window presenting, a
  // page letting the browser run) is part of the delay, not added to it.
  const std::uint64_t until = current_us() + std::uint64_t(ms) * 1000;
  service();
  const board_power before = energy_board_state();
  energy_board(board_wait, current_us());
  if (emulated)
    advance_to(until);
  else
    face->wait_until_us(until);
  energy_board(before, current_us());
}

void board_radio(bool on) {
  service();
  energy_radio(on, current_us());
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

panel_colour_set panel_colours() {
  return options.panel_colours;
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
  energy_watch_glass(t0);
  // The board waits for the panel meanwhile, as our drivers wait on BUSY.
  const board_power before = energy_board_state();
  if (length > 0) energy_board(board_wait, t0);
  if (emulated)
    advance_to(t0 + length);
  else
    face->wait_until_us(t0 + length);
  energy_board(before, current_us());
}
