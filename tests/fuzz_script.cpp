// libFuzzer target: its input is a headless run's script, read by the script parser and played by
// the runner core on a small app that uses every runner function (the buttons, the encoder, the
// clock, delays, and refreshes of every mode over regions inside, across and outside the
// display). Frames and expects go to an in-memory face: a frame is kept, an expect reads what an
// earlier frame wrote or one of a few goldens given here (a matching one, a differing one, a
// broken one); a recording is written a piece at a time, or held by the core and written whole.
// Each script runs twice: to its end with a JUnit report beside it, recordings in pieces; and
// with --until halfway through its events, quick refreshes, --out and --junit into a folder of
// its own, recordings whole, and --update for inputs of odd length (which also writes the goldens
// of expect-serial-file lines: the app's Serial output, empty).
//
// The core ends a run through the face's finish, which does not return: here it throws, and the
// run is caught where it started. The exception never leaves the test: the core itself is
// exception-neutral (it keeps no state across a run that runtime_start does not reset), and the
// portable toolkit and apps do not see it.
//
// Checked beyond the sanitizers: a run ends only through finish, with status 0 or 1, and an
// expect failed or not reached makes it 1; a script refused says so in one line naming the
// script, and its report says so too; a file whose name ends in .pbm (in any case) is a PBM of
// the display, every other picture a PNG (a recording too, once kept; its pieces never go past
// its end, and it is always ended); a file goes into --out's folder only once that is made; the
// report is well-formed XML; what a run prints is whole lines of printable ASCII, its errors
// naming the program; the closing line counts every expect of the script once; the clock never
// goes back, and no count of presses is negative.
#include "app/app.h"
#include "display/bit_buffer.h"
#include "draw/font.h"
#include "draw/rect.h"
#include "emulator/run/runtime.h"
#include "emulator/run/script.h"
#include "fonts/spleen_5x8.h"
#include "snapshot/pbm.h"
#include "snapshot/quote.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A broken rule: said on the standard error the fuzzer started with (the runs' own is a memory
// stream then), and the fuzzer stops with this input.
FILE *real_stderr = stderr;
[[noreturn]] void broken(const std::string &rule, const std::string &detail = "") {
  std::fprintf(real_stderr, "fuzz_script: %s%s%s\n", rule.c_str(), detail.empty() ? "" : ": ",
               printable(detail).c_str());
  std::fflush(real_stderr);
  std::abort();
}

// ---- The app ------------------------------------------------------------------------------------

int x, y;              // a marker the buttons and the encoder move
int dark_frames;       // loops since anything came in
std::uint32_t loops;   // this run's
std::uint32_t last_ms; // board_millis at the last loop

void app_draw(std::uint32_t now) {
  clear_bit_buffer();
  fill_rect(x - 4, y - 4, 9, 9, true);
  char text[32];
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(now));
  draw_text(2, 2 + spleen_5x8.ascent, spleen_5x8, text, true);
  for (int b = 0; b < BUTTON_COUNT; ++b)
    if (button_held(button(b))) fill_rect(V_WIDTH - 8 * (b + 1), V_HEIGHT - 6, 6, 6, true);
}

} // namespace

void app_setup() {
  x = V_WIDTH / 2, y = V_HEIGHT / 2, dark_frames = 0, loops = 0, last_ms = 0;
  app_draw(board_millis());
  panel_refresh();
}

void app_loop() {
  ++loops;
  const std::uint32_t now = board_millis();
  if (now < last_ms) broken("the clock went back");
  last_ms = now;
  const int steps = encoder_steps();
  const int up = button_presses(button_up), down = button_presses(button_down);
  const int left = button_presses(button_left), right = button_presses(button_right);
  const int select = button_presses(button_select), back = button_presses(button_back);
  if (up < 0 || down < 0 || left < 0 || right < 0 || select < 0 || back < 0)
    broken("a negative count of presses");
  const bool any = steps || up || down || left || right || select || back;
  x = int((std::int64_t(x) + 8 * (std::int64_t(right) - left + steps)) % (V_WIDTH + 40));
  y = int((std::int64_t(y) + 8 * (std::int64_t(down) - up)) % (V_HEIGHT + 40));
  app_draw(now);
  if (select) {
    panel_refresh();
  } else if (back) {
    panel_refresh(refresh_fast);
  } else if (any) {
    // The marker's own region, which may lie partly or wholly off the display; now and then
    // one of the extremes of the region's arguments.
    switch (loops % 5) {
    case 0:
      panel_refresh_region(refresh_partial, x - 6, y - 6, 13, 13);
      break;
    case 1:
      panel_refresh_region(refresh_partial, -x, -y, 2 * x + 1, 2 * y + 1);
      break;
    case 2:
      panel_refresh_region(refresh_partial, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
      break;
    case 3:
      panel_refresh_region(refresh_mode(steps & 3), x, y, -steps, up - down);
      break;
    default:
      panel_refresh(refresh_partial);
      break;
    }
  }
  // Quick steps while things happen, ever longer ones while nothing does, so that a script's
  // whole range of times (up to 2^32 ms) takes a few thousand loops.
  dark_frames = any ? 0 : std::min(dark_frames + 1, 20);
  board_delay(any ? now % 7 : std::uint32_t(1) << dark_frames);
}

namespace {

// ---- The face -----------------------------------------------------------------------------------

struct run_over {
  int status;
};

const char *const SCRIPT = "fuzz/script.txt";
std::map<std::string, std::string> files;
std::set<std::string> folders;
std::string junit_path; // the run's --junit FILE
// The files the script's expect-serial-file lines name (from its folder): --update writes the
// Serial output into them, which the app, printing nothing, leaves empty (and only that).
std::set<std::string> serial_goldens;

bool is_png(const std::string &bytes) {
  // Its signature, IHDR first, IEND last.
  return bytes.size() >= 8 + 25 + 12 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
         bytes.compare(12, 4, "IHDR") == 0 && bytes.compare(bytes.size() - 8, 4, "IEND") == 0;
}

bool ends_in_pbm(const std::string &path) {
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  for (char &c : extension) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == ".pbm";
}

// Text of the report: printable ASCII, newlines and the "…" that ends a long quote, every '&'
// one of XML's five entities.
bool is_report_text(const std::string &text) {
  static const char *const ENTITIES[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (text.compare(i, 3, "\xe2\x80\xa6") == 0) {
      i += 2;
      continue;
    }
    if (c != '\n' && (c < 0x20 || c > 0x7e)) return false;
    if (c != '&') continue;
    bool known = false;
    for (const char *entity : ENTITIES)
      known = known || text.compare(i, std::strlen(entity), entity) == 0;
    if (!known) return false;
  }
  return true;
}

// Well-formed XML as the JUnit report writes it: printable ASCII and newlines, every tag closed
// in order, every '&' an entity, no '<' or '"' inside an attribute's value.
bool is_report(const std::string &xml) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  if (xml.compare(0, head.size(), head) != 0) return false;
  std::vector<std::string> open;
  for (std::size_t i = head.size(); i < xml.size();) {
    if (xml[i] != '<') { // text, to the next tag
      const std::size_t tag = std::min(xml.find('<', i), xml.size());
      if (!is_report_text(xml.substr(i, tag - i))) return false;
      i = tag;
      continue;
    }
    // A tag: its name, then attributes name="value", then '>' or "/>".
    const bool closing = xml.compare(i, 2, "</") == 0;
    std::size_t at = i + (closing ? 2 : 1);
    const std::size_t name_start = at;
    while (at < xml.size() && std::isalpha(static_cast<unsigned char>(xml[at]))) ++at;
    const std::string name = xml.substr(name_start, at - name_start);
    if (name.empty()) return false;
    bool empty = false;
    for (;;) {
      if (at >= xml.size()) return false;
      if (xml[at] == '>') break;
      if (xml.compare(at, 2, "/>") == 0 && !closing) {
        empty = true, ++at;
        break;
      }
      if (xml[at] != ' ' || closing) return false;
      ++at;
      while (at < xml.size() && std::isalpha(static_cast<unsigned char>(xml[at]))) ++at;
      if (xml.compare(at, 2, "=\"") != 0) return false;
      const std::size_t end = xml.find('"', at + 2);
      if (end == std::string::npos) return false;
      const std::string value = xml.substr(at + 2, end - at - 2);
      if (value.find('<') != std::string::npos || !is_report_text(value)) return false;
      at = end + 1;
    }
    if (closing) {
      if (open.empty() || open.back() != name) return false;
      open.pop_back();
    } else if (!empty) {
      open.push_back(name);
    }
    i = at + 1;
  }
  return open.empty() && !xml.empty() && xml.back() == '\n';
}

bool write_file(const std::string &path, const std::string &bytes, std::string *error) {
  if (path.find("unwritable") != std::string::npos) return *error = "Permission denied", false;
  // Into --out's folder only once its folder is made ("a//b/" is the folder "a//b").
  if (path.compare(0, 9, "fuzz-out/") == 0) {
    std::string folder = path.substr(0, path.rfind('/'));
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    if (!folders.count(folder)) broken("a file written before its folder was made", path);
  }
  // The report is XML; a file whose name ends in .pbm (in any case) is a PBM of the display,
  // every other one a PNG.
  Frame decoded;
  std::string why;
  if (path == junit_path ? !is_report(bytes) : false) broken("a report not well-formed", bytes);
  // An expect-serial-file's golden, written by --update, is the Serial output: the app prints
  // nothing. (Its path may be a picture's too.)
  const bool serial = serial_goldens.count(path) > 0 && bytes.empty();
  if (path != junit_path && !serial && ends_in_pbm(path) && !decode_pbm(bytes, decoded, why))
    broken("a file named .pbm is no PBM of the display", path);
  if (path != junit_path && !serial && !ends_in_pbm(path) && !is_png(bytes))
    broken("a picture not named .pbm is no PNG", path);
  files[path] = bytes;
  return true;
}

bool read_file(const std::string &path, std::size_t limit, std::string *bytes, std::uint64_t *size,
               std::string *error) {
  const auto found = files.find(path);
  if (found == files.end()) return *error = "No such file or directory", false;
  *bytes = found->second.substr(0, limit + 1);
  if (size) *size = found->second.size();
  return true;
}

void remove_file(const std::string &path) {
  files.erase(path);
}

bool make_folder(const std::string &path, std::string *error) {
  if (path.find("unmakable") != std::string::npos) return *error = "Permission denied", false;
  folders.insert(path);
  return true;
}

void finish(int status) {
  throw run_over{status};
}

int serviced;
void service() {
  ++serviced;
}

// A recording written a piece at a time: one at a time, each piece at most at the size so far,
// and the file whole (checked as write_file checks it) once it is kept.
bool streaming = false;
std::string stream_path, stream_bytes;

bool begin_file(const std::string &path, std::string *error) {
  if (streaming) broken("a second file begun while one is open", path);
  if (path.find("unwritable") != std::string::npos) return *error = "Permission denied", false;
  streaming = true, stream_path = path, stream_bytes.clear();
  return true;
}

bool write_at(std::uint64_t offset, const std::string &bytes, std::string *error) {
  if (!streaming) broken("a piece written with no file begun");
  if (offset > stream_bytes.size()) broken("a piece written past the end", stream_path);
  (void)error;
  stream_bytes.replace(std::size_t(offset), std::min(bytes.size(), stream_bytes.size() - offset),
                       bytes);
  return true;
}

bool end_file(bool keep, std::string *error) {
  if (!streaming) broken("a file ended with none begun");
  streaming = false;
  return !keep || write_file(stream_path, stream_bytes, error);
}

// By name, the rest nullptr: an emulated clock, no waiting; recordings written a piece at a
// time, or (with the three nullptr) held by the core and written whole.
runner_face fuzz_face(bool pieces) {
  runner_face face{};
  face.service = service;
  face.write_file = write_file;
  face.read_file = read_file;
  face.finish = finish;
  face.remove_file = remove_file;
  face.make_folder = make_folder;
  if (pieces) face.begin_file = begin_file, face.write_at = write_at, face.end_file = end_file;
  return face;
}
const runner_face PIECES_FACE = fuzz_face(true), WHOLE_FACE = fuzz_face(false);

// The goldens a script may expect besides its own frames: the panel after setup (matching at
// first), a lit one (differing everywhere), and a broken one. Made once.
const std::map<std::string, std::string> &goldens() {
  static const std::map<std::string, std::string> made = [] {
    Frame dark{}, lit{};
    std::fill(lit.begin(), lit.end(), std::uint8_t(0xFF));
    for (std::size_t i = ROW_BYTES - 1; i < lit.size(); i += ROW_BYTES) lit[i] = ROW_LAST_BYTE_MASK;
    return std::map<std::string, std::string>{{"fuzz/dark.pbm", encode_pbm(dark, 1)},
                                              {"fuzz/lit.pbm", encode_pbm(lit, 1)},
                                              {"fuzz/broken.pbm", "P4\n1 1\n"}};
  }();
  return made;
}

// ---- What a run prints --------------------------------------------------------------------------

// glibc's stdout and stderr are variables: while a run goes they are memory streams, and what the
// run printed is checked after it. libFuzzer keeps a stream of its own, and the sanitizers write
// to the descriptor, so their reports still come.
struct captured_output {
  char *out_text = nullptr, *err_text = nullptr;
  std::size_t out_size = 0, err_size = 0;
  FILE *saved_out = stdout, *saved_err = stderr;
  captured_output() {
    stdout = open_memstream(&out_text, &out_size);
    stderr = open_memstream(&err_text, &err_size);
    if (!stdout || !stderr) broken("no memory stream");
  }
  ~captured_output() {
    end();
    std::free(out_text), std::free(err_text);
  }
  void end() {
    if (stdout == saved_out) return;
    std::fclose(stdout), std::fclose(stderr);
    stdout = saved_out, stderr = saved_err;
  }
  std::string out() const { return std::string(out_text, out_size); }
  std::string err() const { return std::string(err_text, err_size); }
};

// Lines of printable ASCII (and the "…" that ends a long quote), each ending in a newline, each
// beginning with prefix.
void check_lines(const std::string &text, const std::string &prefix) {
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) broken("a line cut short", text.substr(start));
    const std::string line = text.substr(start, end - start);
    if (line.compare(0, prefix.size(), prefix) != 0 || line.size() > 4000)
      broken("a line not beginning with '" + prefix + "' or too long", line);
    for (std::size_t i = 0; i < line.size(); ++i)
      if (line.compare(i, 3, "\xe2\x80\xa6") == 0)
        i += 2;
      else if (line[i] < 0x20 || line[i] > 0x7e)
        broken("a line with a byte not printable", line);
    start = end + 1;
  }
}

// ---- The runs -----------------------------------------------------------------------------------

struct run_setup {
  std::int64_t until_ms = -1;
  std::string out, junit;
  bool update = false;
  bool quick = false;  // refreshes of 40, 20 and 5 ms, so that the app loops between events
  bool pieces = false; // recordings written a piece at a time
};

void run(const std::string &text, const script *parsed, const run_setup &setup) {
  files = goldens();
  files[SCRIPT] = text;
  serial_goldens.clear();
  if (parsed)
    for (const script_event &e : parsed->events)
      if (e.action == action_expect_serial_file) {
        const std::string &path = event_path(*parsed, e);
        serial_goldens.insert(path[0] == '/' ? path : "fuzz/" + path);
      }
  folders.clear();
  junit_path = setup.junit;
  app_options options;
  options.headless = true;
  options.script = SCRIPT;
  options.until_ms = setup.until_ms;
  options.out = setup.out;
  options.junit = setup.junit;
  options.update = setup.update;
  if (setup.quick) options.timing_ms[0] = 40, options.timing_ms[1] = 20, options.timing_ms[2] = 5;
  options.scale = 1; // the smallest pictures: the fuzzer's time goes to the script
  std::string error;
  serviced = 0;
  int status = -1;
  captured_output printed;
  streaming = false;
  if (!runtime_start(options, setup.pieces ? PIECES_FACE : WHOLE_FACE, &error)) {
    // One line that names the script, and the report says so.
    if (parsed) broken("a script the parser took was refused", error);
    if (error.empty() || error.find('\n') != std::string::npos ||
        error.find(SCRIPT) == std::string::npos)
      broken("a refusal not one line naming the script", error);
    if (files[setup.junit].find("type=\"script\"") == std::string::npos)
      broken("a refused script without its error in the report", files[setup.junit]);
    check_lines(error + "\n", SCRIPT);
    return;
  }
  try {
    runtime_run();
  } catch (const run_over &over) {
    status = over.status;
  }
  printed.end();
  if (streaming) broken("a recording never ended", stream_path);
  // The run ended through finish, with 0 or 1; every runner function let the face service its
  // window first.
  if (status != 0 && status != 1) broken("a run ended with status " + std::to_string(status));
  if (serviced == 0) broken("a run that never serviced the face");
  if (!parsed) broken("a script the parser refused was run");
  // Errors name the program; the closing line counts every expect of the script once.
  const std::string out = printed.out(), err = printed.err();
  check_lines(err, options.program + ": ");
  check_lines(out, "");
  const std::size_t last = out.rfind('\n', out.size() - 2);
  const std::string closing = out.substr(last == std::string::npos ? 0 : last + 1);
  int passed = -1, failed = -1, not_reached = -1;
  const std::size_t counts = closing.find("; expects ");
  if (counts == std::string::npos ||
      std::sscanf(closing.c_str() + counts, "; expects %d passed, %d failed, %d not reached",
                  &passed, &failed, &not_reached) != 3)
    broken("no closing line with the expects", out);
  int expects = 0;
  for (const script_event &e : parsed->events) expects += is_expect(e);
  if (passed < 0 || failed < 0 || not_reached < 0 || passed + failed + not_reached != expects)
    broken("the closing line does not count the script's " + std::to_string(expects) + " expects",
           closing);
  // An expect that failed or was never reached is status 1, and status 1 is said on standard
  // error.
  if ((failed > 0 || not_reached > 0) && status != 1) broken("an expect failed, and status 0");
  if ((status == 1) == err.empty())
    broken("status " + std::to_string(status) + " with errors", err);
  if (!files.count(setup.junit)) broken("no report");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  script parsed;
  std::string error;
  const bool understood = parse_script(text, &parsed, &error);
  const script *events = understood ? &parsed : nullptr;
  // To its end, its frames beside it, recordings written a piece at a time; then with --until
  // halfway through its events, quick refreshes, into --out's folder, recordings held by the
  // core, and (for inputs of odd length) --update.
  run_setup whole;
  whole.junit = "fuzz/report.xml";
  whole.pieces = true;
  run(text, events, whole);
  if (!understood) return 0;
  run_setup part;
  part.until_ms = parsed.events[parsed.events.size() / 2].time_ms;
  part.out = "fuzz-out";
  part.junit = "fuzz-out/report.xml";
  part.update = size % 2 == 1;
  part.quick = true;
  run(text, events, part);
  return 0;
}
