// Whole runs of a test app in-process: the app's setup and loop are the test's own lambdas, the
// face keeps files in memory, and the end of the run comes back as run_result.
#pragma once

#include "emulator/run/runtime.h"

#include <functional>
#include <map>
#include <set>
#include <string>

extern std::function<void()> test_app_setup, test_app_loop;

struct run_result {
  int status = -1;
  std::string out, err; // what the run printed
};

// Files the face reads and writes: path → bytes. Writes to a path with "unwritable/" in it fail.
extern std::map<std::string, std::string> test_files;
// The folders the last run made (--out's).
extern std::set<std::string> test_folders;

// Runs the app with the script (written to "dir/script.txt"; none if script is nullptr).
run_result run_app(app_options options, const char *script, std::function<void()> setup,
                   std::function<void()> loop);
