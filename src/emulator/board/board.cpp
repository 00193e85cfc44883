// The core's side of the emulated controllers: the registry, the run's controller, app/bus.h's
// functions over it, its faults and the bus trace.
#include "emulator/board/board.h"

#include "app/bus.h"
#include "emulator/run/runtime.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern const controller_model SSD1680_CONTROLLER, SSD1681_CONTROLLER, SSD1683_CONTROLLER,
    UC8176_CONTROLLER, SSD1306_CONTROLLER, SH1106_CONTROLLER;

const controller_model *const CONTROLLERS[] = {&SSD1680_CONTROLLER, &SSD1681_CONTROLLER,
                                               &SSD1683_CONTROLLER, &UC8176_CONTROLLER,
                                               &SSD1306_CONTROLLER, &SH1106_CONTROLLER};
const int CONTROLLER_COUNT = int(sizeof CONTROLLERS / sizeof CONTROLLERS[0]);

const controller_model *find_controller(const char *name) {
  for (int k = 0; k < CONTROLLER_COUNT; ++k)
    if (std::strcmp(CONTROLLERS[k]->name, name) == 0) return CONTROLLERS[k];
  return nullptr;
}

namespace {

const controller_model *model = nullptr;
std::string program = "app";
int turns = 0;
int faults = 0;
// On a real clock the bus's time is waited once a millisecond of it is owed (µs).
std::uint64_t owed_us = 0;

// The bus trace, and its open line with the fault lines that came while it was open.
std::FILE *trace = nullptr;
struct timed_line {
  std::uint64_t us;
  std::string text;
};
bool line_open = false;
timed_line open_line;
std::vector<timed_line> after_open;

// "1234.567 ms"
std::string stamp(std::uint64_t us) {
  char text[40];
  std::snprintf(text, sizeof text, "%llu.%03llu ms", (unsigned long long)(us / 1000),
                (unsigned long long)(us % 1000));
  return text;
}

void write_line(std::uint64_t us, const std::string &text) {
  std::fprintf(trace, "%s: %s\n", stamp(us).c_str(), text.c_str());
}

void close_open_line() {
  if (!line_open) return;
  line_open = false;
  write_line(open_line.us, open_line.text);
  for (const timed_line &l : after_open) write_line(l.us, l.text);
  after_open.clear();
}

void close_trace() {
  if (!trace) return;
  close_open_line();
  std::fclose(trace);
  trace = nullptr;
}

void at_exit() {
  close_trace();
}

void owe(std::uint64_t us) {
  if (runtime_emulated()) {
    runtime_pass_us(us);
    return;
  }
  owed_us += us;
  if (owed_us >= 1000) {
    const std::uint64_t wait = owed_us;
    owed_us = 0;
    runtime_pass_us(wait);
  }
}

} // namespace

// ---- The runtime's calls
// ---------------------------------------------------------------------------

bool controller_start(const app_options &options, std::string *error) {
  close_trace();
  line_open = false, after_open.clear();
  model = options.controller;
  program = options.name;
  turns = options.panel_turns & 3;
  faults = 0, owed_us = 0;
  if (!model) return true;
  if (model->check && !model->check(options, error)) return false;
  if (!options.bus_trace.empty()) {
    errno = 0;
    trace = std::fopen(options.bus_trace.c_str(), "w");
    if (!trace) {
      *error = "cannot write the bus trace '" + options.bus_trace +
               "': " + std::strerror(errno ? errno : EIO);
      return false;
    }
    // A line at a time, so that a run stopped from outside (a window killed) keeps its trace.
    std::setvbuf(trace, nullptr, _IOLBF, 1 << 16);
    static bool registered = false;
    if (!registered) registered = std::atexit(at_exit) == 0;
  }
  model->power_on(options);
  return true;
}

const controller_model *controller_in_use() {
  return model;
}

int controller_fault_count() {
  return faults;
}

std::string controller_faults_line() {
  return model ? ", faults " + std::to_string(faults) : std::string();
}

std::string controller_faults_title() {
  return model ? " \xC2\xB7 faults " + std::to_string(faults) : std::string();
}

void controller_finish() {
  close_trace();
}

// ---- The services
// ------------------------------------------------------------------------------------

void controller_fault(const std::string &text) {
  ++faults;
  const std::uint64_t now = runtime_now_us();
  std::fprintf(stderr, "%s: panel: %s: %s\n", program.c_str(), stamp(now).c_str(), text.c_str());
  std::fflush(stderr);
  if (!trace) return;
  if (line_open)
    after_open.push_back({now, "fault: " + text});
  else
    write_line(now, "fault: " + text);
}

void controller_trace(const std::string &text) {
  if (!trace) return;
  close_open_line();
  write_line(runtime_now_us(), text);
}

bool controller_tracing() {
  return trace != nullptr;
}

void controller_trace_open(const std::string &text) {
  if (!trace) return;
  close_open_line();
  line_open = true;
  open_line = {runtime_now_us(), text};
}

void controller_trace_amend(const std::string &text) {
  if (trace && line_open) open_line.text = text;
}

void controller_trace_at(std::uint64_t us, const std::string &text) {
  if (!trace) return;
  close_open_line();
  write_line(us, text);
}

std::string controller_hex(const std::uint8_t *bytes, std::size_t n, std::size_t total) {
  std::string text;
  char hex[4];
  for (std::size_t k = 0; k < n && k < 16; ++k) {
    std::snprintf(hex, sizeof hex, k ? " %02X" : "%02X", bytes[k]);
    text += hex;
  }
  if (total > 16) text += " \xE2\x80\xA6 " + std::to_string(total) + " bytes";
  return text;
}

void controller_pattern(std::uint8_t *ram, std::size_t n, std::uint32_t seed) {
  std::uint32_t x = seed ? seed : 1; // xorshift32
  for (std::size_t k = 0; k < n; ++k) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    ram[k] = std::uint8_t(x >> 24);
  }
}

int glass_turns() {
  return turns;
}
int glass_sources() {
  return turns % 2 ? V_HEIGHT : V_WIDTH;
}
int glass_gates() {
  return turns % 2 ? V_WIDTH : V_HEIGHT;
}

// ---- The bus
// -----------------------------------------------------------------------------------------

void controller_spi(bool data, const std::uint8_t *bytes, std::size_t n) {
  runtime_service();
  if (model && n > 0) {
    if (data && model->spi_data)
      model->spi_data(bytes, n);
    else if (model->spi_byte)
      for (std::size_t k = 0; k < n; ++k) model->spi_byte(data, bytes[k]);
  }
  owe(n);
}

void controller_reset_line(bool low) {
  runtime_service();
  if (model && model->reset_line) model->reset_line(low);
}

bool controller_busy() {
  runtime_service();
  owe(1);
  return model && model->busy_level && model->busy_level();
}

bool controller_i2c(std::uint8_t address, const std::uint8_t *bytes, std::size_t n) {
  runtime_service();
  const bool acknowledged = model && model->i2c_write && model->i2c_write(address, bytes, n);
  owe(n + 1); // the address byte too
  return acknowledged;
}

void bus_command(std::uint8_t code) {
  controller_spi(false, &code, 1);
}
void bus_data(const std::uint8_t *bytes, std::size_t n) {
  controller_spi(true, bytes, n);
}
void bus_reset() {
  controller_reset_line(true);
  runtime_pass_us(10000);
  controller_reset_line(false);
}
bool bus_busy() {
  return controller_busy();
}
bool bus_i2c_write(std::uint8_t address, const std::uint8_t *bytes, std::size_t n) {
  return controller_i2c(address, bytes, n);
}
