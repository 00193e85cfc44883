/*
 * Creates a temporary file, fills it, closes it, then syncs and renames it over the destination.
 * The two one-call writers do this in a single function; the streamed trio spreads it over begin,
 * write and end, and keeps its descriptor and names in file-level variables, so its calls pass no
 * handle. After a successful begin_streamed_file, end_streamed_file must follow even when a write
 * failed, since a failed write leaves both the descriptor and the temporary in place.
 */
#include "snapshot/output_file.h"

#include <SFML/Graphics/Image.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates "<folder>/.<name>.XXXXXX<suffix>" beside path, with the permissions a new file gets
// from the umask (mkstemp alone makes it private). Returns its descriptor, or -1.
int create_temporary(const std::string &path, const std::string &suffix, std::string &temp) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  temp = folder + (slash == std::string::npos ? "/." : ".") + name + ".XXXXXX" + suffix;
  // mkstemps overwrites the six X's in temp, so the caller gets the real name; the suffix length
  // tells it where they end.
  const int fd = mkstemps(&temp[0], int(suffix.size()));
  if (fd < 0) return -1;
  // The umask can be read only by setting it, so the second call puts it back. A mask of 022 gives
  // the file mode 0644.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  return fd;
}

// Takes the reason from errno before unlink can change it.
bool fail(const std::string &temp, std::string &error) {
  error = std::strerror(errno);
  unlink(temp.c_str());
  return false;
}

bool write_all(int fd, const std::string &bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is repeated, and a short one continues from done.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// Flushes the finished temporary to disk and renames it into place.
bool move_into_place(const std::string &temp, const std::string &path, std::string &error) {
  // The writers have closed their descriptors by now, so the file is opened again for fsync.
  // Syncing before the rename keeps path from naming data that is not yet on disk.
  const int fd = open(temp.c_str(), O_RDONLY);
  if (fd < 0 || fsync(fd) != 0) {
    if (fd >= 0) close(fd);
    return fail(temp, error);
  }
  close(fd);
  if (rename(temp.c_str(), path.c_str()) != 0) return fail(temp, error);
  return true;
}

} // namespace

bool write_file_atomically(const std::string &path, const std::string &bytes, std::string &error) {
  std::string temp;
  const int fd = create_temporary(path, "", temp);
  if (fd < 0) return error = std::strerror(errno), false;
  if (!write_all(fd, bytes)) {
    if (errno == 0) errno = EIO;
    close(fd);
    return fail(temp, error);
  }
  if (close(fd) != 0) return fail(temp, error);
  return move_into_place(temp, path, error);
}

bool write_png_atomically(const std::string &path, const std::vector<std::uint8_t> &rgba, int width,
                          int height, std::string &error) {
  std::string temp;
  const int fd = create_temporary(path, ".png", temp); // SFML picks the format by extension
  if (fd < 0) return error = std::strerror(errno), false;
  // SFML writes by name; the descriptor served only to reserve that name.
  close(fd);
  sf::Image image, check;
  image.create(unsigned(width), unsigned(height), rgba.data());
  // Cleared so that an older error is not reported as this one's; if SFML leaves no errno, EIO
  // stands in.
  errno = 0;
  if (!image.saveToFile(temp) || !check.loadFromFile(temp) || check.getSize() != image.getSize() ||
      std::memcmp(check.getPixelsPtr(), rgba.data(), rgba.size()) != 0) {
    if (errno == 0) errno = EIO;
    return fail(temp, error);
  }
  return move_into_place(temp, path, error);
}

namespace {

// At least 0 while a streamed file is in progress, -1 otherwise.
int streamed_fd = -1;
std::string streamed_path, streamed_temp;

} // namespace

bool begin_streamed_file(const std::string &path, std::string *error) {
  if (streamed_fd >= 0) return *error = "another file is being written", false;
  streamed_fd = create_temporary(path, "", streamed_temp);
  if (streamed_fd < 0) return *error = std::strerror(errno), false;
  streamed_path = path;
  return true;
}

bool write_streamed_file(std::uint64_t offset, const std::string &bytes, std::string *error) {
  if (streamed_fd < 0) return *error = "no file is being written", false;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n =
        pwrite(streamed_fd, bytes.data() + done, bytes.size() - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return *error = std::strerror(n < 0 ? errno : EIO), false;
    done += std::size_t(n);
  }
  return true;
}

bool end_streamed_file(bool keep, std::string *error) {
  if (streamed_fd < 0) return *error = "no file is being written", false;
  const bool closed = close(streamed_fd) == 0;
  // Reset before the outcome is known, so a failed end still lets another file begin.
  streamed_fd = -1;
  if (!keep) return unlink(streamed_temp.c_str()), true;
  if (!closed) return fail(streamed_temp, *error);
  return move_into_place(streamed_temp, streamed_path, *error);
}
