// The headless run's script: one event a line, in ascending time, "#" starting a comment.
//   500 press down | 650 release down | 700 tap select | 900 turn -2
//   1000 frame menu.png | 1000 expect golden/menu.pbm | 5000 end
//   1200 serial hello\n   (bytes for the Arduino core's Serial: the rest of the line, with the
//                          escapes \n, \r, \t and \\)
#pragma once

#include "app/app.h"

#include <cstdint>
#include <string>
#include <vector>

enum script_action {
  action_press,
  action_release,
  action_tap,
  action_turn,
  action_frame,
  action_expect,
  action_end,
  action_serial
};

struct script_event {
  std::int64_t time_ms = 0;
  script_action action = action_end;
  button which = button_up; // press, release, tap
  int steps = 0;            // turn: clockwise positive
  std::string path;         // frame, expect: relative paths already joined to the folder;
                            // serial: the bytes, escapes decoded
  int line = 0;             // where it was written, from 1
};

// Reads the script's text. Relative paths are taken from folder ("" for the working folder).
// False with error "line N: …" for the first line out of order or not understood.
bool parse_script(const std::string &text, const std::string &folder,
                  std::vector<script_event> *events, std::string *error);

// The folder part of a path with its slash ("a/b/s.txt" → "a/b/"), "" for a bare name.
std::string folder_of(const std::string &path);
