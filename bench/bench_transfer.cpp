// The plane moved into a panel's memory, in each layout and turn, against memcpy of the plane
// (BM_memcpy_plane, in bench_bitmap.cpp) in the same run; and a small region against the whole.
#include "display/bit_buffer.h"
#include "display/transfer.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

void time_transfer(benchmark::State &state, panel_format f, bool region) {
  std::mt19937 random(42);
  for (std::uint8_t &byte : bit_buffer) byte = std::uint8_t(random());
  for (int y = 0; y < V_HEIGHT; ++y) // the padding past the last column stays dark
    bit_buffer[y * ROW_BYTES + ROW_BYTES - 1] &= 0xFFu << (8 * ROW_BYTES - V_WIDTH);
  std::vector<std::uint8_t> out(panel_bytes(f));
  for (auto _ : state) {
    // A 48 × 48 region somewhere in the middle, off the byte grid: 2 % of the default plane.
    std::size_t n = region ? transfer_region(out.data(), out.size(), f, panel_width(f) / 4 + 3,
                                             panel_height(f) / 4 + 5, 48, 48)
                           : transfer_plane(out.data(), out.size(), f);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
}

#define TRANSFER_BENCHMARK(name, order, turns, invert, region)                                     \
  void BM_transfer_##name(benchmark::State &state) {                                               \
    time_transfer(state, {order, turns, invert}, region);                                          \
  }                                                                                                \
  BENCHMARK(BM_transfer_##name)

TRANSFER_BENCHMARK(rows_msb_0, rows_msb_first, 0, false, false);
TRANSFER_BENCHMARK(rows_msb_0_inverted, rows_msb_first, 0, true, false);
TRANSFER_BENCHMARK(rows_msb_1, rows_msb_first, 1, false, false);
TRANSFER_BENCHMARK(rows_msb_2, rows_msb_first, 2, false, false);
TRANSFER_BENCHMARK(rows_msb_3, rows_msb_first, 3, false, false);
TRANSFER_BENCHMARK(rows_lsb_0, rows_lsb_first, 0, false, false);
TRANSFER_BENCHMARK(rows_lsb_1, rows_lsb_first, 1, false, false);
TRANSFER_BENCHMARK(rows_lsb_2, rows_lsb_first, 2, false, false);
TRANSFER_BENCHMARK(pages_lsb_0, pages_lsb_top, 0, false, false);
TRANSFER_BENCHMARK(pages_lsb_1, pages_lsb_top, 1, false, false);
TRANSFER_BENCHMARK(pages_lsb_2, pages_lsb_top, 2, false, false);
TRANSFER_BENCHMARK(pages_lsb_3, pages_lsb_top, 3, false, false);
TRANSFER_BENCHMARK(pages_lsb_0_inverted, pages_lsb_top, 0, true, false);
TRANSFER_BENCHMARK(pages_msb_0, pages_msb_top, 0, false, false);
TRANSFER_BENCHMARK(pages_msb_3, pages_msb_top, 3, false, false);
TRANSFER_BENCHMARK(region_rows_msb_0, rows_msb_first, 0, true, true);
TRANSFER_BENCHMARK(region_pages_lsb_0, pages_lsb_top, 0, false, true);

} // namespace
