// The headless run's script read line by line into its events.
#include "emulator/run/script.h"

#include "emulator/board/energy.h"

#include "snapshot/frame.h"
#include "snapshot/quote.h"

#include <unordered_map>

namespace {

// Reads the text in two passes over the same line splitting: the first counts the lines that hold
// a word, so that the event vector is reserved once, and the second checks each line and appends
// its event. File names and other texts go into one shared table, and an event keeps only an index
// into it. Three things carry over from line to line: the last time, whether end was seen, and the
// line of the recording that is on. The first bad line stops the parse, and the events read before
// it stay in the output. The position of a name in BUTTON_NAMES is stored as the event's button,
// so the order here has to be that of enum button.
const char *const BUTTON_NAMES[BUTTON_COUNT] = {"up", "down", "left", "right", "select", "back"};

// The largest time and turn a line may give: times as board_millis counts them, turns well
// inside an int however many are summed before the app reads them.
constexpr std::int64_t MAX_TIME_MS = 4294967295;
constexpr std::int64_t MAX_TURN = 1000000;
// The most words a line's event takes ("1000 frame f.png"); a line with more is an error, so no
// more are kept.
constexpr int MAX_WORDS = 4;

// A carriage return counts as a space, so lines ending in \r\n read the same as those ending in
// \n. The newline itself is not listed because the lines are already cut at it.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// A word of a line, in the script's text.
struct word {
  // Points into the script's text without copying it, so a word is valid only as long as that text
  // is.
  const char *at = nullptr;
  std::size_t size = 0;
  bool is(const char *text) const { return std::string(at, size) == text; }
  std::string str() const { return std::string(at, size); }
};

// Splits the line [begin, end) (its comment removed) into its first MAX_WORDS words; returns how
// many it has, counting those past MAX_WORDS.
int words_of(const char *begin, const char *end, word words[MAX_WORDS]) {
  int n = 0;
  for (const char *c = begin; c < end;) {
    while (c < end && is_space(*c)) ++c;
    const char *start = c;
    while (c < end && !is_space(*c)) ++c;
    // Spaces at the end of a line leave start equal to c, and this keeps them from counting as an
    // empty word.
    if (c > start) {
      if (n < MAX_WORDS) words[n] = {start, std::size_t(c - start)};
      ++n;
    }
  }
  return n;
}

// Digits, with a sign where allowed, no larger than max in size.
bool parse_integer(const word &text, bool sign, std::int64_t max, std::int64_t *value) {
  std::size_t i = 0;
  bool negative = false;
  if (sign && text.size && (text.at[0] == '-' || text.at[0] == '+'))
    negative = text.at[0] == '-', ++i;
  // An empty word, or a sign with no digit after it, ends here.
  if (i == text.size) return false;
  std::int64_t n = 0;
  for (; i < text.size; ++i) {
    if (text.at[i] < '0' || text.at[i] > '9') return false;
    n = n * 10 + (text.at[i] - '0');
    // Tested after every digit, so n is at most max before the next multiplication and cannot
    // overflow however long the word is. With max 4294967295, "4294967296" is refused at its last
    // digit.
    if (n > max) return false;
  }
  *value = negative ? -n : n;
  return true;
}

std::string quoted(const word &w) {
  return "'" + printable(w.str()) + "'";
}

// The line [begin, end) without its comment.
const char *comment_start(const char *begin, const char *end) {
  // The first # cuts the line even inside a word or a serial text: "serial a#b" sends "a".
  for (const char *c = begin; c < end; ++c)
    if (*c == '#') return c;
  return end;
}

// A serial line's text: what follows the verb (which ends at verb_end) and its spaces, to the end
// of the line (trailing spaces dropped), its escapes decoded. False for an escape not understood.
bool serial_text(const std::string &line, std::size_t verb_end, std::string *text) {
  std::size_t i = verb_end;
  while (i < line.size() && is_space(line[i])) ++i;
  // Trailing spaces are dropped from the text as written, before the escapes are decoded, so an
  // escaped newline or tab at the end is kept.
  std::size_t end = line.size();
  while (end > i && is_space(line[end - 1])) --end;
  text->clear();
  for (; i < end; ++i) {
    if (line[i] != '\\') {
      *text += line[i];
      continue;
    }
    // A backslash with nothing after it is refused; the increment has already moved to the
    // escape's letter otherwise.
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

bool parse_script(const std::string &text, script *out, std::string *error,
                  std::uint32_t *error_line) {
  // Set to 0 first, because the "no events" error belongs to no line and returns without touching
  // it.
  if (error_line) *error_line = 0;
  out->events.clear();
  out->paths.clear();
  const char *const text_end = text.data() + text.size();
  // The lines with words on them, so that the events take no more room than they need.
  std::size_t lines_with_words = 0;
  for (const char *start = text.data(); start < text_end;) {
    const char *stop = start;
    while (stop < text_end && *stop != '\n') ++stop;
    const char *end = comment_start(start, stop);
    for (const char *c = start; c < end; ++c)
      if (!is_space(*c)) {
        ++lines_with_words;
        // One word is enough: a line yields at most one event.
        break;
      }
    start = stop + 1;
  }
  out->events.reserve(lines_with_words);

  // Gives each distinct text its index in paths without searching the vector. Names a.png, b.png,
  // a.png get the values 0, 1, 0.
  std::unordered_map<std::string, std::int32_t> path_index;
  std::int64_t last_time = 0;
  bool ended = false;
  std::uint32_t number = 0, recording = 0; // the line of the record on, 0: none
  for (const char *start = text.data(); start < text_end;) {
    const char *stop = start;
    while (stop < text_end && *stop != '\n') ++stop;
    const char *end = comment_start(start, stop);
    const char *const line_start = start;
    // Advanced before the line is looked at, so that the continue for a blank line cannot loop on
    // it.
    start = stop + 1;
    // Blank and comment lines are numbered too, so an error names the line as an editor shows it.
    ++number;
    word words[MAX_WORDS];
    const int count = words_of(line_start, end, words);
    if (count == 0) continue;

    const auto fail = [&](const std::string &why) {
      *error = why;
      if (error_line) *error_line = number;
      return false;
    };
    script_event event;
    event.line = number;
    std::int64_t time;
    if (!parse_integer(words[0], false, MAX_TIME_MS, &time))
      return fail(quoted(words[0]) + " is not a time in ms from 0 to 4294967295");
    event.time_ms = std::uint32_t(time);
    if (count < 2) return fail("a time without an event");
    // Equal times pass, so several events can share one millisecond and keep the order of their
    // lines.
    if (time < last_time)
      return fail("time " + words[0].str() + " is before the line above's " +
                  std::to_string(last_time));
    if (ended) return fail("an event after end");
    const word &verb = words[1];
    const int arguments = count - 2;
    if (verb.is("press") || verb.is("release") || verb.is("tap")) {
      event.action = verb.is("press")     ? action_press
                     : verb.is("release") ? action_release
                                          : action_tap;
      if (arguments != 1)
        return fail(verb.str() + " takes one button: up, down, left, right, select or back");
      int found = -1;
      for (int b = 0; b < BUTTON_COUNT; ++b)
        if (words[2].is(BUTTON_NAMES[b])) found = b;
      if (found < 0)
        return fail(quoted(words[2]) + " is not a button: up, down, left, right, select or back");
      event.which = std::uint8_t(found);
    } else if (verb.is("turn")) {
      event.action = action_turn;
      std::int64_t steps;
      if (arguments != 1 || !parse_integer(words[2], true, MAX_TURN, &steps))
        return fail("turn takes a number of steps from -1000000 to 1000000");
      event.value = std::int32_t(steps);
    } else if (verb.is("expect-serial-file")) {
      event.action = action_expect_serial_file;
      if (arguments != 1) return fail("expect-serial-file takes one file name (without spaces)");
      // emplace leaves an existing entry alone, so the index offered here counts only when the
      // name is new, and only then is the name appended.
      const auto found = path_index.emplace(words[2].str(), std::int32_t(out->paths.size()));
      if (found.second) out->paths.push_back(words[2].str());
      event.value = found.first->second;
    } else if (verb.is("frame") || verb.is("expect") || verb.is("record")) {
      event.action = verb.is("frame")    ? action_frame
                     : verb.is("expect") ? action_expect
                                         : action_record;
      if (arguments != 1) return fail(verb.str() + " takes one file name (without spaces)");
      const std::string path = words[2].str();
      const frame_kind kind = frame_kind_of(path);
      if (event.action == action_frame && kind == frame_unknown)
        return fail("frame " + quoted(words[2]) + " does not end in .png or .pbm");
      if (event.action == action_expect && kind == frame_unknown)
        return fail("expect " + quoted(words[2]) + " does not end in .pbm or .png");
      if (event.action == action_record && kind != frame_png)
        return fail("record " + quoted(words[2]) + " does not end in .png (an animated PNG)");
      if (event.action == action_record && recording)
        return fail("record while the recording of line " + std::to_string(recording) +
                    " is on (stop it first)");
      // Line numbers start at 1, so the number also serves as the flag that a recording is on. One
      // still on when the text ends is no error here.
      if (event.action == action_record) recording = number;
      const auto found = path_index.emplace(path, std::int32_t(out->paths.size()));
      if (found.second) out->paths.push_back(path);
      event.value = found.first->second;
    } else if (verb.is("stop")) {
      event.action = action_stop;
      if (arguments != 0) return fail("stop takes nothing after it");
      if (!recording) return fail("stop without a recording (record FILE.png starts one)");
      recording = 0;
    } else if (verb.is("serial") || verb.is("expect-serial")) {
      const bool sent = verb.is("serial");
      event.action = sent ? action_serial : action_expect_serial;
      std::string text;
      // Works on the raw line instead of the split words, which would lose the number of spaces
      // between them. The offset passed is where the verb ends within the line.
      if (!serial_text(std::string(line_start, end), std::size_t(verb.at + verb.size - line_start),
                       &text))
        return fail(verb.str() + " takes text whose escapes are \\n, \\r, \\t or \\\\");
      if (text.empty())
        return fail(sent ? "serial takes the text to send"
                         : "expect-serial takes the line to find");
      // Looks at the decoded text, where an escaped \n has become a real newline.
      if (!sent && text.find('\n') != std::string::npos)
        return fail("expect-serial takes one line: \\n is not in it");
      // Texts share the table with the file names; the event's action tells how its entry is to be
      // read.
      const auto found = path_index.emplace(text, std::int32_t(out->paths.size()));
      if (found.second) out->paths.push_back(text);
      event.value = found.first->second;
    } else if (verb.is("expect-energy")) {
      event.action = action_expect_energy;
      // "< 2.5mAh" or "<2.5mAh"; "> …" the same.
      std::string test;
      for (int k = 2; k < count; ++k) test += words[k].str();
      energy_charge q;
      if (test.size() < 2 || (test[0] != '<' && test[0] != '>') ||
          !energy_parse_charge(test.substr(1), &q))
        return fail("expect-energy takes < or > and a charge (< 2.5mAh, > 300uAh)");
      // Rejoined with exactly one space, so "<2.5mAh" and "< 2.5mAh" share one entry.
      test = test.substr(0, 1) + " " + test.substr(1);
      const auto found = path_index.emplace(test, std::int32_t(out->paths.size()));
      if (found.second) out->paths.push_back(test);
      event.value = found.first->second;
    } else if (verb.is("end")) {
      event.action = action_end;
      if (arguments != 0) return fail("end takes nothing after it");
      ended = true;
    } else {
      return fail(quoted(verb) + " is not an event: press, release, tap, turn, frame, expect, " +
                  "record, stop, serial, expect-serial, expect-serial-file, expect-energy or end");
    }
    // Moved on only once the line is accepted, ready for the next line's order check.
    last_time = time;
    out->events.push_back(event);
  }
  if (out->events.empty()) return *error = "no events", false;
  return true;
}
