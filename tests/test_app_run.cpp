#include "test_app_run.h"

#include <gtest/gtest.h>

std::function<void()> test_app_setup, test_app_loop;
std::map<std::string, std::string> test_files;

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

bool read_file(const std::string &path, std::string *bytes, std::string *error) {
  const auto found = test_files.find(path);
  if (found == test_files.end()) return *error = "No such file or directory", false;
  *bytes = found->second;
  return true;
}

void finish(int status) {
  throw run_over{status};
}

// No streamed files: a recording is held by the core and written whole with write_file.
const runner_face TEST_FACE = {nullptr, nullptr, nullptr, write_file, read_file,
                               finish,  nullptr, nullptr, nullptr};

} // namespace

run_result run_app(app_options options, const char *script, std::function<void()> setup,
                   std::function<void()> loop) {
  if (script) {
    test_files["dir/script.txt"] = script;
    options.script = "dir/script.txt";
  }
  options.headless = true;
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
  result.err += testing::internal::GetCapturedStderr();
  return result;
}
