// libFuzzer target: the PBM reader, which reads goldens and compared frames from outside. Checked
// beyond the sanitizers: a frame read has its padding bits clear and writes back to a file that
// reads as the same frame, and one that is refused says why in one line.
#include "snapshot/frame_diff.h"
#include "snapshot/pbm.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  Frame frame, again;
  std::string error;
  if (!decode_pbm(bytes, frame, error)) {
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
