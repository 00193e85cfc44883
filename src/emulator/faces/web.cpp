// The browser page's face of the app runtime, and its main. The page (faces/web/page.js) starts
// this program with its address's options as argument pairs (name, value), and with the pair
// ("script", TEXT) for a scripted run. Without a script the app runs on the page's clock, its
// waits sleeping through emscripten's asyncify so that the browser keeps going; with one it runs
// on the emulated clock, as the headless runner does, and keeps the frames it writes in memory.
#include "emulator/run/builtin_options.h"
#include "emulator/run/runtime.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The name the script is read by (through read_file): it has no folder, so the frames it writes
// are named as the script names them.
const char SCRIPT_NAME[] = "page.script";
// The longest the app runs without letting the browser have its turn (ms of real time).
constexpr double YIELD_AFTER_MS = 25;
// The longest one sleep of a wait, so that input and the refresh phases are seen promptly (ms).
constexpr double LONGEST_SLEEP_MS = 15;

app_options options;
runner_face face;
std::string script_text;
bool scripted = false;
double start_ms = 0;
double last_yield_ms = 0;
bool drawn = false;
std::uint64_t drawn_key = 0;
int drawn_scale = 0;
std::vector<std::uint8_t> picture;

// ---- The page's side (the module object is the page's instance of this program) -------------

EM_JS(void, page_show_error, (const char *text), { Module.pageError(UTF8ToString(text)); });

EM_JS(void, page_draw, (const std::uint8_t *rgba, int width, int height, const char *counts), {
  Module.pageDraw(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height,
                  UTF8ToString(counts));
});

// The next input event the page queued: 0 none, 1 press, 2 release, 3 turn; *value is the
// button or the steps. The page notes the run's time (ms) at which the app took it.
EM_JS(int, page_next_input, (int *value, double now_ms), {
  const event = Module.pageNextInput(now_ms);
  if (!event) return 0;
  HEAP32[value >> 2] = event[1];
  return event[0];
});

// The next text the page has for an Arduino sketch's Serial, into buffer (at most size bytes
// with its 0); its length in bytes, or -1 when there is none.
EM_JS(int, page_next_serial, (char *buffer, int size), {
  const text = Module.pageNextSerial(size - 1);
  if (text == null) return -1;
  return stringToUTF8(text, buffer, size);
});

// The program reads serial input (an Arduino sketch): the page shows its serial box.
EM_JS(void, page_show_serial, (), { Module.pageShowSerial(); });

EM_JS(int, page_stopped, (), { return Module.pageStopped() ? 1 : 0; });

// The width the panel may take on the page, in device pixels.
EM_JS(int, page_room, (), { return Module.pageRoom(); });

// The app begins to sleep at now_ms (ms of the run): what the canvas shows is the panel as it
// is then, and the app does nothing more in that millisecond.
EM_JS(void, page_wait_begun, (double now_ms), { Module.pageWaitBegun(now_ms); });

EM_JS(void, page_keep_file, (const char *name, const std::uint8_t *bytes, int size),
      { Module.pageKeepFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size)); });

EM_JS(void, page_finished, (int status), { Module.pageFinished(status); });

// ---- The face
// ------------------------------------------------------------------------------------

// Ends this instance of the program for good without unwinding anything: it sleeps for ever (in
// steps of twelve days, the longest a browser's timer takes).
[[noreturn]] void halt() {
  for (;;) emscripten_sleep(1u << 30);
}

// The looks the panel is drawn with: the run's, at the largest whole scale, at most the asked
// one, at which the picture fits the page's width (at least 1: then the page shrinks it).
app_options shown_looks() {
  app_options looks = options;
  const int room = page_room();
  while (looks.scale > 1 && picture_width(looks) > room) --looks.scale;
  return looks;
}

void draw() {
  const app_options looks = shown_looks();
  drawn_scale = looks.scale;
  picture.resize(std::size_t(picture_width(looks)) * picture_height(looks) * 4);
  render_shown_with(looks, picture.data());
  page_draw(picture.data(), picture_width(looks), picture_height(looks), counts_text().c_str());
  drawn = true;
  drawn_key = shown_key();
}

std::uint64_t page_clock_us() {
  return std::uint64_t(std::llround((emscripten_get_now() - start_ms) * 1000));
}

void page_service() {
  if (page_stopped()) halt();
  if (!scripted) {
    int value = 0;
    const double now_ms = double(runtime_now_us() / 1000);
    for (int kind; (kind = page_next_input(&value, now_ms)) != 0;) {
      if (kind == 1 && value >= 0 && value < BUTTON_COUNT) input_press(button(value));
      if (kind == 2 && value >= 0 && value < BUTTON_COUNT) input_release(button(value));
      if (kind == 3) input_turn(value);
    }
    char text[1024];
    for (int n; (n = page_next_serial(text, int(sizeof text))) >= 0;)
      input_serial_text(std::string(text, std::size_t(n)));
  }
  const double now = emscripten_get_now();
  const bool yield = now - last_yield_ms >= YIELD_AFTER_MS;
  // The page's width changed the scale that fits: drawn again at once.
  if (drawn && shown_looks().scale != drawn_scale) drawn = false;
  // On the page's clock every change is drawn at once; a scripted run, which goes as fast as the
  // app draws, shows what the panel shows whenever it lets the browser paint.
  if ((!drawn || shown_key() != drawn_key) && (!scripted || yield)) draw();
  if (yield) {
    emscripten_sleep(0);
    last_yield_ms = emscripten_get_now();
  }
}

void page_wait_until_us(std::uint64_t t) {
  page_service();
  // Only a sleep of more than a millisecond tells the page that the app has settled: not the
  // millisecond the run passes after each app_loop, after which the app goes on at once.
  const std::uint64_t begun = page_clock_us();
  if (t > begun + 1000) page_wait_begun(double(begun / 1000));
  for (;;) {
    const std::uint64_t now = page_clock_us();
    if (now >= t) return;
    const double ms = std::fmin(double(t - now) / 1000, LONGEST_SLEEP_MS);
    emscripten_sleep(unsigned(std::ceil(ms)));
    last_yield_ms = emscripten_get_now();
    page_service();
  }
}

bool page_write_file(const std::string &path, const std::string &bytes, std::string *) {
  page_keep_file(path.c_str(), reinterpret_cast<const std::uint8_t *>(bytes.data()),
                 int(bytes.size()));
  return true;
}

bool page_read_file(const std::string &path, std::size_t limit, std::string *bytes,
                    std::uint64_t *size, std::string *error) {
  if (path == SCRIPT_NAME) {
    *bytes = script_text.substr(0, limit + 1);
    if (size) *size = script_text.size();
    return true;
  }
  *error = "cannot read " + path + ": the page has no files (expect is for the desktop runner)";
  return false;
}

[[noreturn]] void page_finish(int status) {
  if (!drawn || shown_key() != drawn_key) draw();
  page_finished(status);
  halt();
}

// A controller's check against the display, worded for the page's address: "--controller NAME"
// as "controller=NAME:", "--panel-turns T" as "panel-turns=T", the display as this page.
std::string in_address_words(const std::string &line, const char *controller) {
  std::string words = line;
  const std::string flag = std::string("--controller ") + controller;
  if (words.compare(0, flag.size(), flag) == 0) {
    std::size_t rest = flag.size();
    if (rest < words.size() && words[rest] == ':') ++rest;
    while (rest < words.size() && words[rest] == ' ') ++rest;
    words = std::string("controller=") + controller + ": " + words.substr(rest);
  }
  const auto replace_all = [&words](const std::string &from, const std::string &to) {
    for (std::size_t at = 0; (at = words.find(from, at)) != std::string::npos; at += to.size())
      words.replace(at, from.size(), to);
  };
  replace_all("--panel-turns ", "panel-turns=");
  replace_all("--panel ", "panel=");
  replace_all("this program", "this page");
  replace_all("the display", "this page");
  return words;
}

} // namespace

int main(int argc, char **argv) {
  start_ms = emscripten_get_now();
  last_yield_ms = start_ms;
  // The address's options in pairs; each bad one is a line of the page's error and is left at its
  // default, the good ones beside it are kept.
  std::string errors;
  // The options the page was built with come first; its address's override them.
  if (parse_builtin_options(&options, &errors) != options_run) options = app_options();
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "script") == 0) {
      scripted = true;
      script_text = argv[i + 1];
      continue;
    }
    std::string error;
    if (!set_page_option(argv[i], argv[i + 1], &options, &error))
      errors += (errors.empty() ? "" : "\n") + error;
  }
  // A controller whose glass does not take the display is one of them too: the page goes on
  // without it, with the looks it would have had without it.
  std::string unfit;
  if (options.controller && options.controller->check &&
      !options.controller->check(board_setup_of(options), &unfit)) {
    errors += (errors.empty() ? "" : "\n") + in_address_words(unfit, options.controller->name);
    options.controller = nullptr;
    if (!options.theme_given) options.look = &THEMES[0];
  }
  if (!errors.empty()) page_show_error(errors.c_str());

  face.clock_us = scripted ? nullptr : page_clock_us;
  face.service = page_service;
  face.wait_until_us = page_wait_until_us;
  face.write_file = page_write_file;
  face.read_file = page_read_file;
  face.finish = page_finish;
  if (scripted) {
    options.headless = true;
    options.script = SCRIPT_NAME;
  }
  std::string error;
  if (runtime_input_hooked()) page_show_serial();
  if (!runtime_start(options, face, &error)) {
    page_show_error(error.c_str());
    page_finished(2);
    halt();
  }
  runtime_run();
}
