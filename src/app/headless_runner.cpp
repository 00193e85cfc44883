/*
 * Runs the app without a window by giving the runtime a table of callbacks for files, streamed
 * output and the exit. The clock, wait and service entries are null, which makes runtime_start
 * choose the emulated clock. A failed start returns 2 here; after a good one the process ends
 * inside finish.
 */
#include "app/headless_runner.h"

#include "snapshot/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool write_file(const std::string &path, const std::string &bytes, std::string *error) {
  return write_file_atomically(path, bytes, *error);
}

bool read_file(const std::string &path, std::string *bytes, std::string *error) {
  errno = 0;
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (!file) return *error = std::strerror(errno), false;
  char block[65536];
  std::size_t n;
  bytes->clear();
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) bytes->append(block, n);
  const bool read = !std::ferror(file);
  // Taken before fclose, which may change errno. EIO stands in when the failed read set none, so
  // the message is never that of error 0.
  const int reason = errno ? errno : EIO; // a folder reads as EISDIR
  std::fclose(file);
  if (!read) *error = std::strerror(reason);
  return read;
}

[[noreturn]] void finish(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}

const runner_face HEADLESS_FACE = {nullptr,
                                   nullptr,
                                   nullptr,
                                   write_file,
                                   read_file,
                                   finish,
                                   begin_streamed_file,
                                   write_streamed_file,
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
