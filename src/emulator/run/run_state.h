// The run's state, shared by the run's files: runtime.cpp (the clock, the input and the runner
// functions), events.cpp (the script's events: frames, expects, --update, recordings) and
// reports.cpp (the expects not reached, JUnit, the closing line). Inside the run room only.
#pragma once

#include "emulator/run/runtime.h"
#include "emulator/run/script.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace run_core {

enum case_outcome { case_passed, case_failed, case_error };
struct junit_case {
  std::string name;      // the golden's path as the script writes it, or "frame PATH"
  std::uint32_t time_ms; // the event's time
  case_outcome outcome;
  std::string message; // the line that said what went wrong
};

struct run_state {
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
  // The expects' results, for the closing line and the JUnit report (kept only for --junit).
  int expects_passed = 0, expects_failed = 0;
  std::vector<junit_case> junit_cases;
  // The recording on, if any: the script's record event that began it (nullptr: --record's),
  // and its file.
  const script_event *recording_event = nullptr;
  std::string recording_file;
  // The Serial output so far, kept when the script has an expect-serial or expect-serial-file
  // (up to SERIAL_KEPT bytes; more is counted, not kept).
  bool keep_serial = false;
  std::string serial_output;
  std::uint64_t serial_bytes = 0;
};
constexpr std::size_t SERIAL_KEPT = std::size_t(16) << 20;
extern run_state the_run;

// A line on standard error.
void complain(const std::string &line);
bool absolute(const std::string &path);
// 'PATH', printable.
std::string quoted(const std::string &path);
// "FILE:LINE: ", or "FILE: " for line 0: where a message is about, as editors read it.
std::string place(const std::string &file, std::uint32_t line);
// Creates each folder of path (a/b/f.png: a, a/b) that is not there; false with error set
// ("cannot create the folder 'D': …"). Nothing for a face without folders.
bool make_folders_of(const std::string &path, std::string *error);
// A failure of an event: "PROGRAM: SCRIPT:LINE: expect at T ms: what", on standard error;
// returns the line.
std::string event_failed(const script_event &e, const std::string &what);
// The event's outcome, counted and kept for the JUnit report.
void note_case(const script_event &e, case_outcome outcome, const std::string &message);

// The script's events (events.cpp).
void write_frame(const script_event &e);
void check_expect(const script_event &e);
void check_serial(const script_event &e); // expect-serial and expect-serial-file
void check_energy(const script_event &e); // expect-energy
void script_recording(const script_event &e);
void start_recording(const script_event *e);
void stop_recording();

// The reports (reports.cpp): the JUnit report, and the run's end with its closing line.
void write_junit(const std::string &script_error);
[[noreturn]] void end_run();

} // namespace run_core
