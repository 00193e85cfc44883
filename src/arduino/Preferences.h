// Preferences as the ESP32 core gives them: named values in namespaces of the board's
// non-volatile storage, which survive deep sleep and, with --nvs FILE, the run itself (the file
// is read as the run starts and written whole after each change; without it they live in memory
// for the run). Namespaces and keys are at most 15 characters; a value read with another type
// than it was written with, or missing, reads as the default given.
#pragma once

#include "Arduino.h"

#include <string>

class Preferences {
public:
  // Opens the namespace name (created unless read-only); false for a name of more than 15
  // characters or an empty one.
  bool begin(const char *name, bool readOnly = false, const char *partition_label = nullptr);
  void end();
  bool clear(); // every key of the namespace removed
  bool remove(const char *key);
  bool isKey(const char *key);
  // Each returns the bytes written (0: not open, read-only, or a key of more than 15 characters).
  size_t putInt(const char *key, int32_t value);
  size_t putUInt(const char *key, uint32_t value);
  size_t putBool(const char *key, bool value);
  size_t putString(const char *key, const char *value);
  size_t putString(const char *key, const String &value);
  int32_t getInt(const char *key, int32_t defaultValue = 0);
  uint32_t getUInt(const char *key, uint32_t defaultValue = 0);
  bool getBool(const char *key, bool defaultValue = false);
  String getString(const char *key, const String &defaultValue = String());
  // Into value (at most maxLen bytes with its terminating 0): the length with the 0, or 0.
  size_t getString(const char *key, char *value, size_t maxLen);

private:
  std::string space;
  bool open = false, read_only = false;
};
