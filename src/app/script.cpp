/*
 * Turns a script's text into events in one pass over its lines. Each line is cut at its comment,
 * split into words and checked from time to verb to arguments, and its event is appended only once
 * all of that holds. parse_script keeps what spans lines, the last accepted time and whether end
 * has come, while the helpers work on single strings. The first bad line stops the pass, and
 * events gathered before it stay in the vector.
 */
#include "app/script.h"

#include <cstring>

namespace {

// parse_script casts an index into this table to button, so the names must stand in that enum's
// order.
const char *const BUTTON_NAMES[BUTTON_COUNT] = {"up", "down", "left", "right", "select", "back"};

// The largest time and turn a line may give: times as board_millis counts them, turns well
// inside an int however many are summed before the app reads them.
constexpr std::int64_t MAX_TIME_MS = 4294967295;
constexpr std::int64_t MAX_TURN = 1000000;

// Counting '\r' as a space lets lines that end in "\r\n" parse like those that end in "\n".
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line (its comment removed) into words.
std::vector<std::string> words_of(const std::string &line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_space(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_space(line[i])) ++i;
    // Spaces at the line's end leave i equal to start; without this test they would add an empty
    // word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Digits, with a sign where allowed, no larger than max in size.
bool parse_integer(const std::string &text, bool sign, std::int64_t max, std::int64_t *value) {
  std::size_t i = 0;
  bool negative = false;
  if (sign && !text.empty() && (text[0] == '-' || text[0] == '+')) negative = text[0] == '-', ++i;
  // Catches both an empty text and a lone sign, since "-" has moved i to 1.
  if (i == text.size()) return false;
  std::int64_t n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    n = n * 10 + (text[i] - '0');
    // Testing after each digit keeps n at or below max before the next multiplication, so a long
    // run of digits is refused before it can overflow: under MAX_TIME_MS, n never exceeds
    // 42949672959.
    if (n > max) return false;
  }
  *value = negative ? -n : n;
  return true;
}

std::string lower_extension(const std::string &path) {
  const std::size_t dot = path.rfind('.'), slash = path.rfind('/');
  // A dot before the last slash belongs to a folder: "v1.2/shot" has no extension, "v1.2/shot.PNG"
  // gives ".png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char &c : ext) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext;
}

// A serial line's text: what follows the verb and its spaces, to the end of the line (trailing
// spaces dropped), its escapes decoded. False for an escape not understood.
bool serial_text(const std::string &line, std::string *text) {
  // The first match is the verb itself, because parse_script has already accepted the word before
  // it as digits only.
  std::size_t i = line.find("serial");
  i += 6;
  while (i < line.size() && is_space(line[i])) ++i;
  // Trimming comes before decoding, so a final tab written as the escape \t is kept while a typed
  // one is dropped.
  std::size_t end = line.size();
  while (end > i && is_space(line[end - 1])) --end;
  text->clear();
  for (; i < end; ++i) {
    if (line[i] != '\\') {
      *text += line[i];
      continue;
    }
    // A backslash that ends the text has nothing to escape.
    if (++i == end) return false;
    switch (line[i]) {
    case 'n':
      *text += '\n';
      break;
    case 'r':
      *text += '\r';
      break;
    case 't':
      *text += '\t';
      break;
    case '\\':
      *text += '\\';
      break;
    default:
      return false;
    }
  }
  return true;
}

} // namespace

std::string folder_of(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool parse_script(const std::string &text, const std::string &folder,
                  std::vector<script_event> *events, std::string *error) {
  events->clear();
  std::int64_t last_time = 0;
  bool ended = false;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t stop = text.find('\n', start);
    // A last line without '\n' runs to the end of the text; start then passes text.size() and ends
    // the loop.
    if (stop == std::string::npos) stop = text.size();
    std::string line = text.substr(start, stop - start);
    start = stop + 1;
    ++number;
    const std::size_t hash = line.find('#');
    // The cut comes before any verb is looked at, so a '#' ends serial text too.
    if (hash != std::string::npos) line.resize(hash);
    const std::vector<std::string> words = words_of(line);
    // Blank and comment lines are skipped only after being counted, so error messages give the
    // line's real position.
    if (words.empty()) continue;

    const auto fail = [&](const std::string &why) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    script_event event;
    event.line = number;
    if (!parse_integer(words[0], false, MAX_TIME_MS, &event.time_ms))
      return fail("'" + words[0] + "' is not a time in ms from 0 to 4294967295");
    if (words.size() < 2) return fail("a time without an event");
    // Equal times pass, so a frame and an expect may share 1000.
    if (event.time_ms < last_time)
      return fail("time " + words[0] + " is before the line above's " + std::to_string(last_time));
    if (ended) return fail("an event after end");
    const std::string &verb = words[1];
    const std::size_t arguments = words.size() - 2;
    if (verb == "press" || verb == "release" || verb == "tap") {
      event.action = verb == "press"     ? action_press
                     : verb == "release" ? action_release
                                         : action_tap;
      if (arguments != 1)
        return fail(verb + " takes one button: up, down, left, right, select or back");
      int found = -1;
      for (int b = 0; b < BUTTON_COUNT; ++b)
        if (words[2] == BUTTON_NAMES[b]) found = b;
      if (found < 0)
        return fail("'" + words[2] + "' is not a button: up, down, left, right, select or back");
      event.which = button(found);
    } else if (verb == "turn") {
      event.action = action_turn;
      std::int64_t steps;
      if (arguments != 1 || !parse_integer(words[2], true, MAX_TURN, &steps))
        return fail("turn takes a number of steps from -1000000 to 1000000");
      event.steps = int(steps);
    } else if (verb == "frame" || verb == "expect") {
      event.action = verb == "frame" ? action_frame : action_expect;
      if (arguments != 1) return fail(verb + " takes one file name (without spaces)");
      const std::string ext = lower_extension(words[2]);
      if (verb == "frame" && ext != ".png" && ext != ".pbm")
        return fail("frame '" + words[2] + "' does not end in .png or .pbm");
      if (verb == "expect" && ext != ".pbm")
        return fail("expect '" + words[2] + "' does not end in .pbm");
      // words_of yields no empty words, so words[2] has a first character to test.
      event.path = words[2][0] == '/' ? words[2] : folder + words[2];
    } else if (verb == "serial") {
      event.action = action_serial;
      // Takes the line rather than its words, which keeps inner runs of spaces: "serial a  b"
      // sends both.
      if (!serial_text(line, &event.path))
        return fail("serial takes text whose escapes are \\n, \\r, \\t or \\\\");
      if (event.path.empty()) return fail("serial takes the text to send");
    } else if (verb == "end") {
      event.action = action_end;
      if (arguments != 0) return fail("end takes nothing after it");
      ended = true;
    } else {
      return fail("'" + verb +
                  "' is not an event: press, release, tap, turn, frame, expect or end");
    }
    last_time = event.time_ms;
    events->push_back(event);
  }
  return true;
}
