// The window face: what the panel shows, in an SFML window at the options' scale, gap and theme,
// redrawn only when it changed; the arrows, Enter, Space, Escape and Backspace as the buttons;
// the mouse wheel and Page Up / Page Down as the encoder; F12 writes a picture of the panel, F11
// starts and ends a recording of it.
// The app runs on this thread and calls into the core, which calls service() from every runner
// function: that is where the window's events are taken and the window is presented.
#include "emulator/faces/window.h"

#include "emulator/run/png.h"
#include "emulator/run/recording.h"
#include "sfml_messages.h"
#include "snapshot/input_file.h"
#include "snapshot/output_file.h"

#include <SFML/Graphics.hpp>
// After SFML: Xlib defines macros (None, Bool, Status) that SFML's headers use as names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <locale>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// How often the events are taken (a busy-waiting app calls service millions of times a second),
// how often the panel is looked at for a change (about 60 times a second), and how often the
// window is presented even when nothing changed (it may have been covered and uncovered).
constexpr std::uint64_t POLL_EVERY_US = 1000;
constexpr std::uint64_t LOOK_EVERY_US = 16667;
// How often the keys held are checked against the keyboard itself (see release_keys_let_go).
constexpr std::uint64_t KEYBOARD_EVERY_US = 20000;
constexpr std::uint64_t PRESENT_AT_LEAST_EVERY_US = 250000;

// The window and what it draws; created by run_window, destroyed by end_program.
sf::RenderWindow *window;
sf::Texture *texture;
sf::Sprite *sprite;
std::vector<std::uint8_t> rgba;
int width, height;
const theme *look;
std::string name;

std::chrono::steady_clock::time_point started;
std::uint64_t last_poll_us, last_look_us, last_present_us, last_keyboard_us;
bool drawn; // whether the texture holds a picture yet
std::uint64_t drawn_key;
bool must_present;
std::string titled_text;
bool titled;
// The options, and where the recording on goes: a name of F11's own until it ends (then it gets
// its NAME-K.png), or --record's file.
const app_options *run_options;
std::string recording_file;
bool recording_numbered;

// The keys held now, so that a press of a key already held (a repeat the window system sends
// despite key repeat being off) adds nothing; and, per button, how many of its keys are held.
bool key_held[sf::Keyboard::KeyCount];
int button_keys_held[BUTTON_COUNT];

std::uint64_t real_clock_us() {
  return std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - started)
                           .count());
}

void end_recording();

[[noreturn]] void end_program(int status) {
  end_recording(); // a recording on ends with the window, whole
  runtime_report_faults();
  std::fflush(stdout);
  delete sprite;
  delete texture;
  if (window) window->close();
  delete window;
  sprite = nullptr, texture = nullptr, window = nullptr;
  std::exit(status);
}

// The button a key stands for; false for the keys that are not buttons.
bool key_button(sf::Keyboard::Key key, button *b) {
  switch (key) {
  case sf::Keyboard::Up:
    *b = button_up;
    return true;
  case sf::Keyboard::Down:
    *b = button_down;
    return true;
  case sf::Keyboard::Left:
    *b = button_left;
    return true;
  case sf::Keyboard::Right:
    *b = button_right;
    return true;
  case sf::Keyboard::Enter:
  case sf::Keyboard::Space:
    *b = button_select;
    return true;
  case sf::Keyboard::Escape:
  case sf::Keyboard::Backspace:
    *b = button_back;
    return true;
  default:
    return false;
  }
}

// Gives the whole file temporary the name NAME-K.png, K the first number whose file does not
// exist, and prints the name: the file is linked to the name (a link never replaces a file, so
// a file made meanwhile by someone else is never overwritten) and the temporary removed.
void publish(const std::string &temporary) {
  for (long k = 1;; ++k) {
    const std::string path = name + "-" + std::to_string(k) + ".png";
    if (link(temporary.c_str(), path.c_str()) == 0) {
      unlink(temporary.c_str());
      std::printf("%s\n", path.c_str());
      std::fflush(stdout);
      return;
    }
    if (errno == EEXIST) continue;
    // A folder without hard links: the name is claimed by creating it exclusively, then the
    // whole file is renamed over the empty one.
    if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) {
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd >= 0) {
        close(fd);
        if (rename(temporary.c_str(), path.c_str()) == 0) {
          std::printf("%s\n", path.c_str());
          std::fflush(stdout);
          return;
        }
        const int reason = errno;
        unlink(path.c_str());
        errno = reason;
      }
    }
    std::fprintf(stderr, "%s: cannot write %s: %s\n", name.c_str(), path.c_str(),
                 std::strerror(errno));
    unlink(temporary.c_str());
    return;
  }
}

// Writes the picture of the panel to NAME-K.png. The file appears whole, under its name, or
// not at all: the bytes go to a temporary written atomically, which is then published.
void write_picture() {
  render_shown(rgba.data()); // the panel as it is shown at this moment
  const std::string png = encode_png(rgba.data(), width, height);
  const std::string temporary = "." + name + "-picture-" + std::to_string(getpid()) + ".png";
  std::string error;
  if (!write_file_atomically(temporary, png, error)) {
    std::fprintf(stderr, "%s: cannot write a picture in this folder: %s\n", name.c_str(),
                 error.c_str());
    return;
  }
  publish(temporary);
}

const runner_face &window_face();

// F11: a recording from now, on the real clock, to a temporary name of its own until it ends.
void begin_recording() {
  recording_file = "." + name + "-recording-" + std::to_string(getpid()) + ".png";
  recording_numbered = true;
  std::string error;
  if (!recording_start(recording_file, *run_options, window_face(), &error))
    std::fprintf(stderr, "%s: cannot write a recording in this folder: %s\n", name.c_str(),
                 error.c_str());
}

// Ends the recording on, if any: F11's gets its NAME-K.png, printed; --record's is its file.
void end_recording() {
  if (!recording_on()) return;
  std::string error;
  if (!recording_stop(&error)) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", name.c_str(),
                 recording_numbered ? "a recording" : recording_file.c_str(), error.c_str());
    return;
  }
  if (recording_numbered) publish(recording_file);
}

void key_pressed(sf::Keyboard::Key key) {
  if (key < 0 || key >= sf::Keyboard::KeyCount || key_held[key]) return;
  key_held[key] = true;
  button b;
  if (key_button(key, &b)) {
    if (button_keys_held[b]++ == 0) input_press(b);
  } else if (key == sf::Keyboard::PageDown) {
    input_turn(1);
  } else if (key == sf::Keyboard::PageUp) {
    input_turn(-1);
  } else if (key == sf::Keyboard::F12) {
    write_picture();
  } else if (key == sf::Keyboard::F11) {
    if (recording_on())
      end_recording();
    else
      begin_recording();
  }
}

void key_released(sf::Keyboard::Key key) {
  if (key < 0 || key >= sf::Keyboard::KeyCount || !key_held[key]) return;
  key_held[key] = false;
  button b;
  if (key_button(key, &b) && --button_keys_held[b] == 0) input_release(b);
}

// A window that loses the keyboard hears no more releases: every key held counts as released.
void release_all_keys() {
  for (int key = 0; key < sf::Keyboard::KeyCount; ++key) key_released(sf::Keyboard::Key(key));
}

// A key the keyboard no longer holds is released, whether or not its release event came: the
// window may miss one (the keyboard's focus moving away and back while the key was held), and a
// button would then stay held for good. Only keys held are asked about, a few times a second.
void release_keys_let_go() {
  for (int key = 0; key < sf::Keyboard::KeyCount; ++key)
    if (key_held[key] && !sf::Keyboard::isKeyPressed(sf::Keyboard::Key(key)))
      key_released(sf::Keyboard::Key(key));
}

void take_events() {
  sf::Event event;
  while (window->pollEvent(event)) {
    switch (event.type) {
    case sf::Event::Closed:
      end_program(0);
    case sf::Event::KeyPressed:
      key_pressed(event.key.code);
      break;
    case sf::Event::KeyReleased:
      // With detectable key repeat every release is a real one (see detect_key_repeat); without
      // it a repeat's release may slip through SFML's filter, but a release is still taken as
      // one, since asking the keyboard instead would lose the second press of a fast double tap.
      key_released(event.key.code);
      break;
    case sf::Event::LostFocus:
      release_all_keys();
      break;
    case sf::Event::MouseWheelScrolled:
      // Towards the user (SFML's negative delta) is clockwise.
      if (event.mouseWheelScroll.wheel == sf::Mouse::VerticalWheel) {
        const long steps = std::lround(-event.mouseWheelScroll.delta);
        if (steps != 0) input_turn(int(steps));
      }
      break;
    case sf::Event::Resized:
      // The picture stays at one window pixel per picture pixel, from the top left corner.
      window->setView(
          sf::View(sf::FloatRect(0.f, 0.f, float(event.size.width), float(event.size.height))));
      must_present = true;
      break;
    case sf::Event::GainedFocus:
      must_present = true;
      break;
    default:
      break;
    }
  }
}

void update_title() {
  // The counts, a controller's faults after them, and whether it records.
  const std::string title =
      name + " \u2014 " + counts_text() + (recording_on() ? " \u25CF rec" : "");
  if (titled && title == titled_text) return;
  titled_text = title, titled = true;
  window->setTitle(sf::String::fromUtf8(title.begin(), title.end()));
}

void present(std::uint64_t now) {
  const std::uint64_t key = shown_key();
  if (!drawn || key != drawn_key) {
    render_shown(rgba.data());
    texture->update(rgba.data());
    drawn = true, drawn_key = key, must_present = true;
  }
  update_title();
  if (!must_present && now - last_present_us < PRESENT_AT_LEAST_EVERY_US) return;
  const std::uint8_t *unlit = look->unlit;
  window->clear(sf::Color(unlit[0], unlit[1], unlit[2]));
  window->draw(*sprite);
  window->display();
  last_present_us = now, must_present = false;
}

void service() {
  const std::uint64_t now = real_clock_us();
  if (now - last_poll_us < POLL_EVERY_US) return;
  last_poll_us = now;
  take_events();
  recording_look(); // at most a millisecond after each change
  if (now - last_keyboard_us >= KEYBOARD_EVERY_US) {
    last_keyboard_us = now;
    release_keys_let_go();
  }
  if (now - last_look_us < LOOK_EVERY_US) return;
  last_look_us = now;
  present(now);
}

void wait_until_us(std::uint64_t t) {
  for (;;) {
    service();
    const std::uint64_t now = real_clock_us();
    if (now >= t) return;
    // Small steps, so that the window's events (a close) are taken within a millisecond or so.
    std::this_thread::sleep_for(std::chrono::microseconds(std::min<std::uint64_t>(t - now, 1000)));
  }
}

bool write_file(const std::string &path, const std::string &bytes, std::string *error) {
  return write_file_atomically(path, bytes, *error);
}

bool read_file(const std::string &path, std::size_t limit, std::string *bytes, std::uint64_t *size,
               std::string *error) {
  return read_input_file(path, limit, bytes, error, size);
}

// Whether an X display can be opened. Without one SFML prints its own error and aborts the
// process; opening and closing the display first catches an unset DISPLAY and one that names
// no running server alike.
bool display_available() {
  Display *display = XOpenDisplay(nullptr);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

// A key held past the repeat delay makes the X server send a release and a press, both of the
// same time, per repeat. SFML drops such a pair only when the press has already been read when
// it takes the release; on a loaded machine the press often comes in a later read, and the
// release and press would count as a second press. Detectable key repeat, asked for on SFML's
// own connection (the one its GL context is current on: its window's events come through it
// too), makes the server send the repeated presses alone, which key_pressed ignores; a real
// release is then always a release. The connection is found through GLX: linked in (SFML 2.5),
// or in the GL library SFML opened itself (2.6 loads it at run time, so it is not in the global
// scope; opening it again without loading gives the same library). Where neither is there or the
// server cannot, releases are taken as they come.
void detect_key_repeat() {
  using current_display = Display *(*)();
  void *found = dlsym(RTLD_DEFAULT, "glXGetCurrentDisplay");
  for (const char *library : {"libGL.so.1", "libGL.so", "libGLX.so.0"}) {
    if (found) break;
    if (void *opened = dlopen(library, RTLD_LAZY | RTLD_NOLOAD)) {
      found = dlsym(opened, "glXGetCurrentDisplay");
      dlclose(opened); // only the count taken by this call: the library stays loaded
    }
  }
  const auto glx_display = reinterpret_cast<current_display>(found);
  if (!glx_display || !window->setActive(true)) return;
  Display *display = glx_display();
  Bool supported = False;
  if (display) XkbSetDetectableAutoRepeat(display, True, &supported);
}

const runner_face WINDOW_FACE = {
    real_clock_us, service, wait_until_us,       write_file,          read_file,        end_program,
    nullptr,       nullptr, begin_streamed_file, write_streamed_file, end_streamed_file};
const runner_face &window_face() {
  return WINDOW_FACE;
}

// A --scale whose window would be larger than the screen: the largest scale at which it fits
// (at least 1), and a line saying so. Without a display, the options as they are.
app_options fitted_to_screen(const app_options &asked) {
  app_options fitted = asked;
  Display *display = XOpenDisplay(nullptr);
  if (!display) return fitted;
  const int screen_w = DisplayWidth(display, DefaultScreen(display));
  const int screen_h = DisplayHeight(display, DefaultScreen(display));
  XCloseDisplay(display);
  const auto too_large = [&](const app_options &o) {
    return picture_width(o) > screen_w || picture_height(o) > screen_h;
  };
  if (!too_large(fitted)) return fitted;
  while (fitted.scale > 1 && too_large(fitted)) --fitted.scale;
  std::fprintf(stderr,
               "%s: --scale %d makes a window of %d x %d pixels, larger than the screen's %d x %d: "
               "scale %d instead%s\n",
               name.c_str(), asked.scale, picture_width(asked), picture_height(asked), screen_w,
               screen_h, fitted.scale, too_large(fitted) ? ", and still larger" : "");
  return fitted;
}

} // namespace

int run_window(const app_options &asked, const char *program) {
  name = program;
  static app_options options;
  options = fitted_to_screen(asked);
  look = options.look;
  run_options = &options;
  recording_file = options.record, recording_numbered = false; // --record's, begun by the core
  std::string error;
  if (!runtime_start(options, WINDOW_FACE, &error)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    return 2;
  }
  if (!display_available()) {
    const char *display = std::getenv("DISPLAY");
    if (display && *display)
      std::fprintf(stderr, "%s: cannot open the display %s (is an X server running?)\n",
                   name.c_str(), display);
    else
      std::fprintf(stderr, "%s: cannot open the display (DISPLAY is not set)\n", name.c_str());
    return 1;
  }
  drop_sfml_vsync_message();
  width = picture_width(options), height = picture_height(options);
  const unsigned largest = sf::Texture::getMaximumSize();
  if (unsigned(width) > largest || unsigned(height) > largest) {
    std::fprintf(stderr, "%s: a picture of %d x %d pixels is larger than this display can show\n",
                 name.c_str(), width, height);
    return 1;
  }
  rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
  // Not resizable; were it resized all the same, the picture keeps its pixels (see Resized).
  window =
      new sf::RenderWindow(sf::VideoMode(unsigned(width), unsigned(height), 32),
                           sf::String(name, std::locale()), sf::Style::Titlebar | sf::Style::Close,
                           sf::ContextSettings(0, 0, 0, 1, 1, sf::ContextSettings::Default, false));
  window->setKeyRepeatEnabled(false); // and vertical sync stays off, as it starts
  detect_key_repeat();
  texture = new sf::Texture;
  if (!texture->create(unsigned(width), unsigned(height))) {
    std::fprintf(stderr, "%s: cannot make a texture of %d x %d pixels\n", name.c_str(), width,
                 height);
    end_program(1);
  }
  texture->setSmooth(false); // each pixel one colour
  sprite = new sf::Sprite(*texture);
  started = std::chrono::steady_clock::now();
  // The first call of service takes the events and presents at once.
  last_poll_us = last_look_us = 0;
  last_poll_us -= POLL_EVERY_US, last_look_us -= LOOK_EVERY_US;
  service();
  runtime_run();
  return 0; // runtime_run ends the program itself
}
