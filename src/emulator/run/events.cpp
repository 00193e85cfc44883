// The script's events at their times: frames written, expects checked against their goldens (or
// written, with --update) with a difference picture when they fail, and recordings begun and
// stopped.
#include "emulator/run/run_state.h"

#include "emulator/run/panel.h"
#include "emulator/run/png.h"
#include "emulator/run/recording.h"
#include "snapshot/frame.h"
#include "snapshot/frame_diff.h"
#include "snapshot/pbm.h"
#include "snapshot/quote.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace run_core {

namespace {

// The run's state under its own names (run_state.h).
run_state &run = the_run;
app_options &options = run.options;
const runner_face *&face = run.face;
std::uint64_t &now_us = run.now_us;
script &run_script = run.run_script;
int &status = run.status;
std::string &script_folder = run.script_folder;
int &expects_passed = run.expects_passed, &expects_failed = run.expects_failed;
std::vector<junit_case> &junit_cases = run.junit_cases;
const script_event *&recording_event = run.recording_event;
std::string &recording_file = run.recording_file;

// A path the script reads (a golden): from the script's folder.
std::string input_path(const std::string &as_written) {
  return absolute(as_written) ? as_written : script_folder + as_written;
}

// "golden/a.pbm" → "golden/a.diff.png" (every golden ends in .pbm, of any case).
std::string diff_name(const std::string &golden) {
  return golden.substr(0, golden.size() - 4) + ".diff.png";
}

// "expect at 2100 ms": what each of an event's lines begins with after its place.
std::string event_text(const script_event &e) {
  const char *verb = e.action == action_frame    ? "frame"
                     : e.action == action_expect ? "expect"
                     : e.action == action_record ? "record"
                                                 : "stop";
  return std::string(verb) + " at " + std::to_string(e.time_ms) + " ms";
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

} // namespace

void complain(const std::string &line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

bool absolute(const std::string &path) {
  return !path.empty() && path[0] == '/';
}

std::string quoted(const std::string &path) {
  return "'" + printable(path) + "'";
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

void write_frame(const script_event &e) {
  const std::string &path = event_path(run_script, e);
  std::string error;
  if (write_output(path, frame_bytes(frame_kind_of(path)), &error)) return;
  note_case(e, case_error, event_failed(e, error));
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

namespace {

// A recording whose file cannot be written is a failure of the run, as a frame's is; the line
// names the record event (or --record).
void recording_failed(const std::string &why) {
  const std::string what = "cannot write " + quoted(recording_file) + ": " + printable(why);
  if (recording_event)
    return note_case(*recording_event, case_error, event_failed(*recording_event, what));
  complain(options.program + ": --record: " + what);
  status = 1;
}

} // namespace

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

} // namespace run_core

using namespace run_core;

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
