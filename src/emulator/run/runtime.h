// The app runtime's core: options, the clock, the input, the script, the panel model with its
// refresh phases and residue, the pictures of what the panel shows, and the runner functions of
// app/app.h. It is written once; every runner (the window, the headless run, the browser page)
// is this core and a face: the few functions, below, in which they differ.
#pragma once

#include "app/app.h"
#include "display/bit_buffer.h"
#include "emulator/board/board.h"
#include "emulator/glass/glass.h"

#include <cstdint>
#include <string>

// ---- Looks -------------------------------------------------------------------------------------

struct theme {
  const char *name;
  std::uint8_t lit[3];   // R, G, B of a lit pixel
  std::uint8_t unlit[3]; // R, G, B of an unlit pixel (and of the gaps between pixels)
  // A two-colour OLED module's top rows: lit in lit_top (top_rows 0: none).
  std::uint8_t lit_top[3];
  int top_rows;
  std::uint8_t red[3]; // R, G, B of a red pixel (a grey's ramp is from unlit to lit)
};
constexpr int THEME_COUNT = 7;
extern const theme THEMES[THEME_COUNT];    // THEMES[0] is the default, white-on-black
const theme *find_theme(const char *name); // nullptr when there is none of that name
// The theme names, "white-on-black, paper, …", for --help and the messages.
std::string theme_names();

// ---- Options, the same for every runner
// ----------------------------------------------------------

struct app_options {
  std::string program = "app"; // the program's name as its messages begin with it (printable)
  bool headless = false;
  std::string script;         // --script FILE ("-": standard input); empty: none
  std::int64_t until_ms = -1; // --until MS; -1: at the script's end, or 60 000 ms without a script
  std::string out;     // --out DIR: where frames and diff pictures go; empty: beside the script
  bool update = false; // --update: every expect writes its golden instead of comparing
  std::string junit;   // --junit FILE: a JUnit XML report of the expects; empty: none
  int scale = 2;       // --scale N, 1 … 16
  int pixel_gap = 0;   // --pixel-gap G, 0 … 4
  const theme *look = &THEMES[0];                 // --theme NAME
  std::uint32_t timing_ms[3] = {2000, 1000, 300}; // --timing FULL,FAST,PARTIAL (by refresh_mode)
  int pins[12] = {5, 17, 16, 4, 32, 33, 25, 26, 27, 14, 34, 35}; // --pins NAME=PIN,… (by wire)
  const controller_model *controller = nullptr;                  // --controller NAME; nullptr: none
  const panel_preset *preset = nullptr; // --panel NAME: the module, whose values it set
  int panel_turns = 0;                  // --panel-turns T, 0 … 3
  std::string bus_trace;                // --bus-trace FILE; empty: none
  std::string name = "app";             // the program's name, before its fault lines
  std::uint8_t i2c_address = 0x3C;      // --i2c-address: the OLED module's own, 0x3C or 0x3D
  bool oled_vcc_external = false;       // --oled-vcc external: the module needs no charge pump
  bool panel_instant = false; // --panel instant: every refresh at once, no flash, no ghosts
  panel_colour_set panel_colours = colours_bw; // --panel-colours bw|bwr|grey4: the glass
  bool theme_given = false;     // --theme was set: a controller does not choose the looks
  std::string record;           // --record FILE.png: a recording of the whole run; empty: none
  bool panel_power_cut = false; // --panel-power cut: the module power-gated while the board sleeps
  std::string nvs; // --nvs FILE: the Arduino core's Preferences kept there; empty: memory
  // The energy account: --board NAME (nullptr: esp32), --panel-current and --board-current
  // (the figures they give, marked so), --energy FILE.csv, --battery CAPACITY.
  const board_preset *board = nullptr;
  energy_figures energy_given;
  std::string energy_csv;
  bool battery_given = false;
  energy_charge battery;
};

// The emulated board's wiring, as the Arduino core's pin numbers (app_options::pins): the panel's
// lines, the six buttons (in the order of enum button) and the encoder's two.
enum wire {
  wire_cs,
  wire_dc,
  wire_rst,
  wire_busy,
  wire_up,
  wire_down,
  wire_left,
  wire_right,
  wire_select,
  wire_back,
  wire_enc_a,
  wire_enc_b
};
constexpr int WIRE_COUNT = 12;
constexpr int MAX_PIN = 255;
extern const char *const WIRE_NAMES[WIRE_COUNT]; // "cs", "dc", …, "enc-a", "enc-b"

enum options_result { options_run, options_help, options_bad, options_print };
// Reads argv[1 …]. options_help: message is the --help text; options_print: message is to be
// printed as it is (--list-panels' table), and the program ends with status 0; options_bad:
// message is one line naming the bad option (the runner prints it and exits with status 2).
// The options take effect in their order: --panel NAME sets the module's controller, turns,
// times, I2C address and looks (the looks unless --theme was given, before or after), and an
// option after it overrides its value.
options_result parse_options(int argc, const char *const *argv, app_options *options,
                             std::string *message);
// One option by name without its dashes ("scale", "pixel-gap" or "gap", "theme", "timing"), as
// the page's address gives them; false with error set when the value is bad.
bool set_option(const char *name, const char *value, app_options *options, std::string *error);
// The same for a parameter of the page's address, worded as the address gives it:
// "theme=sepia: not a theme; one of …", "zoom=3: not an option".
bool set_page_option(const char *name, const char *value, app_options *options, std::string *error);
// argv[0] without its folder, made printable for messages.
std::string program_name(const char *argv0);

// ---- The face: what a runner does itself
// ---------------------------------------------------------

struct runner_face {
  // Microseconds since the app started, from the face's own real clock. nullptr for a run on the
  // emulated clock (headless, or the page given a script): time then moves only as the app lets
  // it, and script events happen at their times.
  std::uint64_t (*clock_us)();
  // Called by every runner function before it does its work, and again while it waits: takes the
  // window's events (calling input_press, input_release, input_turn), shows what the panel shows
  // now when that changed (shown_key), and ends the program when the window was closed.
  // Returns at once. May be nullptr.
  void (*service)();
  // A real-clock face waits until clock_us() reaches t, servicing all the while.
  void (*wait_until_us)(std::uint64_t t);
  // Writes a whole file (frames); false with error set. The desktop writes it atomically, the
  // page keeps it in memory.
  bool (*write_file)(const std::string &path, const std::string &bytes, std::string *error);
  // Reads a whole file (the script, goldens), or only its first limit + 1 bytes when it holds
  // more; size (when not nullptr) is then the whole file's size where known, else bytes' size.
  // False with error set (a folder or a device is refused).
  bool (*read_file)(const std::string &path, std::size_t limit, std::string *bytes,
                    std::uint64_t *size, std::string *error);
  // The run is over (the script's end, --until, a failed step): prints nothing more, ends the
  // program with status; does not return.
  void (*finish)(int status);
  // Removes a file if there is one (an old diff picture). May be nullptr: nothing to remove.
  void (*remove_file)(const std::string &path);
  // Creates a folder unless there is one (--out's); false with error set. May be nullptr: the
  // face has no folders.
  bool (*make_folder)(const std::string &path, std::string *error);
  // A file written a piece at a time as it is made (a recording; one at a time): begun, its
  // bytes written at offsets (at most the size so far; at the size they append), and ended:
  // kept, appearing under its name whole, or removed. The desktop writes it to a temporary
  // renamed at the end. nullptr (all three): the core holds the bytes and writes them with
  // write_file at the end.
  bool (*begin_file)(const std::string &path, std::string *error);
  bool (*write_at)(std::uint64_t offset, const std::string &bytes, std::string *error);
  bool (*end_file)(bool keep, std::string *error);
};

// The board's part of the options: its controller, the glass's turns, the OLED's address and
// supply, the bus trace and the name before fault lines.
board_setup board_setup_of(const app_options &options);

// Readies the core for a run with these options and this face (which must outlive the run):
// reads and checks the script (false with error set: one line naming its line number, status 2).
bool runtime_start(const app_options &options, const runner_face &face, std::string *error);
// Runs the app: app_setup, then app_loop again and again, until the run ends through the face's
// finish. Does not return.
void runtime_run();

// Where the run writes a file that the script names (a frame, a recording, a diff picture): the
// path as it is when absolute, else relative to --out DIR when given, else to the script's folder.
std::string output_path(const std::string &as_written);
// Creates the folders that output_path(as_written) needs (as_written "": --out's DIR itself, or
// nothing without --out). False with error set ("cannot create the folder 'D': …").
bool make_output_folders(const std::string &as_written, std::string *error);

// The input, from a real window or page (the script drives it itself).
void input_press(button b);
void input_release(button b);
void input_turn(int steps);                       // clockwise positive
void input_serial_text(const std::string &bytes); // the page's serial input box
// The Arduino core's Serial output as it is written, for the script's expect-serial and
// expect-serial-file (kept only when the script has one).
void runtime_serial_output(const char *bytes, std::size_t n);

// The current time of the run, in microseconds (emulated, or the face's clock).
std::uint64_t runtime_now_us();
// A runner call's share of the face: its events taken, what it shows brought up to date.
void runtime_service();
// us pass: the emulated clock moves (taking the script's events due), a real one is waited on.
void runtime_pass_us(std::uint64_t us);
// Microseconds since the app last started: since the run began, or since the last wake.
std::uint64_t runtime_app_us();
// board_deep_sleep_ms for us µs, or with forever until a waking button (or the run's end); does
// not return: the app starts again.
[[noreturn]] void runtime_deep_sleep_us(std::uint64_t us, bool forever);
// Whether the run is on the emulated clock.
bool runtime_emulated();
// The options the run was started with.
const app_options &runtime_options();
// The bus's faults summed up over the run, each said once on standard error with its count (a
// window closed; the run's end says them itself, before its closing line).
void runtime_report_faults();

// ---- A layer over the runner functions (the Arduino core)
// -----------------------------------------

// Each input as it takes effect, with the run's time of it in µs: a script's event at its own
// time (the clock has not always reached it yet), a window's or page's at once. value is the
// button, or the steps of a turn; text is a serial line's bytes.
// input_started comes first, as runtime_start readies a run: nothing of an earlier run is left.
enum input_kind {
  input_started,
  input_pressed,
  input_released,
  input_tapped,
  input_turned,
  input_serial,
  input_woken // the board woke from a deep sleep: what was in its RAM is lost
};
using input_hook = void (*)(input_kind kind, int value, const std::string &text,
                            std::uint64_t time_us);
// One hook at most; set before the run starts (the Arduino core sets it when it is linked in).
void runtime_set_input_hook(input_hook hook);
bool runtime_input_hooked(); // whether one is set (the page then shows its serial box)

// ---- What the panel shows
// ------------------------------------------------------------------------

// The picture's size: V_WIDTH × V_HEIGHT pixels at scale, with gap pixels between them.
int picture_width(const app_options &options);
int picture_height(const app_options &options);
// Writes what the panel shows at the current time (refresh phases and residue included) as
// picture_width × picture_height RGBA pixels (alpha 255).
void render_shown(std::uint8_t *rgba);
// The same with another scale, gap and theme than the run's own (the page fits its panel to its
// screen; the run's frames keep the run's options): picture_width(looks) × picture_height(looks).
void render_shown_with(const app_options &looks, std::uint8_t *rgba);
// The same at an earlier time us of the refresh in progress (a recording catching up with the
// phases a late look missed), no earlier than its start.
void render_shown_at(const app_options &looks, std::uint8_t *rgba, std::uint64_t us);
// Changes whenever what the panel shows may have changed (a refresh's start, each of its phases,
// its end); a face redraws only when it differs from the key it last drew.
std::uint64_t shown_key();
std::uint64_t shown_key_at(std::uint64_t us); // the same at us, as render_shown_at

// The refreshes so far (refresh_counts: glass.h).
const refresh_counts &panel_counts();
// "full 3 · fast 1 · partial 17 (12 since a full refresh)": the window's title after its name.
std::string counts_text();
