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

#include <algorithm>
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
  const char *verb = e.action == action_frame                ? "frame"
                     : e.action == action_expect             ? "expect"
                     : e.action == action_expect_serial      ? "expect-serial"
                     : e.action == action_expect_serial_file ? "expect-serial-file"
                     : e.action == action_expect_energy      ? "expect-energy"
                     : e.action == action_record             ? "record"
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

// A golden written by --update, at its path from the script's folder, its folders made first.
bool write_golden(const std::string &path, const std::string &bytes, std::string *error) {
  std::string why;
  if (!make_folders_of(path, &why) || !face->write_file(path, bytes, &why)) {
    *error = "cannot write " + quoted(path) + ": " + why;
    return false;
  }
  return true;
}

// The line of a golden that could not be read: a missing one says how to make it.
std::string unreadable(const std::string &path, const std::string &error) {
  const bool missing = error.find("No such file") != std::string::npos;
  return "cannot read " + quoted(path) + ": " + error +
         (missing ? "; run with --update to make it" : "");
}

// Why the panel's picture cannot be a PBM now (it shows red or a grey), empty when it can: a
// PBM holds black and white only, and is never a colour picture turned black and white.
std::string pbm_refusal() {
  int x, y;
  const char *what;
  if (!panel_shows_colour(now_us, &x, &y, &what)) return std::string();
  return std::string("a PBM holds black and white only, and the panel shows ") + what + " (at (" +
         std::to_string(x) + ", " + std::to_string(y) + ")): use a .png";
}

// What the panel shows now in the run's looks, as RGBA.
std::vector<std::uint8_t> shown_rgba() {
  const int w = picture_width(options), h = picture_height(options);
  std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
  panel_render(rgba.data(), options, now_us);
  return rgba;
}

// The largest PNG golden read.
constexpr std::size_t PNG_GOLDEN_LIMIT = std::size_t(64) << 20;

// An expect of a .png golden: what the panel shows in the run's looks (theme, scale, gap),
// decoded pixel by pixel against it; with --update the golden is written.
void check_png_expect(const script_event &e) {
  const std::string &as_written = event_path(run_script, e);
  const std::string path = input_path(as_written);
  const int w = picture_width(options), h = picture_height(options);
  const std::vector<std::uint8_t> now = shown_rgba();
  const std::string bytes = encode_png(now.data(), w, h);
  const std::string diff = diff_name(as_written);
  std::string old, error;
  const bool read = face->read_file(path, PNG_GOLDEN_LIMIT, &old, nullptr, &error);
  int gw = 0, gh = 0;
  std::vector<std::uint8_t> golden;
  std::string why;
  const bool decoded =
      read && old.size() <= PNG_GOLDEN_LIMIT && decode_png(old, &gw, &gh, &golden, &why);
  std::size_t differing = 0, first = 0;
  if (decoded && gw == w && gh == h)
    for (std::size_t n = 0; n < now.size(); n += 4)
      if (std::memcmp(&now[n], &golden[n], 4) != 0 && differing++ == 0) first = n / 4;
  const bool same = decoded && gw == w && gh == h && differing == 0;
  if (options.update) {
    if (same) {
      if (face->remove_file) face->remove_file(output_path(diff));
      return note_case(e, case_passed, "");
    }
    if (!write_golden(path, bytes, &error)) return note_case(e, case_error, event_failed(e, error));
    if (face->remove_file) face->remove_file(output_path(diff));
    const std::string change =
        !read      ? "new"
        : !decoded ? "it was not a PNG: " + why
        : gw != w || gh != h
            ? "its size was " + std::to_string(gw) + " \xC3\x97 " + std::to_string(gh)
            : std::to_string(differing) + " picture pixels changed";
    std::printf("%s:%u: updated %s (%s)\n", printable(options.script).c_str(), unsigned(e.line),
                quoted(path).c_str(), change.c_str());
    return note_case(e, case_passed, "");
  }
  if (!read) return note_case(e, case_error, event_failed(e, unreadable(path, error)));
  if (!decoded) {
    if (why.empty()) why = "larger than " + std::to_string(PNG_GOLDEN_LIMIT >> 20) + " MiB";
    return note_case(e, case_error, event_failed(e, quoted(path) + ": " + why));
  }
  if (same) {
    if (face->remove_file) face->remove_file(output_path(diff));
    return note_case(e, case_passed, "");
  }
  // The frame as it is now, beside the golden's name, to look at against it.
  const bool drawn = write_output(diff, bytes, &error);
  const std::string where = drawn ? "the frame now: " + printable(output_path(diff)) : error;
  if (gw != w || gh != h)
    return note_case(e, case_failed,
                     event_failed(e, quoted(path) + " is " + std::to_string(gw) + " \xC3\x97 " +
                                         std::to_string(gh) + ", the frame " + std::to_string(w) +
                                         " \xC3\x97 " + std::to_string(h) + "; " + where));
  note_case(e, case_failed,
            event_failed(e, std::to_string(differing) + " picture pixels differ from " +
                                quoted(path) + ", the first at (" +
                                std::to_string(first % std::size_t(w)) + ", " +
                                std::to_string(first / std::size_t(w)) + "); " + where));
}

std::string frame_bytes(frame_kind kind) {
  if (kind == frame_pbm) {
    Frame frame;
    std::memcpy(frame.data(), panel_bits(now_us), frame.size());
    return encode_pbm(frame, 1);
  }
  const std::vector<std::uint8_t> rgba = shown_rgba();
  return encode_png(rgba.data(), picture_width(options), picture_height(options));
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
  if (!write_golden(path, bytes, &error)) return note_case(e, case_error, event_failed(e, error));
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

std::string place(const std::string &file, std::uint32_t line) {
  return file + (line ? ":" + std::to_string(line) : std::string()) + ": ";
}

// A failure of an event: "PROGRAM: SCRIPT:LINE: expect at T ms: what", on standard error;
// returns the line.
std::string event_failed(const script_event &e, const std::string &what) {
  const std::string line = options.program + ": " + place(printable(options.script), e.line) +
                           event_text(e) + ": " + what;
  complain(line);
  status = 1;
  return line;
}

bool make_folders_of(const std::string &path, std::string *error) {
  if (!face->make_folder) return true;
  // Each folder from the path's first (a/b/f.png: a, a/b); those there already are kept.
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

void note_case(const script_event &e, case_outcome outcome, const std::string &message) {
  if (is_expect(e)) ++(outcome == case_passed ? expects_passed : expects_failed);
  if (options.junit.empty()) return;
  const std::string &path = event_path(run_script, e);
  const char *kind = e.action == action_frame           ? "frame "
                     : e.action == action_record        ? "record "
                     : e.action == action_expect_serial ? "expect-serial "
                     : e.action == action_expect_energy ? "expect-energy "
                                                        : "";
  junit_cases.push_back({kind + path, e.time_ms, outcome, message});
}

void write_frame(const script_event &e) {
  const std::string &path = event_path(run_script, e);
  std::string error = frame_kind_of(path) == frame_pbm ? pbm_refusal() : std::string();
  if (!error.empty()) return note_case(e, case_error, event_failed(e, quoted(path) + ": " + error));
  if (write_output(path, frame_bytes(frame_kind_of(path)), &error)) return;
  note_case(e, case_error, event_failed(e, error));
}

void check_expect(const script_event &e) {
  const std::string &as_written = event_path(run_script, e);
  const std::string path = input_path(as_written);
  std::string bytes, error;
  Frame golden, now;
  if (frame_kind_of(as_written) == frame_png) return check_png_expect(e);
  error = pbm_refusal();
  if (!error.empty()) return note_case(e, case_error, event_failed(e, quoted(path) + ": " + error));
  std::memcpy(now.data(), panel_bits(now_us), now.size());
  if (options.update) return update_golden(e, now);
  std::uint64_t size = 0;
  if (!face->read_file(path, PBM_FILE_LIMIT, &bytes, &size, &error))
    return note_case(e, case_error, event_failed(e, unreadable(path, error)));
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

// The Serial output's lines: split at each '\n', each without the '\r' before it; an unfinished
// last line is one too.
std::vector<std::string> serial_lines(const std::string &text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    if (end > start && text[end - 1] == '\r' && end < text.size()) --end;
    lines.push_back(text.substr(start, end - start));
    start = next;
  }
  return lines;
}

constexpr std::size_t LAST_LINES = 5;

// "; its last 2 lines:" and the lines, each on a line of its own after the event's place.
std::string last_lines(const script_event &e, const std::vector<std::string> &lines) {
  const std::size_t n = std::min(lines.size(), LAST_LINES);
  if (n == 0) return "; it printed nothing";
  std::string text = n == 1 ? "; its last line:" : "; its last " + std::to_string(n) + " lines:";
  for (std::size_t k = lines.size() - n; k < lines.size(); ++k)
    text += "\n" + options.program + ": " + place(printable(options.script), e.line) + "  " +
            printable(lines[k]);
  return text;
}

// The Serial output as kept; false with why set when more was written than is kept.
bool serial_kept(std::string *why) {
  if (run.serial_bytes <= run.serial_output.size()) return true;
  *why = "the Serial output is " + std::to_string(run.serial_bytes) + " bytes, more than the " +
         std::to_string(SERIAL_KEPT >> 20) + " MiB kept";
  return false;
}

// expect-serial-file with --update: the golden becomes the output so far.
void update_serial_golden(const script_event &e, const std::string &path) {
  std::string old, error;
  const bool there = face->read_file(path, SERIAL_KEPT, &old, nullptr, &error);
  if (there && old == run.serial_output) return note_case(e, case_passed, "");
  if (!write_golden(path, run.serial_output, &error))
    return note_case(e, case_error, event_failed(e, error));
  std::printf("%s:%u: updated %s (%s)\n", printable(options.script).c_str(), unsigned(e.line),
              quoted(path).c_str(), there ? "changed" : "new");
  note_case(e, case_passed, "");
}

} // namespace

void check_serial(const script_event &e) {
  const std::string &as_written = event_path(run_script, e);
  const std::string &output = run.serial_output;
  std::string why;
  if (!serial_kept(&why)) return note_case(e, case_error, event_failed(e, why));
  const std::vector<std::string> lines = serial_lines(output);
  if (e.action == action_expect_serial) {
    for (const std::string &line : lines)
      if (line == as_written) return note_case(e, case_passed, "");
    why = "no line of the Serial output so far is " + quoted(as_written) + last_lines(e, lines);
    return note_case(e, case_failed, event_failed(e, why));
  }
  const std::string path = input_path(as_written);
  if (options.update) return update_serial_golden(e, path);
  std::string golden, error;
  if (!face->read_file(path, SERIAL_KEPT, &golden, nullptr, &error))
    return note_case(e, case_error, event_failed(e, unreadable(path, error)));
  if (golden == output) return note_case(e, case_passed, "");
  const std::vector<std::string> wanted = serial_lines(golden);
  std::size_t k = 0;
  while (k < lines.size() && k < wanted.size() && lines[k] == wanted[k]) ++k;
  if (k == lines.size() && k == wanted.size()) {
    why = "the Serial output differs from " + quoted(path) + " only in its line ends";
  } else {
    why = "the Serial output differs from " + quoted(path) + " at line " + std::to_string(k + 1) +
          ": " + (k < lines.size() ? quoted(lines[k]) : std::string("nothing")) +
          " where the file has " + (k < wanted.size() ? quoted(wanted[k]) : "nothing");
  }
  note_case(e, case_failed, event_failed(e, why + last_lines(e, lines)));
}

void check_energy(const script_event &e) {
  const std::string &test = event_path(run_script, e); // "< 2.5mAh"
  energy_charge bound;
  energy_parse_charge(test.substr(2), &bound);
  const energy_charge so_far = energy_total(now_us);
  const bool below = test[0] == '<';
  if (below ? energy_less(so_far, bound) : energy_less(bound, so_far))
    return note_case(e, case_passed, "");
  const std::string why = "the device drew " + energy_mah_text(so_far, 6) + " mAh so far (panel " +
                          energy_mah_text(energy_panel_charge(now_us)) + ", board " +
                          energy_mah_text(energy_board_charge(now_us)) + "), not " + test;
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
    if (!make_folders_of(recording_file, &why)) return recording_failed(why);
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
  // "": --out's DIR itself (a/b/DIR: a, a/b, a/b/DIR); nothing without --out.
  if (as_written.empty() && options.out.empty()) return true;
  return make_folders_of(output_path(as_written), error);
}
