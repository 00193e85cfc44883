// The headless face: the run on the emulated clock, its files read and written whole.
#include "emulator/faces/headless.h"

#include "snapshot/input_file.h"
#include "snapshot/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

bool write_file(const std::string &path, const std::string &bytes, std::string *error) {
  return write_file_atomically(path, bytes, *error);
}

bool read_file(const std::string &path, std::size_t limit, std::string *bytes, std::uint64_t *size,
               std::string *error) {
  return read_input_file(path, limit, bytes, error, size);
}

void remove_file(const std::string &path) {
  std::remove(path.c_str());
}

bool make_folder(const std::string &path, std::string *error) {
  // EEXIST counts as success, so a folder left by an earlier run is accepted; errno is read only
  // once mkdir has failed.
  if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return true;
  *error = std::strerror(errno);
  return false;
}

// std::exit runs static destructors but does not unwind the stack, so locals of the calling
// functions are not destroyed.
[[noreturn]] void finish(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}

// Filled by position, so the order must follow runner_face's fields. The three nulls stand where
// the window face has its clock, service and wait functions: there is no real clock to follow and
// no events to take.
const runner_face HEADLESS_FACE = {
    nullptr,          nullptr,     nullptr,     write_file,          read_file,
    finish,           remove_file, make_folder, begin_streamed_file, write_streamed_file,
    end_streamed_file};

} // namespace

int run_headless(const app_options &options, const char *name) {
  std::string error;
  if (!runtime_start(options, HEADLESS_FACE, &error)) {
    std::fprintf(stderr, "%s: %s\n", name, error.c_str());
    return 2;
  }
  runtime_run();
  return 0; // not reached: the run ends through finish
}
