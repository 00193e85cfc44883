// The chips' shared helpers, and the e-paper chips' BUSY and command gating, written once.
#include "emulator/chips/chip.h"

#include <algorithm>
#include <cstdio>

std::string chip_hex(const std::uint8_t *bytes, std::size_t n, std::size_t total) {
  std::string text;
  char hex[4];
  for (std::size_t k = 0; k < n && k < 16; ++k) {
    std::snprintf(hex, sizeof hex, k ? " %02X" : "%02X", bytes[k]);
    text += hex;
  }
  if (total > 16) text += " \xE2\x80\xA6 " + std::to_string(total) + " bytes";
  return text;
}

std::string chip_code(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

void chip_pattern(std::uint8_t *ram, std::size_t n, std::uint32_t seed) {
  std::uint32_t x = seed ? seed : 1; // xorshift32
  for (std::size_t k = 0; k < n; ++k) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    ram[k] = std::uint8_t(x >> 24);
  }
}

void epaper_power_on(epaper_core *core, const chip_sink &sink, const char *busy_starts,
                     const char *busy_ends, std::uint64_t now_us) {
  *core = epaper_core();
  core->sink = sink;
  core->busy_starts = busy_starts, core->busy_ends = busy_ends;
  core->now = now_us;
}

void epaper_advance_to(epaper_core *core, std::uint64_t now_us) {
  core->now = now_us;
  if (core->busy_edge_due && core->now >= core->busy_until) {
    core->busy_edge_due = false;
    chip_trace(core->sink, core->busy_until, core->busy_ends);
  }
}

void epaper_busy_for(epaper_core *core, std::uint64_t us) {
  core->busy_until = core->now + us;
  chip_trace(core->sink, core->now, core->busy_starts);
  core->busy_edge_due = true;
  epaper_advance_to(core, core->now);
}

bool epaper_reset_line(epaper_core *core, bool low) {
  if (low == core->reset_held) return false;
  core->reset_held = low;
  chip_trace(core->sink, core->now, low ? "reset low" : "reset high");
  if (!low) core->command = EPAPER_NO_COMMAND, core->run_faulted = false;
  return true;
}

bool epaper_command_gate(epaper_core *core, std::uint8_t code, const char *name) {
  if (core->reset_held) return false;
  core->run_faulted = false;
  std::string fault;
  if (core->asleep)
    fault = "command " + chip_code(code) + " while asleep";
  else if (epaper_busy(*core))
    fault = "command " + chip_code(code) + " while busy";
  else if (!name)
    fault = "unknown command " + chip_code(code);
  else
    return true;
  chip_fault(core->sink, core->now, fault);
  core->command = EPAPER_IGNORED;
  return false;
}

bool epaper_data_gate(epaper_core *core) {
  if (core->reset_held || core->command == EPAPER_IGNORED) return false;
  const char *why = core->asleep                         ? "while asleep"
                    : epaper_busy(*core)                 ? "while busy"
                    : core->command == EPAPER_NO_COMMAND ? "with no command since the reset"
                                                         : nullptr;
  if (!why) return true;
  if (!core->run_faulted) chip_fault(core->sink, core->now, "data " + std::string(why));
  core->run_faulted = true;
  return false;
}

void epaper_trace_parameters(const epaper_core &core, const char *name) {
  if (!chip_tracing(core.sink)) return;
  const int shown = std::min(core.taken, int(sizeof core.params));
  chip_trace_amend(core.sink,
                   "cmd " + chip_code(core.command) + " " + name + " " +
                       chip_hex(core.params, std::size_t(shown), std::size_t(core.taken)));
}

int epaper_clamp(epaper_core *core, int value, int last, const char *what) {
  if (value <= last) return value;
  chip_fault(core->sink, core->now,
             std::string(what) + " " + std::to_string(value) + " outside the RAM (0.." +
                 std::to_string(last) + "): clamped");
  return last;
}
