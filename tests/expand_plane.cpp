// The picture a window shows of a plane, written out independently of the app runtime, for the
// window tests to compare screenshots with: each pixel of a binary PBM (1 = black = unlit) a
// SCALE × SCALE block of the lit or unlit colour, GAP pixels of the unlit colour between blocks.
// MODE: "plane" as the file says, "inverse" every pixel the other way, "lit" or "unlit" every
// pixel so (the file then gives only the size). Output: raw RGB, 3 bytes a pixel, row-major.
// Usage: expand_plane FILE.pbm MODE SCALE GAP R,G,B(lit) R,G,B(unlit) OUT.rgb
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string &message) {
  std::fprintf(stderr, "expand_plane: %s\n", message.c_str());
  std::exit(2);
}

bool read_colour(const char *text, unsigned char colour[3]) {
  int r, g, b;
  char end;
  if (std::sscanf(text, "%d,%d,%d%c", &r, &g, &b, &end) != 3) return false;
  colour[0] = (unsigned char)r, colour[1] = (unsigned char)g, colour[2] = (unsigned char)b;
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 8) fail("usage: expand_plane FILE.pbm MODE SCALE GAP R,G,B R,G,B OUT.rgb");
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int width, height, header;
  if (std::sscanf(bytes.c_str(), "P4 %d %d%n", &width, &height, &header) != 2 || width <= 0 ||
      height <= 0)
    fail(std::string(argv[1]) + " is not a binary PBM");
  ++header; // the one whitespace byte after the height
  const int row_bytes = (width + 7) / 8;
  if (bytes.size() != std::size_t(header) + std::size_t(row_bytes) * std::size_t(height))
    fail(std::string(argv[1]) + " has a raster of the wrong size");
  const std::string mode = argv[2];
  if (mode != "plane" && mode != "inverse" && mode != "lit" && mode != "unlit")
    fail("unknown mode " + mode);
  const int scale = std::atoi(argv[3]), gap = std::atoi(argv[4]);
  unsigned char lit[3], unlit[3];
  if (scale < 1 || gap < 0 || !read_colour(argv[5], lit) || !read_colour(argv[6], unlit))
    fail("bad scale, gap or colour");

  const int out_width = width * scale + (width - 1) * gap;
  const int out_height = height * scale + (height - 1) * gap;
  std::vector<unsigned char> out(std::size_t(out_width) * std::size_t(out_height) * 3);
  for (int oy = 0; oy < out_height; ++oy)
    for (int ox = 0; ox < out_width; ++ox) {
      const int x = ox / (scale + gap), y = oy / (scale + gap);
      const bool in_gap = ox % (scale + gap) >= scale || oy % (scale + gap) >= scale;
      const bool black = (bytes[std::size_t(header) + std::size_t(y) * std::size_t(row_bytes) +
                                std::size_t(x / 8)] >>
                          (7 - x % 8)) &
                         1;
      bool on = mode == "lit" || (mode == "plane" && !black) || (mode == "inverse" && black);
      if (in_gap) on = false;
      std::memcpy(&out[(std::size_t(oy) * std::size_t(out_width) + std::size_t(ox)) * 3],
                  on ? lit : unlit, 3);
    }
  std::ofstream file(argv[7], std::ios::binary);
  file.write(reinterpret_cast<const char *>(out.data()), std::streamsize(out.size()));
  if (!file) fail(std::string("cannot write ") + argv[7]);
  std::printf("%d %d\n", out_width, out_height);
  return 0;
}
