// libFuzzer target: its input is a headless run's script, read by the script parser and played by
// the runner core on a small app that uses every runner function (the buttons, the encoder, the
// clock, delays, and refreshes of every mode over regions inside, across and outside the
// display). Frames and expects go to an in-memory face: a frame is kept, an expect reads what an
// earlier frame wrote or one of a few goldens given here (a matching one, a differing one, a
// broken one). Each script runs twice: to its end, and with --until halfway through its events.
//
// The core ends a run through the face's finish, which does not return: here it throws, and the
// run is caught where it started. The exception never leaves the test: the core itself is
// exception-neutral (it keeps no state across a run that runtime_start does not reset), and the
// portable toolkit and apps do not see it.
//
// Checked beyond the sanitizers: a run ends only through finish, with status 0 or 1; a script
// refused says so in one line naming the script; every frame written is a whole PNG or PBM; the
// clock never goes back, and no count of presses is negative.
#include "app/app.h"
#include "app/runtime.h"
#include "app/script.h"
#include "display/bit_buffer.h"
#include "draw/font.h"
#include "draw/rect.h"
#include "fonts/spleen_5x8.h"
#include "snapshot/pbm.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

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
  if (now < last_ms) std::abort(); // the clock never goes back
  last_ms = now;
  const int steps = encoder_steps();
  const int up = button_presses(button_up), down = button_presses(button_down);
  const int left = button_presses(button_left), right = button_presses(button_right);
  const int select = button_presses(button_select), back = button_presses(button_back);
  if (up < 0 || down < 0 || left < 0 || right < 0 || select < 0 || back < 0) std::abort();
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

bool write_file(const std::string &path, const std::string &bytes, std::string *error) {
  if (path.find("unwritable") != std::string::npos) return *error = "Permission denied", false;
  // Whole pictures only: a PBM of the display, or a PNG (its signature, IHDR first, IEND last).
  Frame decoded;
  std::string why;
  const bool pbm = decode_pbm(bytes, decoded, why);
  const bool png = bytes.size() >= 8 + 25 + 12 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
                   bytes.compare(12, 4, "IHDR") == 0 &&
                   bytes.compare(bytes.size() - 8, 4, "IEND") == 0;
  if (!pbm && !png) std::abort();
  files[path] = bytes;
  return true;
}

bool read_file(const std::string &path, std::string *bytes, std::string *error) {
  const auto found = files.find(path);
  if (found == files.end()) return *error = "No such file or directory", false;
  *bytes = found->second;
  return true;
}

void finish(int status) {
  throw run_over{status};
}

int serviced;
void service() {
  ++serviced;
}

// By name, the rest nullptr: an emulated clock, no waiting.
runner_face fuzz_face() {
  runner_face face{};
  face.service = service;
  face.write_file = write_file;
  face.read_file = read_file;
  face.finish = finish;
  return face;
}
const runner_face FUZZ_FACE = fuzz_face();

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

void run(const std::string &script, std::int64_t until_ms) {
  files = goldens();
  files[SCRIPT] = script;
  app_options options;
  options.headless = true;
  options.script = SCRIPT;
  options.until_ms = until_ms;
  options.scale = 1; // the smallest pictures: the fuzzer's time goes to the script
  std::string error;
  serviced = 0;
  if (!runtime_start(options, FUZZ_FACE, &error)) {
    // One line that names the script.
    if (error.empty() || error.find('\n') != std::string::npos ||
        error.find(SCRIPT) == std::string::npos)
      std::abort();
    return;
  }
  try {
    runtime_run();
  } catch (const run_over &over) {
    // Every runner function lets the face service its window first.
    if ((over.status != 0 && over.status != 1) || serviced == 0) std::abort();
    return;
  }
  std::abort(); // runtime_run returned
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string script(reinterpret_cast<const char *>(data), size);
  run(script, -1);
  // Again with --until halfway through its events, where it has any.
  std::vector<script_event> events;
  std::string error;
  if (parse_script(script, "fuzz/", &events, &error) && !events.empty())
    run(script, events[events.size() / 2].time_ms);
  return 0;
}
