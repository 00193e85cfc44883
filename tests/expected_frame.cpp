// Writes the window picture that one refresh should produce: 800 × 600 raw RGB bytes, every
// emulated pixel a 2 × 2 block. The window test compares the captured window with it.
#include "refresh.h"

#include <cstdio>
#include <vector>

int main() {
  std::vector<std::uint8_t> rgba(RGBA_SIZE);
  refresh_frame(rgba.data());
  std::vector<std::uint8_t> rgb;
  rgb.reserve(std::size_t(2 * V_WIDTH) * 2 * V_HEIGHT * 3);
  for (int wy = 0; wy < 2 * V_HEIGHT; ++wy)
    for (int wx = 0; wx < 2 * V_WIDTH; ++wx) {
      const std::uint8_t *pixel = &rgba[4 * (std::size_t(wy / 2) * V_WIDTH + wx / 2)];
      rgb.insert(rgb.end(), pixel, pixel + 3);
    }
  return std::fwrite(rgb.data(), 1, rgb.size(), stdout) == rgb.size() ? 0 : 1;
}
