// The chips' shared helpers, and the e-paper chips' BUSY and command gating, written once.
#include "emulator/chips/chip.h"

#include <algorithm>
#include <cstdio>

// Prints at most 16 of the n bytes at hand, while total is the true length of the run: with 16
// bytes kept out of 153, the text ends in "153 bytes".
std::string chip_hex(const std::uint8_t *bytes, std::size_t n, std::uint64_t total) {
  std::string text;
  char hex[4];
  for (std::size_t k = 0; k < n && k < 16; ++k) {
    // The separator belongs to every byte but the first, and " FF" with its terminator exactly
    // fills the four characters of hex.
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

std::string chip_count_fault(const chip_command &command, std::uint64_t got) {
  // A data run leaves before the range test, so its fewest is not checked either.
  if (command.most == CHIP_DATA_RUN) return std::string();
  if (got >= std::uint64_t(command.fewest) && got <= std::uint64_t(command.most))
    return std::string();
  const auto bytes = [](int n) { return n == 1 ? std::string(" byte") : std::string(" bytes"); };
  std::string takes;
  // Fewest and most of 1 and 1 read "1 byte", 1 and 2 "1 or 2 bytes", 1 and 4 "1 to 4 bytes".
  if (command.most == 0)
    takes = "no bytes";
  else if (command.fewest == command.most)
    takes = std::to_string(command.most) + bytes(command.most);
  else
    takes = std::to_string(command.fewest) +
            (command.most == command.fewest + 1 ? " or " : " to ") + std::to_string(command.most) +
            " bytes";
  return "command " + chip_code(command.code) + " takes " + takes + ", got " + std::to_string(got);
}

std::string chip_stamp(std::uint64_t us) {
  char text[40];
  // The remainder is padded to three digits, so 5 µs reads "0.005 ms" and not "0.5 ms".
  std::snprintf(text, sizeof text, "%llu.%03llu ms", (unsigned long long)(us / 1000),
                (unsigned long long)(us % 1000));
  return text;
}

namespace {
void write_trace_line(chip_trace_file *t, std::uint64_t us, const std::string &text) {
  std::fprintf(t->file, "%s: %s\n", chip_stamp(us).c_str(), text.c_str());
}
// The open line written as it stands, unless it was so already.
void write_open_line(chip_trace_file *t) {
  // A fault may already have written this line; without the test, closing it unamended would print
  // it twice.
  if (t->written && t->text == t->written_text) return;
  // Stamped with the command's start, so a line repeated after a fault can show an earlier time
  // than the fault above it.
  write_trace_line(t, t->open_us, t->text);
  t->written = true;
  t->written_text = t->text;
}
} // namespace

void chip_trace_file_close_line(chip_trace_file *t) {
  if (!t->open) return;
  if (t->file) write_open_line(t);
  t->open = t->written = false;
  t->text.clear(), t->written_text.clear();
}

void chip_trace_file_line(chip_trace_file *t, std::uint64_t us, const std::string &text) {
  chip_trace_file_close_line(t);
  if (t->file) write_trace_line(t, us, text);
}

void chip_trace_file_open(chip_trace_file *t, std::uint64_t us, const std::string &text) {
  chip_trace_file_close_line(t);
  t->open = true, t->written = false;
  t->open_us = us, t->text = text;
}

void chip_trace_file_amend(chip_trace_file *t, const std::string &text) {
  if (t->open) t->text = text;
}

void chip_trace_file_fault(chip_trace_file *t, std::uint64_t us, const std::string &text) {
  if (!t->file) return;
  // The line stays open afterwards, so later data can still amend it and closing it then writes
  // the fuller text.
  if (t->open) write_open_line(t);
  write_trace_line(t, us, "fault: " + text);
}

void chip_pattern(std::uint8_t *ram, std::size_t n, std::uint32_t seed) {
  // Xorshift never leaves zero, which would fill the RAM with zeros; seed 0 therefore gives the
  // same pattern as seed 1.
  std::uint32_t x = seed ? seed : 1; // xorshift32
  for (std::size_t k = 0; k < n; ++k) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    ram[k] = std::uint8_t(x >> 24);
  }
}

// Everything from a previous life is wiped, power_was_cut included, so a caller that wants that
// flag sets it after this call. The table and the two BUSY texts are kept as pointers and must
// outlive the core.
void epaper_power_on(epaper_core *core, const chip_sink &sink, const chip_command *commands,
                     std::size_t n, const char *busy_starts, const char *busy_ends,
                     std::uint64_t now_us) {
  *core = epaper_core();
  core->sink = sink;
  core->commands = commands, core->command_count = n;
  core->busy_starts = busy_starts, core->busy_ends = busy_ends;
  core->now = now_us;
}

void epaper_advance_to(epaper_core *core, std::uint64_t now_us) {
  core->now = now_us;
  if (core->busy_edge_due && core->now >= core->busy_until) {
    core->busy_edge_due = false;
    // The edge carries the time BUSY really ended, not the time of the call: told 5000 with
    // busy_until at 3000, it is stamped 3000.
    chip_trace(core->sink, core->busy_until, core->busy_ends);
  }
}

// A call during a busy time replaces the end rather than adding to it.
void epaper_busy_for(epaper_core *core, std::uint64_t us) {
  core->busy_until = core->now + us;
  chip_trace(core->sink, core->now, core->busy_starts);
  core->busy_edge_due = true;
  // For a wait of 0 µs the end is due at once, and this traces it at the same instant as the
  // start.
  epaper_advance_to(core, core->now);
}

namespace {
// The command in progress ends: a fault when it took too few or too many bytes.
void end_command(epaper_core *core) {
  // Both special values of command are negative: there is no count to judge.
  if (core->command < 0) return;
  const chip_command *c = chip_command_of(core->commands, core->command_count, core->command);
  if (!c) return;
  const std::string fault = chip_count_fault(*c, core->taken);
  if (!fault.empty()) chip_fault(core->sink, core->now, fault);
}
std::string bytes_in_reset(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " byte" : " bytes") + " while the reset line is low";
}
} // namespace

const char *epaper_command_name(const epaper_core &core, int code) {
  return chip_command_name(core.commands, core.command_count, code);
}

bool epaper_reset_line(epaper_core *core, bool low) {
  if (low == core->reset_held) return false;
  // The count is judged on the falling edge, while command still names the interrupted one; the
  // rising edge then forgets it.
  if (low) end_command(core);
  core->reset_held = low;
  chip_trace(core->sink, core->now, low ? "reset low" : "reset high");
  if (!low) core->command = EPAPER_NO_COMMAND, core->run_faulted = false;
  return true;
}

bool epaper_command_gate(epaper_core *core, std::uint8_t code) {
  // Tested before end_command, because the falling edge already judged the interrupted command and
  // a second call would repeat its fault.
  if (core->reset_held) {
    chip_fault(core->sink, core->now, bytes_in_reset(1));
    return false;
  }
  end_command(core);
  core->run_faulted = false;
  const char *name = epaper_command_name(*core, code);
  std::string fault;
  // One fault at most comes from here: sleep hides busy, and busy hides an unknown code.
  if (core->asleep)
    fault = "command " + chip_code(code) + " while asleep";
  else if (epaper_busy(*core))
    fault = "command " + chip_code(code) + " while busy";
  else if (!name)
    fault = "unknown command " + chip_code(code);
  else
    return true;
  chip_fault(core->sink, core->now, fault);
  // Marks the data that follows to be dropped silently, since the command has had its fault.
  core->command = EPAPER_IGNORED;
  return false;
}

bool epaper_data_gate(epaper_core *core, std::size_t n) {
  if (core->reset_held) {
    // Unlike the faults below, this one is reported on each call, not once a run.
    chip_fault(core->sink, core->now, bytes_in_reset(n));
    return false;
  }
  if (core->command == EPAPER_IGNORED) return false;
  const char *why = core->asleep                         ? "while asleep"
                    : epaper_busy(*core)                 ? "while busy"
                    : core->command == EPAPER_NO_COMMAND ? "with no command since the reset"
                                                         : nullptr;
  if (!why) return true;
  // The flag is cleared by the next command byte outside reset or by the reset's rising edge,
  // which starts a new run.
  if (!core->run_faulted) chip_fault(core->sink, core->now, "data " + std::string(why));
  core->run_faulted = true;
  return false;
}

void epaper_trace_parameters(const epaper_core &core, const char *name) {
  if (!chip_tracing(core.sink)) return;
  // Taken counts past the 16 bytes params can hold, so the length read from it is capped.
  const std::uint64_t shown = std::min<std::uint64_t>(core.taken, sizeof core.params);
  chip_trace_amend(core.sink, "cmd " + chip_code(core.command) + " " + name + " " +
                                  chip_hex(core.params, std::size_t(shown), core.taken));
}

// Only the upper end is tested, so value must not be negative. With last 49, a value of 50 faults
// and becomes 49.
int epaper_clamp(epaper_core *core, int value, int last, const char *what) {
  if (value <= last) return value;
  chip_fault(core->sink, core->now,
             std::string(what) + " " + std::to_string(value) + " outside the RAM (0.." +
                 std::to_string(last) + "): clamped");
  return last;
}
