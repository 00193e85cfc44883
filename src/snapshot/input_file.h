// Files read with a bound: a script, a golden frame. Whatever the path names (a huge file, a
// pipe that never ends, /dev/zero), no more than the bound and a byte is read, so a reader
// knows that a file is too long without holding it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads path ("-": standard input) into bytes: all of it, or its first limit + 1 bytes when it
// holds more; size (when not nullptr) is then the whole file's size where the system knows it
// (a regular file), else the bytes' size. A regular file, a pipe (as "<(…)" names one) or a
// socket; a folder or a device is refused. False with error set: the system's reason ("No such
// file or directory", "Is a directory"), or "a device, not a file".
bool read_input_file(const std::string &path, std::size_t limit, std::string *bytes,
                     std::string *error, std::uint64_t *size = nullptr);
