#include "snapshot/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether what fd refers to may be read as a file; error set when not.
bool readable_kind(int fd, struct stat *info, std::string *error) {
  if (fstat(fd, info) != 0) return *error = std::strerror(errno), false;
  if (S_ISDIR(info->st_mode)) return *error = std::strerror(EISDIR), false;
  if (S_ISCHR(info->st_mode) || S_ISBLK(info->st_mode))
    return *error = "a device, not a file", false;
  return true;
}

} // namespace

bool read_input_file(const std::string &path, std::size_t limit, std::string *bytes,
                     std::string *error, std::uint64_t *size) {
  bytes->clear();
  const bool standard_input = path == "-";
  // Opened without waiting, so that a device (a serial line, a tape) is refused rather than
  // waited on; a named pipe is then opened again to wait for its writer, as any reader does.
  int fd = standard_input ? 0 : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return *error = std::strerror(errno), false;
  struct stat info;
  bool good = readable_kind(fd, &info, error);
  if (good && !standard_input && S_ISFIFO(info.st_mode)) {
    close(fd);
    fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return *error = std::strerror(errno), false;
    good = readable_kind(fd, &info, error);
  } else if (good && !standard_input) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  if (good && S_ISREG(info.st_mode) && info.st_size >= 0)
    bytes->reserve(std::size_t(info.st_size) < limit ? std::size_t(info.st_size) + 1 : limit + 1);
  char block[65536];
  while (good && bytes->size() <= limit) {
    const std::size_t want = std::min(sizeof block, limit + 1 - bytes->size());
    const ssize_t n = read(fd, block, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Standard input may be a pipe its maker left non-blocking: wait for it.
      pollfd wait = {fd, POLLIN, 0};
      poll(&wait, 1, -1);
      continue;
    }
    if (n < 0) {
      *error = std::strerror(errno);
      good = false;
    } else if (n == 0) {
      break;
    } else {
      bytes->append(block, std::size_t(n));
    }
  }
  if (!standard_input) close(fd);
  if (!good) bytes->clear();
  if (size)
    *size = good && S_ISREG(info.st_mode) && std::uint64_t(info.st_size) > bytes->size()
                ? std::uint64_t(info.st_size)
                : bytes->size();
  return good;
}
