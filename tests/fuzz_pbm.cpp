// libFuzzer target: the PBM reader, which reads goldens and compared frames from outside. Checked
// beyond the sanitizers: a frame read has its padding bits clear and writes back to a file that
// reads as the same frame, and one that is refused says why in one line; a file's first
// PBM_FILE_LIMIT + 1 bytes and its size decode as the whole file does.
#include "snapshot/frame_diff.h"
#include "snapshot/pbm.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  Frame frame, again;
  std::string error;
  const bool decoded = decode_pbm(bytes, frame, error, bytes.size());
  // Without the file's size the same frame or a refusal (whose count of bytes after the image
  // may then be "at least" one).
  Frame without_size{};
  std::string plain_error;
  if (decode_pbm(bytes, without_size, plain_error) != decoded || (decoded && without_size != frame))
    std::abort();
  // A reader needs no more than the first PBM_FILE_LIMIT + 1 bytes and the whole file's size:
  // from those the same frame, or the same refusal.
  if (bytes.size() > PBM_FILE_LIMIT + 1) {
    Frame from_part{};
    std::string part_error;
    if (decode_pbm(bytes.substr(0, PBM_FILE_LIMIT + 1), from_part, part_error, bytes.size()) !=
            decoded ||
        part_error != error || (decoded && from_part != frame))
      std::abort();
  }
  if (!decoded) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  for (std::size_t i = ROW_BYTES - 1; i < frame.size(); i += ROW_BYTES)
    if (frame[i] & ~ROW_LAST_BYTE_MASK) std::abort();
  if (!decode_pbm(encode_pbm(frame, 1), again, error) || again != frame) std::abort();
  // The frame against itself and against an empty one: no difference, and as many as it has lit.
  int lit = 0;
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < V_WIDTH; ++x) lit += frame_lit(frame, x, y);
  if (compare_frames(frame, frame).pixels != 0 || compare_frames(frame, Frame{}).pixels != lit)
    std::abort();
  return 0;
}
