// The chips room: what every emulated controller is given and how it reports. A chip is a value
// (a plain struct and functions over it): it is told the time in each call, it drives the glass
// its parameters name, and its faults and trace lines go to the sink it is given, never to the
// run. Also the part the two e-paper families share: BUSY with its traced edges, and the gating
// of commands and data (in reset, asleep, busy, unknown). Includes only the toolkit and the
// glass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Where a chip's reports go. Each function may be nullptr (nothing is done); context is passed
// back to each. us is the time of the report, as the chip was told it.
struct chip_sink {
  void *context = nullptr;
  // A fault: "command 0x24 while busy".
  void (*fault)(void *context, std::uint64_t us, const std::string &text) = nullptr;
  // A line of the bus trace. nullptr: no trace is written, and the chip skips building its lines.
  void (*trace)(void *context, std::uint64_t us, const std::string &text) = nullptr;
  // The line of the command in progress, which its data may still change: begun at us, and its
  // text replaced. It is written before the next line of the trace or at the run's end, and before
  // a fault that comes while it is open (chip_trace_file below).
  void (*trace_open)(void *context, std::uint64_t us, const std::string &text) = nullptr;
  void (*trace_amend)(void *context, const std::string &text) = nullptr;
};

inline void chip_fault(const chip_sink &sink, std::uint64_t us, const std::string &text) {
  if (sink.fault) sink.fault(sink.context, us, text);
}
inline bool chip_tracing(const chip_sink &sink) {
  return sink.trace != nullptr;
}
inline void chip_trace(const chip_sink &sink, std::uint64_t us, const std::string &text) {
  if (sink.trace) sink.trace(sink.context, us, text);
}
inline void chip_trace_open(const chip_sink &sink, std::uint64_t us, const std::string &text) {
  if (sink.trace_open) sink.trace_open(sink.context, us, text);
}
inline void chip_trace_amend(const chip_sink &sink, const std::string &text) {
  if (sink.trace_amend) sink.trace_amend(sink.context, text);
}

// The bytes as the trace shows a command's parameters: "00 31", the first 16 of a longer run
// and its count ("… 153 bytes").
std::string chip_hex(const std::uint8_t *bytes, std::size_t n, std::uint64_t total);
// "0x24"
std::string chip_code(int code);
// A command's most parameters when it is a run of data for a RAM: any number of bytes.
constexpr int CHIP_DATA_RUN = -1;
// A chip's command table as data: each command's code, its name in the trace, and the number of
// parameter bytes it takes: fewest … most (equal for most commands; most CHIP_DATA_RUN for a RAM
// write).
struct chip_command {
  std::uint8_t code;
  const char *name;
  int fewest, most;
};
// The entry of code in a table of n commands; nullptr when the chip does not know it.
inline const chip_command *chip_command_of(const chip_command *table, std::size_t n, int code) {
  for (std::size_t k = 0; k < n; ++k)
    if (table[k].code == code) return &table[k];
  return nullptr;
}
inline const char *chip_command_name(const chip_command *table, std::size_t n, int code) {
  const chip_command *c = chip_command_of(table, n, code);
  return c ? c->name : nullptr;
}
// The fault of a command that took got parameter bytes where it takes fewest … most ("command
// 0x4F takes 2 bytes, got 1"); empty when got is right.
std::string chip_count_fault(const chip_command &command, std::uint64_t got);

// A trace written to a file, a line at a time: the line of the command in progress is held while
// its data may still change it, and written before the next line. A fault while it is open is
// written at once, after the open line as it stands (which is written again at its end if its
// data changed it since): nothing is held but that one line, and a run killed meanwhile keeps
// its faults (the file is line-buffered).
struct chip_trace_file {
  std::FILE *file = nullptr;
  bool open = false;    // a command's line is held
  bool written = false; // and was written (as written_text) when a fault came
  std::uint64_t open_us = 0;
  std::string text, written_text;
};
// "1234.567 ms: text" written now, the open line written first.
void chip_trace_file_line(chip_trace_file *t, std::uint64_t us, const std::string &text);
// The open line begun (the one before written), amended, and written (nothing when none is open).
void chip_trace_file_open(chip_trace_file *t, std::uint64_t us, const std::string &text);
void chip_trace_file_amend(chip_trace_file *t, const std::string &text);
void chip_trace_file_close_line(chip_trace_file *t);
// "fault: text", written at once, after the open line as it stands.
void chip_trace_file_fault(chip_trace_file *t, std::uint64_t us, const std::string &text);
// "1234.567 ms"
std::string chip_stamp(std::uint64_t us);
// A RAM's fixed pseudo-random power-up content, the same in every run for a seed.
void chip_pattern(std::uint8_t *ram, std::size_t n, std::uint32_t seed);

// ---- The e-paper chips' shared part
// -------------------------------------------------------------

// The command in progress: its code, or one of these.
constexpr int EPAPER_NO_COMMAND = -1; // none since the reset
constexpr int EPAPER_IGNORED = -2;    // a command ignored, with all the data that follows it

struct epaper_core {
  chip_sink sink;
  // The chip's command table: the names and the parameter counts.
  const chip_command *commands = nullptr;
  std::size_t command_count = 0;
  // The trace's words for BUSY's edges: the start of a busy time and its end ("BUSY high" and
  // "BUSY low" on the SSD16xx, "BUSY_N low" and "BUSY_N high" on the UC81xx).
  const char *busy_starts = "", *busy_ends = "";
  std::uint64_t now = 0; // the time as last told
  std::uint64_t busy_until = 0;
  bool busy_edge_due = false; // a busy start traced whose end is not yet
  bool reset_held = false, asleep = false;
  int command = EPAPER_NO_COMMAND;
  std::uint64_t taken = 0;  // the command's data bytes so far
  std::uint8_t params[16];  // its first ones
  bool run_faulted = false; // the data run after a command has had its fault
  // Powered up again after the module's supply was cut: the glass keeps a picture that the RAM
  // of the previous one no longer holds (a differential update's fault says so).
  bool power_was_cut = false;
};

// The core as at power-on, reporting to sink, with its chip's table of n commands.
void epaper_power_on(epaper_core *core, const chip_sink &sink, const chip_command *commands,
                     std::size_t n, const char *busy_starts, const char *busy_ends,
                     std::uint64_t now_us);
// The time is now_us, as the caller tells it: the end of a busy time, traced once it came.
void epaper_advance_to(epaper_core *core, std::uint64_t now_us);
// Whether the chip is busy now.
inline bool epaper_busy(const epaper_core &core) {
  return core.now < core.busy_until;
}
// Busy from now for us µs, its start traced.
void epaper_busy_for(epaper_core *core, std::uint64_t us);
// The reset line driven: false when it did not change. Its falling edge ends the command in
// progress (a fault if it had too few or too many bytes); on a rising edge the command in
// progress is dropped; the chip sets its defaults and its BUSY time after.
bool epaper_reset_line(epaper_core *core, bool low);
// A command byte: false when it is not to begin (a fault while the reset line is low, while
// asleep, while busy or when it is unknown, and the command ignored with its data). It ends the
// command before it: a fault when that took too few or too many bytes.
bool epaper_command_gate(epaper_core *core, std::uint8_t code);
// The name of the command in progress (core.command one of the table's).
const char *epaper_command_name(const epaper_core &core, int code);
// n data bytes: false when they go nowhere (a fault while the reset line is low; nothing after
// an ignored command; a fault, once for the run, while asleep, while busy, or with no command
// since the reset).
bool epaper_data_gate(epaper_core *core, std::size_t n);
// The command's data bytes as its trace line shows them: "cmd 0x22 display update control 2 F7".
void epaper_trace_parameters(const epaper_core &core, const char *name);
// A value set outside the RAM: clamped, and a fault.
int epaper_clamp(epaper_core *core, int value, int last, const char *what);
