// The run: the clock (the face's own, or an emulated one moved only by the app), the input, the
// script's events at their times, and the runner functions of app/app.h.
#include "emulator/run/runtime.h"

#include "emulator/board/board.h"
#include "emulator/run/panel.h"
#include "emulator/run/png.h"
#include "emulator/run/recording.h"
#include "emulator/run/script.h"
#include "snapshot/frame.h"
#include "snapshot/frame_diff.h"
#include "snapshot/pbm.h"
#include "snapshot/quote.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

app_options options;
const runner_face *face = nullptr;

// The emulated clock and the script, for a face without a clock of its own.
bool emulated = true;
std::uint64_t now_us = 0;
script run_script;
std::string script_folder;                   // where the script's relative paths start
std::size_t next_input = 0, next_output = 0; // the next of each kind not yet taken
std::uint64_t stop_us = 0;                   // the run ends when the time moves past this
int status = 0;
std::uint64_t loops = 0;

input_hook hook = nullptr;

bool held[BUTTON_COUNT];
int presses[BUTTON_COUNT];
int steps = 0;

constexpr std::int64_t NO_SCRIPT_UNTIL_MS = 60000;

// The expects' results, for the closing line and the JUnit report (kept only for --junit).
int expects_passed = 0, expects_failed = 0;
enum case_outcome { case_passed, case_failed, case_error };
struct junit_case {
  std::string name;      // the golden's path as the script writes it, or "frame PATH"
  std::uint32_t time_ms; // the event's time
  case_outcome outcome;
  std::string message; // the line that said what went wrong
};
std::vector<junit_case> junit_cases;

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

bool absolute(const std::string &path) {
  return !path.empty() && path[0] == '/';
}

// A path the script reads (a golden): from the script's folder.
std::string input_path(const std::string &as_written) {
  return absolute(as_written) ? as_written : script_folder + as_written;
}

// "golden/a.pbm" → "golden/a.diff.png" (every golden ends in .pbm, of any case).
std::string diff_name(const std::string &golden) {
  return golden.substr(0, golden.size() - 4) + ".diff.png";
}

std::string quoted(const std::string &path) {
  return "'" + printable(path) + "'";
}

// "expect at 2100 ms": what each of an event's lines begins with after its place.
std::string event_text(const script_event &e) {
  const char *verb = e.action == action_frame    ? "frame"
                     : e.action == action_expect ? "expect"
                     : e.action == action_record ? "record"
                                                 : "stop";
  return std::string(verb) + " at " + std::to_string(e.time_ms) + " ms";
}

// A failure of an event: "PROGRAM: SCRIPT:LINE: expect at T ms: what", on standard error;
// returns the line.
std::string event_failed(const script_event &e, const std::string &what) {
  const std::string line = options.program + ": " + printable(options.script) + ":" +
                           std::to_string(e.line) + ": " + event_text(e) + ": " + what;
  complain(line);
  status = 1;
  return line;
}

void note_case(const script_event &e, case_outcome outcome, const std::string &message) {
  if (e.action == action_expect) ++(outcome == case_passed ? expects_passed : expects_failed);
  if (options.junit.empty()) return;
  const std::string &path = event_path(run_script, e);
  const char *kind = e.action == action_frame    ? "frame "
                     : e.action == action_record ? "record "
                                                 : "";
  junit_cases.push_back({kind + path, e.time_ms, outcome, message});
}

// A file the run writes into --out's DIR or beside the script, its folders made first.
bool write_output(const std::string &as_written, const std::string &bytes, std::string *error) {
  const std::string path = output_path(as_written);
  std::string why;
  if (!make_output_folders(as_written, &why) || !face->write_file(path, bytes, &why)) {
    *error = "cannot write " + quoted(path) + ": " + why;
    return false;
  }
  return true;
}

std::string frame_bytes(frame_kind kind) {
  if (kind == frame_pbm) {
    Frame frame;
    std::memcpy(frame.data(), panel_bits(now_us), frame.size());
    return encode_pbm(frame, 1);
  }
  const int w = picture_width(options), h = picture_height(options);
  std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
  panel_render(rgba.data(), options, now_us);
  return encode_png(rgba.data(), w, h);
}

void write_frame(const script_event &e) {
  const std::string &path = event_path(run_script, e);
  std::string error;
  if (write_output(path, frame_bytes(frame_kind_of(path)), &error)) return;
  note_case(e, case_error, event_failed(e, error));
}

std::string box_text(const FrameDifference &d) {
  return "x " + std::to_string(d.left) + "-" + std::to_string(d.right) + ", y " +
         std::to_string(d.top) + "-" + std::to_string(d.bottom);
}

// --update: the golden becomes the frame, written as a frame line writes it; a line on standard
// output for each golden that changed.
void update_golden(const script_event &e, const Frame &now) {
  const std::string &as_written = event_path(run_script, e);
  const std::string path = input_path(as_written);
  const std::string bytes = encode_pbm(now, 1);
  std::string old, error;
  Frame golden;
  std::string change = "new";
  if (face->read_file(path, PBM_FILE_LIMIT, &old, nullptr, &error)) {
    if (old == bytes) {
      if (face->remove_file) face->remove_file(output_path(diff_name(as_written)));
      return note_case(e, case_passed, "");
    }
    change = decode_pbm(old, golden, error)
                 ? std::to_string(compare_frames(now, golden).pixels) + " pixels changed"
                 : "it was not a golden of the display: " + error;
  }
  if (!face->write_file(path, bytes, &error)) {
    const std::string why = "cannot write " + quoted(path) + ": " + error;
    return note_case(e, case_error, event_failed(e, why));
  }
  if (face->remove_file) face->remove_file(output_path(diff_name(as_written)));
  std::printf("%s:%u: updated %s (%s)\n", printable(options.script).c_str(), unsigned(e.line),
              quoted(path).c_str(), change.c_str());
  note_case(e, case_passed, "");
}

void check_expect(const script_event &e) {
  const std::string &as_written = event_path(run_script, e);
  const std::string path = input_path(as_written);
  std::string bytes, error;
  Frame golden, now;
  std::memcpy(now.data(), panel_bits(now_us), now.size());
  if (options.update) return update_golden(e, now);
  std::uint64_t size = 0;
  if (!face->read_file(path, PBM_FILE_LIMIT, &bytes, &size, &error)) {
    const std::string why = "cannot read " + quoted(path) + ": " + error;
    return note_case(e, case_error, event_failed(e, why));
  }
  if (!decode_pbm(bytes, golden, error, size)) {
    const std::string why = quoted(path) + ": " + error;
    return note_case(e, case_error, event_failed(e, why));
  }
  const std::string diff = diff_name(as_written);
  const FrameDifference d = compare_frames(now, golden);
  if (d.pixels == 0) {
    // An old failure's picture no longer says anything.
    if (face->remove_file) face->remove_file(output_path(diff));
    return note_case(e, case_passed, "");
  }
  // The first differing pixel in reading order: in the difference's top row.
  int first_x = d.left;
  while (frame_lit(now, first_x, d.top) == frame_lit(golden, first_x, d.top)) ++first_x;
  const std::vector<std::uint8_t> picture = diff_picture(now, golden);
  const bool drawn = write_output(diff, encode_png(picture.data(), V_WIDTH, V_HEIGHT), &error);
  const std::string why = std::to_string(d.pixels) + " pixels differ from " + quoted(path) +
                          ", within " + box_text(d) + ", the first at (" + std::to_string(first_x) +
                          ", " + std::to_string(d.top) + "); " +
                          (drawn ? "diff picture: " + printable(output_path(diff)) : error);
  note_case(e, case_failed, event_failed(e, why));
}

// The expects the run ended before: each a failure.
int report_not_reached() {
  int count = 0;
  for (std::size_t i = next_output; i < run_script.events.size(); ++i) {
    const script_event &e = run_script.events[i];
    if (e.action != action_expect) continue;
    ++count;
    const std::string why =
        "not reached: the run ended at " + std::to_string(now_us / 1000) + " ms";
    const std::string line = event_failed(e, why);
    if (!options.junit.empty())
      junit_cases.push_back({event_path(run_script, e), e.time_ms, case_failed, line});
  }
  return count;
}

// Text for an XML attribute or element; what it holds is printable already.
std::string xml_escaped(const std::string &text) {
  std::string out;
  for (const char c : text)
    out += c == '&'    ? "&amp;"
           : c == '<'  ? "&lt;"
           : c == '>'  ? "&gt;"
           : c == '"'  ? "&quot;"
           : c == '\'' ? "&apos;"
                       : std::string(1, c);
  return out;
}

std::string seconds_text(std::uint64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%03u", (unsigned long long)(ms / 1000),
                unsigned(ms % 1000));
  return text;
}

// The JUnit report: a testsuite named after the script, a testcase for each expect (and for
// each frame that could not be written), or one for the script itself when it cannot run.
void write_junit(const std::string &script_error) {
  if (options.junit.empty()) return;
  int failures = 0, errors = 0;
  for (const junit_case &c : junit_cases)
    failures += c.outcome == case_failed, errors += c.outcome == case_error;
  const std::string program = xml_escaped(options.program);
  const std::string suite = xml_escaped(printable(options.script));
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<testsuite name=\"" + suite + "\" tests=\"" +
         std::to_string(junit_cases.size() + !script_error.empty()) + "\" failures=\"" +
         std::to_string(failures) + "\" errors=\"" +
         std::to_string(errors + !script_error.empty()) + "\" skipped=\"0\" time=\"" +
         seconds_text(now_us / 1000) + "\">\n";
  if (!script_error.empty())
    xml += "  <testcase name=\"" + suite + "\" classname=\"" + program +
           "\" time=\"0.000\">\n    <error message=\"" + xml_escaped(script_error) +
           "\" type=\"script\"/>\n  </testcase>\n";
  for (const junit_case &c : junit_cases) {
    xml += "  <testcase name=\"" + xml_escaped(printable(c.name)) + "\" classname=\"" + program +
           "\" time=\"" + seconds_text(c.time_ms) + "\"";
    if (c.outcome == case_passed) {
      xml += "/>\n";
      continue;
    }
    const char *kind = c.outcome == case_failed ? "failure" : "error";
    xml += ">\n    <" + std::string(kind) + " message=\"" + xml_escaped(c.message) + "\" type=\"" +
           (c.outcome == case_failed ? "difference" : "file") + "\">" + xml_escaped(c.message) +
           "</" + kind + ">\n  </testcase>\n";
  }
  xml += "</testsuite>\n";
  std::string error;
  if (!face->write_file(options.junit, xml, &error)) {
    complain(options.program + ": cannot write " + quoted(options.junit) + ": " + printable(error));
    if (status == 0) status = 1;
  }
}

// The recording on, if any: the script's record event that began it (nullptr: --record's), and
// its file.
const script_event *recording_event = nullptr;
std::string recording_file;

// A recording whose file cannot be written is a failure of the run, as a frame's is; the line
// names the record event (or --record).
void recording_failed(const std::string &why) {
  const std::string what = "cannot write " + quoted(recording_file) + ": " + printable(why);
  if (recording_event)
    return note_case(*recording_event, case_error, event_failed(*recording_event, what));
  complain(options.program + ": --record: " + what);
  status = 1;
}

void start_recording(const script_event *e) {
  recording_event = e;
  std::string why;
  if (e) {
    const std::string &as_written = event_path(run_script, *e);
    recording_file = output_path(as_written);
    if (!make_output_folders(as_written, &why)) return recording_failed(why);
  } else {
    recording_file = options.record; // from the working folder, as the command line gives it
  }
  if (!recording_start(recording_file, options, *face, &why)) recording_failed(why);
}

void stop_recording() {
  std::string why;
  if (!recording_stop(&why)) recording_failed(why);
}

void script_recording(const script_event &e) {
  if (e.action == action_stop)
    stop_recording();
  else
    start_recording(&e);
}

[[noreturn]] void end_run() {
  stop_recording();
  const int not_reached = report_not_reached();
  write_junit("");
  const refresh_counts &c = panel_counts();
  std::printf("%llu ms, %llu loops, refreshes: full %d, fast %d, partial %d, at most %d partial "
              "without a full one; expects %d passed, %d failed, %d not reached%s\n",
              (unsigned long long)(now_us / 1000), (unsigned long long)loops, c.full, c.fast,
              c.partial, c.most_partial_between_full, expects_passed, expects_failed, not_reached,
              controller_faults_line().c_str());
  std::fflush(stdout);
  controller_finish();
  if (controller_fault_count() > 0 && status == 0) status = 1;
  face->finish(status);
  // finish does not return; should a face's do, the run still stops here.
  for (;;) face->finish(status);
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
  setup.name = o.name;
  setup.panel_turns = o.panel_turns;
  setup.i2c_address = o.i2c_address;
  setup.oled_vcc_external = o.oled_vcc_external;
  setup.bus_trace = o.bus_trace;
  return setup;
}

bool runtime_start(const app_options &o, const runner_face &f, std::string *error) {
  options = o;
  face = &f;
  emulated = f.clock_us == nullptr;
  now_us = 0, loops = 0, status = 0, steps = 0;
  next_input = next_output = 0;
  expects_passed = expects_failed = 0;
  junit_cases.clear();
  run_script = script();
  script_folder = folder_of(o.script);
  for (int b = 0; b < BUTTON_COUNT; ++b) held[b] = false, presses[b] = 0;
  tell(input_started, 0, "", 0);
  panel_reset(o.timing_ms);
  panel_set_instant(o.panel_instant);
  clear_bit_buffer();
  static const board_clock clock = {runtime_now_us, runtime_service, runtime_pass_us,
                                    runtime_emulated};
  if (!controller_start(board_setup_of(o), clock, run_glass(), error)) return false;

  std::int64_t stop_ms = o.until_ms >= 0 ? o.until_ms : NO_SCRIPT_UNTIL_MS;
  if (!o.script.empty()) {
    std::string text, why, failure;
    const std::string name = printable(o.script);
    if (!f.read_file(o.script, SCRIPT_LIMIT, &text, nullptr, &why))
      failure = "cannot read the script '" + name + "': " + printable(why);
    else if (text.size() > SCRIPT_LIMIT)
      failure = name + ": larger than " + std::to_string(SCRIPT_LIMIT >> 20) +
                " MiB, the most a script may hold";
    else if (!parse_script(text, &run_script, &why))
      failure = name + ": " + why;
    else if (!o.record.empty())
      for (const script_event &e : run_script.events)
        if (e.action == action_record && failure.empty())
          failure = name + ": line " + std::to_string(e.line) +
                    ": record while --record records the whole run";
    if (!failure.empty()) {
      write_junit(failure);
      *error = failure;
      return false;
    }
    // Without --until the script's end, or its last event, ends the run.
    const std::vector<script_event> &events = run_script.events;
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

std::string output_path(const std::string &as_written) {
  if (absolute(as_written)) return as_written;
  if (options.out.empty()) return script_folder + as_written;
  return options.out + (options.out.back() == '/' ? "" : "/") + as_written;
}

bool make_output_folders(const std::string &as_written, std::string *error) {
  if (options.out.empty() || absolute(as_written) || !face->make_folder) return true;
  const std::string path = output_path(as_written);
  // Each folder from the first of DIR's own (a/b/DIR: a, a/b, a/b/DIR) to the file's.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (path[slash - 1] == '/') continue;
    const std::string folder = path.substr(0, slash);
    std::string why;
    if (!face->make_folder(folder, &why)) {
      *error = "cannot create the folder " + quoted(folder) + ": " + why;
      return false;
    }
  }
  return true;
}

void runtime_run() {
  if (emulated) advance_to(0); // the inputs at 0 are in effect for app_setup
  if (!options.record.empty()) start_recording(nullptr);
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
void render_shown_with(const app_options &looks, std::uint8_t *rgba) {
  panel_render(rgba, looks, current_us());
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
  // From the call, as on a device: the time the runner's service takes (a window presenting, a
  // page letting the browser run) is part of the delay, not added to it.
  const std::uint64_t until = current_us() + std::uint64_t(ms) * 1000;
  service();
  if (emulated)
    advance_to(until);
  else
    face->wait_until_us(until);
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
