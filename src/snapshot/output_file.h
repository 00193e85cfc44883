// Files written whole or not at all: the bytes go to a temporary name in the destination's own
// folder, are flushed to disk, and the temporary is renamed over the destination. A failure at
// any step removes the temporary and leaves whatever was at the destination untouched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Both return false with error set to the system's reason, e.g. "No such file or directory".
bool write_file_atomically(const std::string &path, const std::string &bytes, std::string &error);

// PNG of width × height RGBA pixels, encoded by SFML. The temporary is read back before it is
// renamed, because the encoder does not report a short write (a full disk, say).
bool write_png_atomically(const std::string &path, const std::vector<std::uint8_t> &rgba, int width,
                          int height, std::string &error);

// A file written a piece at a time (a recording), one at a time: the bytes go to a temporary
// beside path as they come, at the offsets given (at most the size so far); the end either
// flushes it and renames it over path, or removes it. The same signatures as a runner's face.
bool begin_streamed_file(const std::string &path, std::string *error);
bool write_streamed_file(std::uint64_t offset, const std::string &bytes, std::string *error);
bool end_streamed_file(bool keep, std::string *error);
