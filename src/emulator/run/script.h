// The headless run's script: one event a line, in ascending time, "#" starting a comment.
//   500 press down | 650 release down | 700 tap select | 900 turn -2
//   1000 frame menu.png | 1000 expect golden/menu.pbm | 5000 end
//   2000 record moves.png | 4000 stop     (a recording of a part of the run)
//   1200 serial hello\n   (bytes for the Arduino core's Serial: the rest of the line, with the
//                          escapes \n, \r, \t and \\)
//   1300 expect-serial > HELLO (5)   (a line of the Serial output so far is the rest of the line,
//                                     with the same escapes)
//   1500 expect-serial-file golden/serial.txt   (the whole Serial output so far is the file)
//   9000 expect-energy < 2.5mAh   (the charge the device drew so far is below 2.5 mAh; > above)
#pragma once

#include "app/app.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The longest script read (64 MiB): a longer one is refused.
constexpr std::size_t SCRIPT_LIMIT = std::size_t(64) << 20;

enum script_action : std::uint8_t {
  action_press,
  action_release,
  action_tap,
  action_turn,
  action_frame,
  action_expect,
  action_record,
  action_stop,
  action_end,
  action_serial,
  action_expect_serial,
  action_expect_serial_file,
  action_expect_energy
};

// The expects: a golden picture, a line of the Serial output, the whole of it, or the charge.
inline bool is_expect(script_action a) {
  return a == action_expect || a == action_expect_serial || a == action_expect_serial_file ||
         a == action_expect_energy;
}

// One event, 16 bytes and nothing of its own on the heap, so that a script of millions of lines
// stays small: a frame's, expect's or record's path is an index into its script's table of paths.
struct script_event {
  std::uint32_t time_ms = 0;
  std::uint32_t line = 0; // where it was written, from 1
  std::int32_t value = 0; // turn: steps, clockwise positive; frame, expect, record: index in paths
  script_action action = action_end;
  std::uint8_t which = 0; // press, release, tap: the button
};
inline bool is_expect(const script_event &e) {
  return is_expect(e.action);
}

struct script {
  std::vector<script_event> events;
  // Each distinct path once, as the script writes it (and the place for any other text an
  // event carries, so that no event holds a string of its own).
  std::vector<std::string> paths;
};

// The path of a frame, expect or record event, as the script writes it (an expect-serial's text;
// an expect-energy's "< 2.5mAh").
inline const std::string &event_path(const script &s, const script_event &e) {
  return s.paths[std::size_t(e.value)];
}

// Reads the script's text. False with error set to what is wrong and *error_line (when not
// nullptr) to its line, from 1, for the first line out of order or not understood (what it quotes
// of the line made printable), a record while one is on or a stop without one; error "no events"
// and *error_line 0 for a script of nothing but comments and blank lines. A message names the
// place as FILE:LINE: what.
bool parse_script(const std::string &text, script *out, std::string *error,
                  std::uint32_t *error_line = nullptr);

// The folder part of a path with its slash ("a/b/s.txt" → "a/b/"), "" for a bare name.
std::string folder_of(const std::string &path);
