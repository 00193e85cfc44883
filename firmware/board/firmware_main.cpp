// The tour on the board: each line over semihosting, then how much stack it took. The command
// line (QEMU's -append) can ask for a fault or a hang instead, to show that a test sees both,
// or for the instruction-count benchmark ("bench", under QEMU's -icount shift=0).
#include "icount_bench.h"
#include "semihosting.h"
#include "startup.h"
#include "systick.h"
#include "tour.h"

void tour_output(const char *line) {
  semihosting_write(line);
  semihosting_write("\n");
}

namespace {

void write_decimal(std::uint32_t value) {
  char digits[12];
  char *out = digits + sizeof digits;
  *--out = '\0';
  do *--out = char('0' + value % 10), value /= 10;
  while (value != 0);
  semihosting_write(out);
}

// QEMU's command line starts with the firmware's file name; the request is the last word.
const char *last_word(const char *text) {
  const char *word = text;
  for (const char *c = text; *c; ++c)
    if (*c == ' ') word = c + 1;
  return word;
}

// strcmp would bring 700 bytes of newlib's word-at-a-time version for two short words.
bool same_text(const char *a, const char *b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

} // namespace

int board_main() {
  char command_line[256];
  semihosting_command_line(command_line, sizeof command_line);
  const char *request = last_word(command_line);
  if (same_text(request, "fault")) __builtin_trap(); // an undefined instruction
  if (same_text(request, "hang"))
    for (volatile bool forever = true; forever;) {
    }
  if (same_text(request, "bench")) {
    systick_start();
    run_icount_bench(systick_now, CORE_CLOCK_HZ);
    return 0;
  }

  run_tour();
  // Lines starting with # are about the board, not the drawing: not compared with the host.
  semihosting_write("# stack used ");
  write_decimal(stack_bytes_used());
  semihosting_write(" of ");
  write_decimal(stack_bytes());
  semihosting_write(" bytes\n");
  return 0;
}
