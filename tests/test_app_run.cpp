/*
 * Runs the emulator's runtime inside the test program, with a map in place of the disk. run_app
 * stores the script and the test's lambdas in globals, which app_setup and app_loop call back,
 * then starts the runtime with TEST_FACE. The run ends when finish throws run_over, which run_app
 * catches to return the status with the captured output.
 */
#include "test_app_run.h"

#include <gtest/gtest.h>

std::function<void()> test_app_setup, test_app_loop;
std::map<std::string, std::string> test_files;
std::set<std::string> test_folders;

void app_setup() {
  if (test_app_setup) test_app_setup();
}
void app_loop() {
  if (test_app_loop) test_app_loop();
}

namespace {

struct run_over {
  int status;
};

bool write_file(const std::string &path, const std::string &bytes, std::string *error) {
  if (path.find("unwritable/") != std::string::npos) return *error = "Permission denied", false;
  test_files[path] = bytes;
  return true;
}

// Gives up to limit + 1 bytes, so a longer file shows as such: with limit 4, a 10-byte file yields
// 5 bytes and size 10.
bool read_file(const std::string &path, std::size_t limit, std::string *bytes, std::uint64_t *size,
               std::string *error) {
  const auto found = test_files.find(path);
  if (found == test_files.end()) return *error = "No such file or directory", false;
  *bytes = found->second.substr(0, limit + 1);
  if (size) *size = found->second.size();
  return true;
}

void remove_file(const std::string &path) {
  test_files.erase(path);
}

// Folders are made as the paths of files; a path with "unmakable/" in it cannot be.
bool make_folder(const std::string &path, std::string *error) {
  if (path.find("unmakable") != std::string::npos) return *error = "Permission denied", false;
  test_folders.insert(path);
  return true;
}

// Throws so that control never returns to the runtime, while the test program lives on.
void finish(int status) {
  throw run_over{status};
}

// No streamed files: a recording is held by the core and written whole with write_file.
const runner_face TEST_FACE = {nullptr,     nullptr,     nullptr, write_file, read_file, finish,
                               remove_file, make_folder, nullptr, nullptr,    nullptr};

} // namespace

run_result run_app(app_options options, const char *script, std::function<void()> setup,
                   std::function<void()> loop) {
  if (script) {
    test_files["dir/script.txt"] = script;
    options.script = "dir/script.txt";
  }
  options.headless = true;
  // Only the folders start empty; test_files keeps earlier runs' files until a test clears it.
  test_folders.clear();
  test_app_setup = setup, test_app_loop = loop;
  run_result result;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  std::string error;
  if (!runtime_start(options, TEST_FACE, &error)) {
    result.status = 2;
    result.err = error;
  } else {
    try {
      runtime_run();
    } catch (const run_over &over) {
      result.status = over.status;
    }
  }
  result.out = testing::internal::GetCapturedStdout();
  // Appended, since err already holds the message if the start failed.
  result.err += testing::internal::GetCapturedStderr();
  return result;
}
