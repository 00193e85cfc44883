/*
 * Folds every bus call into one running FNV-1a digest and a byte count. Both live in file-level
 * variables that all the bus functions share, so tour_bus_start has to run before each stream that
 * is to be compared.
 */
#include "tour_bus.h"

#include "app/bus.h"

namespace {

std::uint32_t hash = 2166136261u;
std::size_t bytes = 0;

// FNV-1a over a tag that says which call it was, then the call's bytes.
void take(std::uint8_t tag, const std::uint8_t *data, std::size_t n) {
  hash = (hash ^ tag) * 16777619u;
  for (std::size_t i = 0; i < n; ++i) hash = (hash ^ data[i]) * 16777619u;
  // The tag is hashed but not counted.
  bytes += n;
}

} // namespace

void tour_bus_start() {
  hash = 2166136261u;
  bytes = 0;
}
std::uint32_t tour_bus_hash() {
  return hash;
}
std::size_t tour_bus_bytes() {
  return bytes;
}

void bus_command(std::uint8_t code) {
  take('C', &code, 1);
}
void bus_data(const std::uint8_t *data, std::size_t n) {
  take('D', data, n);
}
void bus_reset() {
  take('R', nullptr, 0);
}
bool bus_busy() {
  take('B', nullptr, 0);
  return false;
}
bool bus_i2c_write(std::uint8_t address, const std::uint8_t *data, std::size_t n) {
  take('I', &address, 1);
  take('W', data, n);
  return true;
}
