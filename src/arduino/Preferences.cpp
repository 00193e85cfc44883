// The board's non-volatile storage behind Preferences: in memory for the run, or in --nvs's file
// (a line a value: namespace, key, type and value separated by tabs, with \t, \n and \\ escaped).
#include "quorvane_board.h"

#include "Preferences.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// A value is held as text whatever its type, so memory and file carry the same form: putInt of -5
// holds type 'i' and text "-5".
struct value {
  char type; // 'i' int32, 'u' uint32, 'b' bool, 's' string
  std::string text;
};
// Namespace, then key, then value. All Preferences objects share this store, so a value put
// through one is seen at once by another open on the same namespace.
std::map<std::string, std::map<std::string, value>> store;

constexpr std::size_t LONGEST_NAME = 15;

bool good_name(const char *name) {
  return name && *name && std::strlen(name) <= LONGEST_NAME;
}

// Keeps tabs and line ends inside a name or value from being taken for the file's separators. The
// backslash is escaped too, so that unescaped() can tell a real one from an escape's first
// character.
std::string escaped(const std::string &text) {
  std::string out;
  for (const char c : text)
    out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\\' ? "\\\\" : std::string(1, c);
  return out;
}

std::string unescaped(const std::string &text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
  }
  return out;
}

// The file, written whole after each change (a run stopped from outside keeps what it wrote).
void save() {
#ifndef __EMSCRIPTEN__
  const std::string &path = runtime_options().nvs;
  if (path.empty()) return;
  std::string text;
  for (const auto &space : store)
    for (const auto &entry : space.second)
      text += escaped(space.first) + "\t" + escaped(entry.first) + "\t" + entry.second.type + "\t" +
              escaped(entry.second.text) + "\n";
  // The text goes to a temporary file that takes the real name only after a complete write and a
  // successful close, so a failed write leaves the earlier file as it was.
  const std::string temporary = path + ".tmp";
  std::FILE *f = std::fopen(temporary.c_str(), "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0 ||
      std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "%s: --nvs: cannot write '%s'\n", runtime_options().program.c_str(),
                 path.c_str());
    std::fflush(stderr);
  }
#endif
}

// Type 0 matches any type. The lookup uses find and not [], so asking for a missing namespace or
// key adds nothing to the store. The pointer stays valid until that entry is erased.
value *find(const std::string &space, const char *key, char type) {
  if (!key) return nullptr;
  auto s = store.find(space);
  if (s == store.end()) return nullptr;
  auto v = s->second.find(key);
  if (v == s->second.end() || (type && v->second.type != type)) return nullptr;
  return &v->second;
}

} // namespace

// Empties the store before loading, so nothing held earlier mixes with what the file gives.
// Without a file path the store simply starts empty.
void arduino_preferences_start() {
  store.clear();
#ifndef __EMSCRIPTEN__
  const std::string &path = runtime_options().nvs;
  if (path.empty()) return;
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return; // none yet: the first run makes it
  std::string text;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
  std::fclose(f);
  int line = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    // A last line without a line end is still read; start then passes the text's size and the loop
    // ends.
    if (end == std::string::npos) end = text.size();
    const std::string l = text.substr(start, end - start);
    start = end + 1;
    ++line;
    const std::size_t a = l.find('\t'), b = a == std::string::npos ? a : l.find('\t', a + 1);
    const std::size_t c = b == std::string::npos ? b : l.find('\t', b + 1);
    // The type must be exactly one character between the second and third tabs. For wifi, ch, i
    // and 6 the tabs are at 4, 7 and 9, and 9 is 7 + 2. With a tab missing c is npos, which never
    // equals b + 2, so the test stops before l[b + 1] is read.
    if (c != b + 2 || std::string("iubs").find(l[b + 1]) == std::string::npos) {
      std::fprintf(
          stderr, "%s: --nvs '%s': line %d is not NAMESPACE TAB KEY TAB TYPE TAB VALUE; left out\n",
          runtime_options().program.c_str(), path.c_str(), line);
      std::fflush(stderr);
      continue;
    }
    // The line is split first and unescaped after, as an unescaped tab would shift the fields.
    // When a key occurs twice, the later line wins.
    store[unescaped(l.substr(0, a))][unescaped(l.substr(a + 1, b - a - 1))] = {
        l[b + 1], unescaped(l.substr(c + 1))};
  }
#endif
}

// A refused name leaves the object as it was, including a namespace opened before. The store is
// not touched here: a new namespace gets its map with the first value put into it.
bool Preferences::begin(const char *name, bool readOnly, const char *) {
  arduino_tick();
  if (!good_name(name)) return false;
  space = name, open = true, read_only = readOnly;
  return true;
}

void Preferences::end() {
  open = false;
}

bool Preferences::clear() {
  if (!open || read_only) return false;
  // The object stays open, and a later put makes the namespace again.
  store.erase(space);
  save();
  return true;
}

bool Preferences::remove(const char *key) {
  // A missing key returns false here, before the file is rewritten. It also means that
  // store[space] below finds an existing namespace and does not create one.
  if (!open || read_only || !find(space, key, 0)) return false;
  store[space].erase(key);
  save();
  return true;
}

bool Preferences::isKey(const char *key) {
  return open && find(space, key, 0) != nullptr;
}

namespace {

// The common path of the put methods. The bytes argument is only the count to return on success: 4
// for the integers, 1 for a bool, the length for a string.
size_t put(bool open, bool read_only, const std::string &space, const char *key, char type,
           const std::string &text, size_t bytes) {
  arduino_tick();
  if (!open || read_only || !good_name(key)) return 0;
  // Replaces the type along with the text: after putInt on a key that held a string, getString on
  // it gives the fallback.
  store[space][key] = {type, text};
  save();
  return bytes;
}

} // namespace

size_t Preferences::putInt(const char *key, int32_t v) {
  return put(open, read_only, space, key, 'i', std::to_string(v), 4);
}
size_t Preferences::putUInt(const char *key, uint32_t v) {
  return put(open, read_only, space, key, 'u', std::to_string(v), 4);
}
size_t Preferences::putBool(const char *key, bool v) {
  return put(open, read_only, space, key, 'b', v ? "1" : "0", 1);
}
// An empty string is stored like any other and returns 0, its length.
size_t Preferences::putString(const char *key, const char *v) {
  if (!v) return 0;
  return put(open, read_only, space, key, 's', v, std::strlen(v));
}
size_t Preferences::putString(const char *key, const String &v) {
  return putString(key, v.c_str());
}

int32_t Preferences::getInt(const char *key, int32_t fallback) {
  const value *v = open ? find(space, key, 'i') : nullptr;
  return v ? int32_t(std::strtol(v->text.c_str(), nullptr, 10)) : fallback;
}
uint32_t Preferences::getUInt(const char *key, uint32_t fallback) {
  const value *v = open ? find(space, key, 'u') : nullptr;
  return v ? uint32_t(std::strtoul(v->text.c_str(), nullptr, 10)) : fallback;
}
bool Preferences::getBool(const char *key, bool fallback) {
  const value *v = open ? find(space, key, 'b') : nullptr;
  return v ? v->text == "1" : fallback;
}
String Preferences::getString(const char *key, const String &fallback) {
  const value *v = open ? find(space, key, 's') : nullptr;
  return v ? String(v->text.c_str()) : fallback;
}
size_t Preferences::getString(const char *key, char *out, size_t most) {
  const value *v = open ? find(space, key, 's') : nullptr;
  // The terminating 0 must fit as well: "abc" needs most to be at least 4. A string that does not
  // fit is not cut short; out is left untouched.
  if (!v || !out || v->text.size() + 1 > most) return 0;
  std::memcpy(out, v->text.c_str(), v->text.size() + 1);
  return v->text.size() + 1;
}
