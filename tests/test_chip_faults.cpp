// The chips' faults for bad bytes, each chip a value fed bytes: a command with too few or too many
// parameters, bytes while the reset line is low, a UC8176 waveform table longer than the chip's,
// data counts past 2^31, an OLED's data while a parameter is awaited, the SSD1306's pointers
// outside their ranges, the SH1106's own command table; the faults of the device's life (a
// differential update after a power cut, a deep sleep left without its byte, a refresh with the
// booster never on); and the trace file's faults, written as they come.
#include "chip_reports.h"
#include "emulator/chips/ssd1306.h"
#include "emulator/chips/ssd16xx.h"
#include "emulator/chips/uc81xx.h"
#include "emulator/glass/glass.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each glass_reset in these tests is given these three times. The chips' clock runs in
// microseconds (1000 prints as 1.000 ms in the trace test), so even the 40 is short against the
// 1000000 that the life cases put between events.
const std::uint32_t TIMES_MS[3] = {40, 20, 5};
// The display's size is fixed when the tests are built. One of 296 by 128 runs the e-paper tests;
// one of 480 by 320 makes each of them skip, since neither its width nor its height may pass the
// bound.
constexpr bool EPAPER_FITS = V_WIDTH <= 400 && V_HEIGHT <= 300;

// ---- The e-paper chips: a bus event each ------------------------------------------------------

struct bus_event {
  // The runners test the kind with separate ifs and no else, so a kind they don't know is passed
  // over silently and only moves the clock on. The count tests know just these four letters; a
  // life's extra kinds belong in the life tests, whose loops handle them.
  char kind; // 'c' a command (bytes[0]), 'd' data, 'L' the reset line low, 'H' high
  std::vector<std::uint8_t> bytes;
};
// The runners read bytes[0] of a command without looking at the size, so a command event must hold
// exactly one byte, as this builds it. Its parameters follow in a D event.
bus_event C(std::uint8_t code) {
  return {'c', {code}};
}
// One D event becomes one data call, whatever its length, so the bytes listed here reach the chip
// together.
bus_event D(std::vector<std::uint8_t> bytes) {
  return {'d', std::move(bytes)};
}
// The parentheses matter: they ask for n copies of value, so D(228, 0x00) is 228 zero bytes.
// Braces would list n and value as two elements.
bus_event D(std::size_t n, std::uint8_t value) {
  return {'d', std::vector<std::uint8_t>(n, value)};
}
// A reset pulse is LOW then HIGH. The runners hand the reset line a true for 'L' and a false for
// 'H', so the flag means held low.
const bus_event LOW = {'L', {}}, HIGH = {'H', {}};

// A command's count is judged when something ends the command, so a case about a count must go on
// with another command or the reset line. Without that the fault would not have come when the
// lists are compared.
struct epaper_case {
  const char *what;
  std::vector<bus_event> events;
  std::vector<std::string> faults; // all of them, in order
  bool ignored;                    // the chip ignored the bytes: its RAMs and glass unchanged
};

// The chips and their glass: large, so on the heap.
struct epaper_bench {
  // The chips are given a pointer to this glass and a sink made from the address of the reports,
  // so the bench has to stay where it is while a chip is in use.
  glass screen;
  ssd16xx_chip ssd;
  uc81xx_chip uc;
  // The sink writes here. Emptying the reports or assigning fresh ones to them keeps the address,
  // so a chip already powered on goes on reporting to the same place.
  reports r;
};

// Copies the bits out, so that a picture taken before a case can be held against one taken after
// it, whatever glass_bits' own buffer shows by then.
std::vector<std::uint8_t> glass_now(glass *g, std::uint64_t now) {
  const std::uint8_t *bits = glass_bits(g, now);
  return std::vector<std::uint8_t>(bits, bits + BIT_BUFFER_SIZE);
}

// Runs each case on each preset that fits and compares the whole fault list, so a fault too many
// fails as surely as one missing. Cases marked ignored must also leave both RAMs, the entry mode
// and the glass as they were.
TEST(ChipFaults, Ssd16xxCountsResetAndRam) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  // Most cases end with 0x11 and its one byte 0x03, a well-formed command there to end the one
  // under test: with 0x4E and three bytes, "got 3" can be known only once 0x11 arrives. While the
  // reset line is low each call makes its own fault, whatever the bytes mean: 0x11, its byte,
  // 0x24, three data bytes and 0x20 give five faults, the fourth counting 3 bytes.
  const epaper_case cases[] = {
      {"4F with 1 of its 2 bytes",
       {C(0x4F), D({0x05}), C(0x11), D({0x03})},
       {"command 0x4F takes 2 bytes, got 1"},
       false},
      {"45 with 1 of its 4",
       {C(0x45), D({0x2C}), C(0x11), D({0x03})},
       {"command 0x45 takes 4 bytes, got 1"},
       false},
      {"4E with 3 bytes",
       {C(0x4E), D({0x01, 0x02, 0x03}), C(0x11), D({0x03})},
       {"command 0x4E takes 1 byte, got 3"},
       false},
      {"3C with none", {C(0x3C), C(0x11), D({0x03})}, {"command 0x3C takes 1 byte, got 0"}, false},
      {"1A with its high byte only, then both: no fault",
       {C(0x1A), D({0x6E}), C(0x1A), D({0x06, 0x40}), C(0x11), D({0x03})},
       {},
       false},
      {"1A with 3",
       {C(0x1A), D({0x06, 0x40, 0x00}), C(0x11), D({0x03})},
       {"command 0x1A takes 1 or 2 bytes, got 3"},
       false},
      {"21 with one byte or two: no fault",
       {C(0x21), D({0x40}), C(0x21), D({0x40, 0x00}), C(0x11), D({0x03})},
       {},
       false},
      {"32 past the family's largest waveform",
       {C(0x32), D(228, 0x00), C(0x11), D({0x03})},
       {"command 0x32 takes 1 to 227 bytes, got 228"},
       false},
      {"37 with 9 of its 10",
       {C(0x37), D(9, 0x00), C(0x11), D({0x03})},
       {"command 0x37 takes 10 bytes, got 9"},
       false},
      {"a RAM write takes any count",
       {C(0x24), D(1000, 0xAA), C(0x26), C(0x11), D({0x03})},
       {},
       false},
      {"the count shown wrong by the reset line",
       {C(0x4F), D({0x05}), LOW, HIGH},
       {"command 0x4F takes 2 bytes, got 1"},
       false},
      {"the count shown wrong by a command refused",
       {C(0x4F), D({0x05}), C(0x99)},
       {"command 0x4F takes 2 bytes, got 1", "unknown command 0x99"},
       false},
      {"bytes while the reset line is low",
       {LOW, C(0x11), D({0x07}), C(0x24), D({1, 2, 3}), C(0x20), HIGH},
       {"1 byte while the reset line is low", "1 byte while the reset line is low",
        "1 byte while the reset line is low", "3 bytes while the reset line is low",
        "1 byte while the reset line is low"},
       true},
  };
  for (const char *name : {"ssd1680", "ssd1681", "ssd1683"}) {
    auto b = std::make_unique<epaper_bench>();
    glass_reset(&b->screen, TIMES_MS);
    ssd16xx_params p = ssd16xx_preset(name);
    p.screen = &b->screen, p.sink = sink_for(&b->r);
    std::string error;
    // A preset whose chip can't drive this display is passed over, not failed; the reason put in
    // error isn't used.
    if (!ssd16xx_fits(p, &error)) continue;
    for (const epaper_case &c : cases) {
      // Each case starts from a fresh power-on, but the glass is reset once per preset. The faults
      // are cleared after the power-on, so that the list holds only what the case's own events
      // raised.
      ssd16xx_power_on(&b->ssd, p, 0);
      b->r.faults.clear();
      // Taken after the power-on and before the first event, so the comparison needs no knowledge
      // of what the RAMs hold at the start.
      const std::vector<std::uint8_t> bw(b->ssd.bw, b->ssd.bw + sizeof b->ssd.bw),
          red(b->ssd.red, b->ssd.red + sizeof b->ssd.red), shown = glass_now(&b->screen, 0);
      std::uint64_t now = 0;
      for (const bus_event &e : c.events) {
        now += 100;
        if (e.kind == 'c') ssd16xx_command(&b->ssd, e.bytes[0], now);
        if (e.kind == 'd') ssd16xx_data(&b->ssd, e.bytes.data(), e.bytes.size(), now);
        if (e.kind == 'L' || e.kind == 'H') ssd16xx_reset_line(&b->ssd, e.kind == 'L', now);
      }
      // An EXPECT, not an ASSERT, so one wrong case doesn't hide the ones after it; the preset and
      // the case are named in the message.
      EXPECT_EQ(b->r.faults, c.faults) << name << ": " << c.what;
      if (!c.ignored) continue;
      EXPECT_TRUE(std::memcmp(b->ssd.bw, bw.data(), bw.size()) == 0) << name << ": " << c.what;
      EXPECT_TRUE(std::memcmp(b->ssd.red, red.data(), red.size()) == 0) << name << ": " << c.what;
      // The low-reset case sends 0x11 with 0x07, so an entry mode still at 3 shows that the
      // parameter was not taken.
      EXPECT_EQ(b->ssd.entry, 3) << name << ": " << c.what;
      // Looked at a second after the last event, so that a refresh wrongly started by the 0x20
      // would have had time to show.
      EXPECT_EQ(glass_now(&b->screen, now + 1000000), shown) << name << ": " << c.what;
    }
  }
}

// A short command's bytes are taken as they came, as the chip latches them: the fault says so.
TEST(ChipFaults, Ssd16xxShortCommandsKeepWhatCame) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  auto b = std::make_unique<epaper_bench>();
  glass_reset(&b->screen, TIMES_MS);
  ssd16xx_params p = ssd16xx_preset("ssd1683");
  p.screen = &b->screen, p.sink = sink_for(&b->r);
  ssd16xx_power_on(&b->ssd, p, 0);
  // One byte where 0x4F takes two, and three where 0x4E takes one: too few and too many in one
  // run.
  const std::uint8_t y[] = {0x05}, x[] = {0x01, 0x02, 0x03};
  ssd16xx_command(&b->ssd, 0x4F, 10);
  ssd16xx_data(&b->ssd, y, sizeof y, 10);
  ssd16xx_command(&b->ssd, 0x4E, 20);
  ssd16xx_data(&b->ssd, x, sizeof x, 20);
  // Sent without its own parameter, only to end 0x4E and have its count judged. Nothing ends this
  // 0x11 in turn, so its missing byte adds no third fault.
  ssd16xx_command(&b->ssd, 0x11, 30);
  // The one byte that came is the counter's low byte; the high one is still 0, so the counter
  // reads 0x0005.
  EXPECT_EQ(b->ssd.y_count, 5);
  // The first byte counts and the surplus is dropped: 0x01 stays, where taking the last one would
  // give 3.
  EXPECT_EQ(b->ssd.x_count, 1);
  EXPECT_EQ(b->r.faults, (std::vector<std::string>{"command 0x4F takes 2 bytes, got 1",
                                                   "command 0x4E takes 1 byte, got 3"}));
}

TEST(ChipFaults, Uc8176CountsTablesAndReset) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  // The display's size split into high and low bytes, as command 0x61 takes it: a width of 400 is
  // 0x0190, sent as 0x01 and 0x90. Sending the real size keeps the set-up case from raising a
  // fault about the resolution.
  const std::uint8_t w_hi = std::uint8_t(V_WIDTH >> 8), w_lo = std::uint8_t(V_WIDTH),
                     h_hi = std::uint8_t(V_HEIGHT >> 8), h_lo = std::uint8_t(V_HEIGHT);
  // As with the SSD16xx, a further command ends the one under test. The set-up case holds the
  // counts that must pass: 0x00 with one byte and with two, 0x01 with four and with five, the
  // tables 0x20 and 0x21 filled exactly to 44 and 42, and a RAM write of 5000 bytes.
  const epaper_case cases[] = {
      {"90 with 8 of its 9 bytes",
       {C(0x90), D({0, 0, 0, 0x0F, 0, 0, 0, 0x0F}), C(0x91)},
       {"command 0x90 takes 9 bytes, got 8"},
       false},
      {"the VCOM table one byte past its 44",
       {C(0x20), D(45, 0x01), C(0x21), D(42, 0x02)},
       {"command 0x20 takes 1 to 44 bytes, got 45"},
       false},
      {"the BB table past its 42",
       {C(0x24), D(100, 0x01), C(0x50), D({0x97})},
       {"command 0x24 takes 1 to 42 bytes, got 100"},
       false},
      {"00 with 3",
       {C(0x00), D({0x1F, 0x0D, 0x00}), C(0x50), D({0x97})},
       {"command 0x00 takes 1 or 2 bytes, got 3"},
       false},
      {"61 with 3 of its 4",
       {C(0x61), D({w_hi, w_lo, h_hi}), C(0x50), D({0x97})},
       {"command 0x61 takes 4 bytes, got 3"},
       false},
      {"91 with a byte",
       {C(0x91), D({0x00}), C(0x92)},
       {"command 0x91 takes no bytes, got 1"},
       false},
      {"a driver's set-up: no fault",
       {C(0x00), D({0x1F}),
        C(0x00), D({0x1F, 0x0D}),
        C(0x01), D({0x03, 0x00, 0x2B, 0x2B}),
        C(0x01), D({0x03, 0x00, 0x2B, 0x2B, 0xFF}),
        C(0x06), D({0x17, 0x17, 0x17}),
        C(0x20), D(44, 0x00),
        C(0x21), D(42, 0x00),
        C(0x22), D(36, 0x00),
        C(0x61), D({w_hi, w_lo, h_hi, h_lo}),
        C(0x50), D({0x97}),
        C(0x13), D(5000, 0xFF),
        C(0x11)},
       {},
       false},
      {"bytes while the reset line is low",
       {LOW, C(0x13), D({1, 2, 3}), C(0x12), HIGH},
       {"1 byte while the reset line is low", "3 bytes while the reset line is low",
        "1 byte while the reset line is low"},
       true},
  };
  auto b = std::make_unique<epaper_bench>();
  glass_reset(&b->screen, TIMES_MS);
  // No preset here: the defaults stand, and only the glass and the sink are filled in.
  uc81xx_params p;
  p.screen = &b->screen, p.sink = sink_for(&b->r);
  for (const epaper_case &c : cases) {
    uc81xx_power_on(&b->uc, p, 0);
    b->r.faults.clear();
    // Both RAMs and the picture as the power-on left them, for the cases the chip must ignore.
    const std::vector<std::uint8_t> old_ram(b->uc.old_ram, b->uc.old_ram + sizeof b->uc.old_ram),
        new_ram(b->uc.new_ram, b->uc.new_ram + sizeof b->uc.new_ram),
        shown = glass_now(&b->screen, 0);
    std::uint64_t now = 0;
    for (const bus_event &e : c.events) {
      now += 100;
      if (e.kind == 'c') uc81xx_command(&b->uc, e.bytes[0], now);
      if (e.kind == 'd') uc81xx_data(&b->uc, e.bytes.data(), e.bytes.size(), now);
      if (e.kind == 'L' || e.kind == 'H') uc81xx_reset_line(&b->uc, e.kind == 'L', now);
    }
    EXPECT_EQ(b->r.faults, c.faults) << c.what;
    // Checked after each case, not just the overlong ones: the fault reports the full count, but
    // the table must not grow past its room. Table 0, written by 0x20, holds 44 bytes and the
    // other four 42, so the 100 bytes sent to 0x24 leave at most 42.
    for (int k = 0; k < 5; ++k)
      EXPECT_LE(b->uc.tables[k].size(), std::size_t(k ? 42 : 44)) << c.what;
    if (!c.ignored) continue;
    EXPECT_TRUE(std::memcmp(b->uc.old_ram, old_ram.data(), old_ram.size()) == 0) << c.what;
    EXPECT_TRUE(std::memcmp(b->uc.new_ram, new_ram.data(), new_ram.size()) == 0) << c.what;
    // The 0x12 sent while the line was low would have shown by now, a second after the last event.
    EXPECT_EQ(glass_now(&b->screen, now + 1000000), shown) << c.what;
  }
}

// A table of a MiB: its first 44 bytes kept, the rest counted (the fault says how many), the
// memory the table's.
TEST(ChipFaults, Uc8176TableOfAMebibyteIsCountedNotStored) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  auto b = std::make_unique<epaper_bench>();
  glass_reset(&b->screen, TIMES_MS);
  uc81xx_params p;
  p.screen = &b->screen, p.sink = sink_for(&b->r);
  uc81xx_power_on(&b->uc, p, 0);
  std::vector<std::uint8_t> bytes(4096);
  // The value runs from 0 to 255 over and over, so the place a byte came from can be told: the
  // first 44 are 0 to 43, while the last 44 of a chunk are 212 to 255.
  for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = std::uint8_t(k);
  uc81xx_command(&b->uc, 0x20, 0);
  // 256 calls of 4096 bytes make 1048576 in one command, so the count has to carry over from call
  // to call.
  for (int k = 0; k < 256; ++k) uc81xx_data(&b->uc, bytes.data(), bytes.size(), 0);
  // Ends the table, which brings the fault, and opens a trace line of its own; the table's line is
  // then the last but one.
  uc81xx_command(&b->uc, 0x21, 0);
  EXPECT_EQ(b->r.faults, std::vector<std::string>{"command 0x20 takes 1 to 44 bytes, got 1048576"});
  EXPECT_EQ(b->uc.tables[0], std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 44));
  // The capacity, since a vector cut back to 44 bytes would still hold the memory it had grown to.
  // The bound of 64 leaves room for growth by doubling, which reaches 64 on the way to 44
  // elements.
  EXPECT_LE(b->uc.tables[0].capacity(), 64u);
  EXPECT_EQ(b->r.trace.back(), "cmd 0x21 WW table");
  // The escaped bytes are an ellipsis in UTF-8: the line shows only part of the data and then
  // gives the count.
  EXPECT_NE(b->r.trace[b->r.trace.size() - 2].find("\xE2\x80\xA6 1048576 bytes"), std::string::npos)
      << b->r.trace[b->r.trace.size() - 2];
}

// Past 2^31 bytes of one RAM write the count goes on.
TEST(ChipFaults, DataCountsPastTwoGibibytes) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  auto b = std::make_unique<epaper_bench>();
  glass_reset(&b->screen, TIMES_MS);
  // One chunk of a MiB is sent again and again, so the test needs no 2 GiB of memory.
  const std::vector<std::uint8_t> chunk(std::size_t(1) << 20, 0xFF);
  // 2147483748, which is 100 more than 2^31 and so past the largest signed 32-bit number; a count
  // kept in one could not reach it.
  const std::uint64_t total = (std::uint64_t(1) << 31) + 100;
  const std::string count = std::to_string(total) + " bytes";

  ssd16xx_params sp = ssd16xx_preset("ssd1683");
  sp.screen = &b->screen, sp.sink = sink_for(&b->r);
  ssd16xx_power_on(&b->ssd, sp, 0);
  ssd16xx_command(&b->ssd, 0x24, 0);
  // 2048 chunks of 2^20 bytes make exactly 2^31; the 100 bytes sent next take the count over the
  // edge.
  for (int k = 0; k < 2048; ++k) ssd16xx_data(&b->ssd, chunk.data(), chunk.size(), 0);
  ssd16xx_data(&b->ssd, chunk.data(), 100, 0);
  // The line is read while the write is still open, so the count in it is kept up as data comes.
  // Found at position 0, the text must begin the line; more may follow it.
  EXPECT_EQ(b->r.trace.back().find("cmd 0x24 write BW RAM: " + count), 0u) << b->r.trace.back();
  ssd16xx_command(&b->ssd, 0x11, 0);
  // The streamed part is evaluated only when the check fails, so faults[0] is not read from an
  // empty list.
  EXPECT_TRUE(b->r.faults.empty()) << b->r.faults[0];

  // The UC8176's NEW RAM through a resolution of no area (its bytes go nowhere: only counted).
  b->r = reports();
  uc81xx_params up;
  up.screen = &b->screen, up.sink = sink_for(&b->r);
  uc81xx_power_on(&b->uc, up, 0);
  // Width and height both 0, two bytes each.
  const std::uint8_t none[] = {0, 0, 0, 0};
  uc81xx_command(&b->uc, 0x61, 0);
  uc81xx_data(&b->uc, none, sizeof none, 0);
  uc81xx_command(&b->uc, 0x13, 0);
  for (int k = 0; k < 2048; ++k) uc81xx_data(&b->uc, chunk.data(), chunk.size(), 0);
  uc81xx_data(&b->uc, chunk.data(), 100, 0);
  // The same count as for the SSD1683, though here the bytes have no RAM to land in.
  EXPECT_EQ(b->r.trace.back().find("cmd 0x13 write NEW RAM: " + count), 0u) << b->r.trace.back();
  uc81xx_command(&b->uc, 0x11, 0);
  // An ASSERT, as the next line reads faults[0]. The size of 1 also says that ending the long
  // write with 0x11 raised nothing. The escaped bytes below are the multiplication sign.
  ASSERT_EQ(b->r.faults.size(), 1u); // the resolution's, not the glass's
  EXPECT_EQ(b->r.faults[0].find("resolution 0 \xC3\x97 0"), 0u) << b->r.faults[0];
}

// ---- The device's life: power cuts, deep sleep, the booster ------------------------------------

// A life's bus event: one of bus_event's, or 'X' the module's supply cut and back (the chip in its
// power-on state, told it came back from a cut), or 'R' the bus at rest (the board goes to sleep
// with the module powered, or the run ends).
const bus_event CUT = {'X', {}}, REST = {'R', {}};

// Unlike an epaper_case this also gives the end state, since a fault's text alone doesn't tell
// whether the refresh took place. A differential update on a lost picture is faulted and still
// counts as a refresh; one without the analog supply is faulted and does not.
struct life_case {
  const char *what;
  std::vector<bus_event> events;
  std::vector<std::string> faults; // all of them, in order
  int refreshes;                   // the glass's refreshes in the end
  bool asleep;                     // the chip asleep in the end
};

// Compared whole, so a change of wording in the chip must be made here too. FIRST_DIFFERENTIAL
// serves both chips' life tests; the others are for the SSD16xx, and the UC8176 test spells out
// its own.
const std::string SSD_LOST = "differential update after a power cut with no full one since: the "
                             "panel lost its old picture",
                  SSD_UNBOOSTED = "display update with the analog supply off: the booster never "
                                  "turned on (no 0x22 with its enable bit 0x40 since the reset)",
                  SSD_TURNED_OFF = "display update with the analog supply off: turned off (0x22 "
                                   "bit 0x02) since it was last on",
                  SSD_AWAKE = "deep sleep (0x10) without its data byte: the controller stays "
                              "awake, drawing its idle current",
                  FIRST_DIFFERENTIAL = "differential update before any full one since power-up";

// Each event a second after the one before, so that every BUSY time has passed. The chip is
// powered on at 0; a cut powers it on again, as the board does at the wake.
TEST(ChipFaults, Ssd16xxLifeFaults) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  // The activations our driver sends: full (clock, analog on, temperature, waveform, display,
  // analog and clock off), partial (the same without the offs, mode 2), and their parts.
  const std::vector<bus_event> full = {C(0x22), D({0xF7}), C(0x20)},
                               partial = {C(0x22), D({0xFF}), C(0x20)};
  // One activation with any option byte. By the fault texts 0x40 turns the analog supply on and
  // 0x02 turns it off: 0x94 and 0x04 lack 0x40 and rely on what came before, while 0xC0 has it and
  // lacks 0x02, so the supply stays on for the 0x14 after it.
  auto seq = [](std::uint8_t q) { return std::vector<bus_event>{C(0x22), D({q}), C(0x20)}; };
  // Joins the parts in order. A part may be a bare list, so {CUT} or {LOW, HIGH} stands among the
  // named sequences.
  auto cat = [](std::initializer_list<std::vector<bus_event>> parts) {
    std::vector<bus_event> all;
    for (const std::vector<bus_event> &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // The refreshes run over the whole case, cuts included: full, cut, full, partial makes 3. A cut
  // or a reset forgets that the booster was on, so a display step after either is told it never
  // turned on, not that it was turned off. A lone 0x10 is faulted by whichever comes first, a
  // command, the reset line or the bus at rest, and not again after that; with mode 0 it stays
  // awake without a fault, having been asked to.
  const life_case cases[] = {
      {"partial after a cut", cat({full, {CUT}, partial}), {SSD_LOST}, 2, false},
      {"partial after a cut, a full one first", cat({full, {CUT}, full, partial}), {}, 3, false},
      {"partial at power-up", partial, {FIRST_DIFFERENTIAL}, 1, false},
      {"partial after a full one, no cut", cat({full, partial}), {}, 2, false},
      {"10 alone, then a command", {C(0x10), C(0x11), D({0x03})}, {SSD_AWAKE}, 0, false},
      {"10 alone, the bus at rest", {C(0x10), REST}, {SSD_AWAKE}, 0, false},
      {"10 alone, then the reset line", {C(0x10), LOW, HIGH}, {SSD_AWAKE}, 0, false},
      {"10 alone faulted once", {C(0x10), REST, REST, C(0x11), D({0x03})}, {SSD_AWAKE}, 0, false},
      {"10 with mode 1, the bus at rest", {C(0x10), D({0x01}), REST}, {}, 0, true},
      {"10 with mode 0 (awake, asked so)", {C(0x10), D({0x00}), REST}, {}, 0, false},
      {"a display step, the booster never on", seq(0x94), {SSD_UNBOOSTED}, 0, false},
      {"a display step after a full one turned it off",
       cat({full, seq(0x04)}),
       {SSD_TURNED_OFF},
       1,
       false},
      {"the booster on alone, then a display step", cat({seq(0xC0), seq(0x14)}), {}, 1, false},
      {"the booster on, then a reset",
       cat({seq(0xC0), {LOW, HIGH}, seq(0x94)}),
       {SSD_UNBOOSTED},
       0,
       false},
      {"the booster on before a cut",
       cat({seq(0xC0), {CUT}, seq(0x94)}),
       {SSD_UNBOOSTED},
       0,
       false},
  };
  auto b = std::make_unique<epaper_bench>();
  ssd16xx_params p = ssd16xx_preset("ssd1683");
  p.screen = &b->screen, p.sink = sink_for(&b->r);
  for (const life_case &c : cases) {
    // Reset for each case, unlike in the count tests, because the refresh counts are read at the
    // end and must start from nothing.
    glass_reset(&b->screen, TIMES_MS);
    ssd16xx_power_on(&b->ssd, p, 0);
    b->r.faults.clear();
    std::uint64_t now = 0;
    for (const bus_event &e : c.events) {
      now += 1000000;
      if (e.kind == 'c') ssd16xx_command(&b->ssd, e.bytes[0], now);
      if (e.kind == 'd') ssd16xx_data(&b->ssd, e.bytes.data(), e.bytes.size(), now);
      if (e.kind == 'L' || e.kind == 'H') ssd16xx_reset_line(&b->ssd, e.kind == 'L', now);
      if (e.kind == 'R') ssd16xx_bus_rests(&b->ssd, now);
      // The comma puts both steps under the one if. The flag is set after the power-on, to mark
      // the start just made, and it decides whether a differential update is told the panel lost
      // its picture or that there has been no full one yet. The glass is left alone, so the
      // refreshes before the cut stay in the count.
      if (e.kind == 'X') ssd16xx_power_on(&b->ssd, p, now), b->ssd.core.power_was_cut = true;
    }
    EXPECT_EQ(b->r.faults, c.faults) << c.what;
    const refresh_counts &n = b->screen.counts;
    // Only the sum is checked; which kind a refresh was counted as makes no difference to the
    // case.
    EXPECT_EQ(n.full + n.fast + n.partial, c.refreshes) << c.what;
    EXPECT_EQ(b->ssd.core.asleep, c.asleep) << c.what;
  }
}

TEST(ChipFaults, Uc8176LifeFaults) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  // Deep sleep has two texts here: one for a check byte that didn't come and one for a byte that
  // isn't 0xA5, which names the byte it got.
  const std::string lost = "differential update after a power cut with no full one since: the "
                           "panel lost its old picture",
                    unboosted = "display refresh with the power off: the booster never turned "
                                "on (no 0x04 power on since the reset)",
                    turned_off = "display refresh with the power off: 0x02 power off since the "
                                 "last 0x04 power on",
                    awake = "deep sleep (0x07) without its check byte 0xA5: the controller "
                            "stays awake, drawing its idle current",
                    wrong = "deep sleep (0x07) with check byte 0x00, not 0xA5: the controller "
                            "stays awake, drawing its idle current";
  // A full refresh from the chip's own waveform; the differential one from tables written
  // (WW and BW differ), with the panel setting's REG bit.
  const std::vector<bus_event> full = {C(0x00), D({0x1F}), C(0x04), C(0x12)},
                               differential = {C(0x00), D({0x3F}), C(0x21), D({0x01}),
                                               C(0x22), D({0x02}), C(0x04), C(0x12)};
  auto cat = [](std::initializer_list<std::vector<bus_event>> parts) {
    std::vector<bus_event> all;
    for (const std::vector<bus_event> &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // The differential sequence sends 0x3F where the full one sends 0x1F: the same byte with 0x20
  // added, which has the chip use the written tables. Both sequences send their own 0x04, so the
  // update after a cut is faulted for the lost picture alone and not for the booster. The cases
  // with a lone 0x12 show that a refresh refused for want of power leaves the count at 0.
  const life_case cases[] = {
      {"differential after a cut", cat({full, {CUT}, differential}), {lost}, 2, false},
      {"differential after a cut, a full one first",
       cat({full, {CUT}, full, differential}),
       {},
       3,
       false},
      {"differential at power-up", differential, {FIRST_DIFFERENTIAL}, 1, false},
      {"12 with no 04", {C(0x12)}, {unboosted}, 0, false},
      {"12 after 04 and 02", {C(0x04), C(0x02), C(0x12)}, {turned_off}, 0, false},
      {"04 before a reset", {C(0x04), LOW, HIGH, C(0x12)}, {unboosted}, 0, false},
      {"07 alone, then a command", {C(0x07), C(0x50), D({0x97})}, {awake}, 0, false},
      {"07 alone, the bus at rest", {C(0x07), REST}, {awake}, 0, false},
      {"07 with a wrong check byte", {C(0x07), D({0x00}), REST}, {wrong}, 0, false},
      {"07 with A5", {C(0x07), D({0xA5}), REST}, {}, 0, true},
  };
  auto b = std::make_unique<epaper_bench>();
  uc81xx_params p;
  p.screen = &b->screen, p.sink = sink_for(&b->r);
  for (const life_case &c : cases) {
    glass_reset(&b->screen, TIMES_MS);
    uc81xx_power_on(&b->uc, p, 0);
    b->r.faults.clear();
    std::uint64_t now = 0;
    for (const bus_event &e : c.events) {
      now += 1000000;
      if (e.kind == 'c') uc81xx_command(&b->uc, e.bytes[0], now);
      if (e.kind == 'd') uc81xx_data(&b->uc, e.bytes.data(), e.bytes.size(), now);
      if (e.kind == 'L' || e.kind == 'H') uc81xx_reset_line(&b->uc, e.kind == 'L', now);
      if (e.kind == 'R') uc81xx_bus_rests(&b->uc, now);
      // Powered on with the same parameters and then marked as back from a cut, in that order; the
      // glass keeps its counts across it.
      if (e.kind == 'X') uc81xx_power_on(&b->uc, p, now), b->uc.core.power_was_cut = true;
    }
    EXPECT_EQ(b->r.faults, c.faults) << c.what;
    const refresh_counts &n = b->screen.counts;
    EXPECT_EQ(n.full + n.fast + n.partial, c.refreshes) << c.what;
    EXPECT_EQ(b->uc.core.asleep, c.asleep) << c.what;
  }
}

// ---- The OLEDs --------------------------------------------------------------------------------

struct oled_bench {
  // The same arrangement as the e-paper bench: the chip points at this glass and reports into r,
  // so the three live together on the heap.
  glass screen;
  ssd1306_chip chip;
  reports r;
};

// Steps, not single bytes, so that a case can choose where one I2C transfer stops and the next
// begins.
struct oled_step {
  char kind; // 'c' command bytes, 'd' data bytes over SPI; 'i' one I2C transfer to 0x3C
  std::vector<std::uint8_t> bytes;
};

// The faults are compared first and then check is called, so a case can tell a parameter that was
// dropped from one that was faulted but still taken.
struct oled_case {
  const char *what;
  oled_kind kind;
  std::vector<oled_step> steps;
  std::vector<std::string> faults;
  std::function<void(const ssd1306_chip &)> check; // the registers and the RAM after
};

TEST(ChipFaults, OledParametersPointersAndTheSh1106Table) {
  // Shared by the SPI and the I2C case, which must end alike. If 0x81 were still waiting after the
  // data byte, 0xAF would become the contrast and the display would stay off.
  const auto contrast_dropped = [](const ssd1306_chip &s) {
    EXPECT_TRUE(s.on); // AF was a command, not the contrast
    EXPECT_EQ(s.contrast, 0x7F);
    EXPECT_EQ(s.ram[0][0], 0xFF); // the data byte went to the RAM
  };
  const std::string dropped_81 = "command 0x81 takes 1 byte, got 0 before data: dropped";
  // In the I2C case 0x80 marks one command byte, 0xC0 one data byte and 0x00 a run of commands, so
  // 0x81 is left waiting from one transfer to the next. The multiplex is the parameter plus one:
  // 0x07 gives 8 on the SH1106, while the SSD1306 refuses it and stays at 64. The SH1106 looks
  // only at bit 3 of 0xC0 to 0xCF, so 0xC7 clears the direction and 0xCF sets it; to the SSD1306
  // 0xC9 is unknown.
  const oled_case cases[] = {
      {"81, a data byte, AF over SPI",
       oled_ssd1306,
       {{'c', {0x8D, 0x14, 0x81}}, {'d', {0xFF}}, {'c', {0xAF}}},
       {dropped_81},
       contrast_dropped},
      {"81, a data byte, AF over I2C",
       oled_ssd1306,
       {{'i', {0x80, 0x8D, 0x80, 0x14, 0x80, 0x81}}, {'i', {0xC0, 0xFF}}, {'i', {0x00, 0xAF}}},
       {dropped_81},
       contrast_dropped},
      {"26 with 3 of its 6, then data",
       oled_ssd1306,
       {{'c', {0x26, 0x00, 0x00, 0x00}}, {'d', {0x01}}, {'c', {0xA7}}},
       {"command 0x26 takes 6 bytes, got 3 before data: dropped"},
       [](const ssd1306_chip &s) { EXPECT_TRUE(s.inverse); }},
      {"SH1106: A8 awaiting, then data",
       oled_sh1106,
       {{'c', {0xA8}}, {'d', {0x01}}},
       {"command 0xA8 takes 1 byte, got 0 before data: dropped"},
       [](const ssd1306_chip &s) { EXPECT_EQ(s.multiplex, 64); }},
      {"vertical, pages 0..0, the page pointer at 1: the column advances past page 0 only",
       oled_ssd1306,
       {{'c', {0x20, 0x01, 0x22, 0x00, 0x00, 0xB1}}, {'d', {1, 2, 3, 4, 5, 6, 7, 8, 9}}},
       {},
       [](const ssd1306_chip &s) {
         // Starting at page 1, bytes 1 to 7 go down pages 1 to 7 in column 0, and the pointer
         // wraps to page 0 without moving the column. Byte 8 lands on page 0, the end of the
         // range, so now the column advances; byte 9 lands in column 1 and leaves the pointer at
         // 2.
         for (int page = 1; page < 8; ++page) EXPECT_EQ(s.ram[page][0], page) << page;
         EXPECT_EQ(s.ram[0][0], 8);
         EXPECT_EQ(s.ram[0][1], 9);
         EXPECT_EQ(s.column, 2);
         EXPECT_EQ(s.page, 0);
       }},
      {"horizontal, columns 16..32, the column pointer at 5: the page advances past 32 only",
       oled_ssd1306,
       {{'c', {0x20, 0x00, 0x21, 0x10, 0x20, 0x05, 0x10}},
        {'d', {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
       {},
       [](const ssd1306_chip &s) {
         // 0x05 and 0x10 set the column to 5, outside the range 16 to 32. The twelve bytes fill
         // columns 5 to 16 and leave the pointer at 17: crossing into the range at 16 turns no
         // page, as only passing 32 does.
         for (int k = 0; k < 12; ++k) EXPECT_EQ(s.ram[0][5 + k], k + 1) << k;
         EXPECT_EQ(s.column, 17);
         EXPECT_EQ(s.page, 0);
       }},
      {"SH1106: A8 07, multiplex 8",
       oled_sh1106,
       {{'c', {0xA8, 0x07}}},
       {},
       [](const ssd1306_chip &s) { EXPECT_EQ(s.multiplex, 8); }},
      {"SH1106: A8 00, multiplex 1",
       oled_sh1106,
       {{'c', {0xA8, 0x00}}},
       {},
       [](const ssd1306_chip &s) { EXPECT_EQ(s.multiplex, 1); }},
      {"SSD1306: A8 07, below its 16",
       oled_ssd1306,
       {{'c', {0xA8, 0x07}}},
       {"multiplex ratio 0x07 is below 16 lines (0x0F)"},
       [](const ssd1306_chip &s) { EXPECT_EQ(s.multiplex, 64); }},
      {"SH1106: C9, 1100 D***",
       oled_sh1106,
       {{'c', {0xC9}}},
       {},
       [](const ssd1306_chip &s) { EXPECT_TRUE(s.com_from_last); }},
      {"SH1106: C8 then C7",
       oled_sh1106,
       {{'c', {0xC8, 0xC7}}},
       {},
       [](const ssd1306_chip &s) { EXPECT_FALSE(s.com_from_last); }},
      {"SH1106: CF",
       oled_sh1106,
       {{'c', {0xCF}}},
       {},
       [](const ssd1306_chip &s) { EXPECT_TRUE(s.com_from_last); }},
      {"SSD1306: C9",
       oled_ssd1306,
       {{'c', {0xC9}}},
       {"unknown command 0xC9"},
       [](const ssd1306_chip &s) { EXPECT_FALSE(s.com_from_last); }},
  };
  auto b = std::make_unique<oled_bench>();
  glass_reset(&b->screen, TIMES_MS);
  for (const oled_case &c : cases) {
    ssd1306_params p;
    p.kind = c.kind;
    p.screen = &b->screen, p.sink = sink_for(&b->r);
    ssd1306_power_on(&b->chip, p, 0);
    // Fresh reports after the power-on, so a case sees only the faults of its own steps.
    b->r = reports();
    std::uint64_t now = 0;
    for (const oled_step &step : c.steps) {
      now += 100;
      // Command bytes go one at a time with the false that marks them as commands, all at the same
      // moment; a step's data goes in one call.
      if (step.kind == 'c')
        for (std::uint8_t byte : step.bytes) ssd1306_spi_byte(&b->chip, false, byte, now);
      if (step.kind == 'd') ssd1306_spi_data(&b->chip, step.bytes.data(), step.bytes.size(), now);
      if (step.kind == 'i') {
        EXPECT_TRUE(ssd1306_i2c_write(&b->chip, 0x3C, step.bytes.data(), step.bytes.size(), now));
      }
    }
    // The check functions don't know which case they serve, so this puts the case's name on their
    // failures.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(b->r.faults, c.faults);
    if (c.check) c.check(b->chip);
  }
}

// The SH1106's DA has no halves-swapped bit: DA 32 shows as DA 12 does; on the SSD1306 it swaps.
TEST(ChipFaults, Sh1106ComPinsHaveNoSwapBit) {
  if (V_WIDTH < 128 || V_HEIGHT < 64) GTEST_SKIP() << "the display is smaller than the glass";
  auto b = std::make_unique<oled_bench>();
  glass_reset(&b->screen, TIMES_MS);
  // Powers the chip on, fills its RAM, sends the pin setting and 0xAF, and returns the picture, so
  // two settings can be compared with nothing else changed between them.
  const auto shown = [&b](oled_kind kind, std::uint8_t com_pins) {
    ssd1306_params p;
    // With an external supply the panel doesn't depend on the charge pump, which this short
    // sequence doesn't turn on.
    p.kind = kind, p.external_vcc = true;
    p.screen = &b->screen, p.sink = sink_for(&b->r);
    ssd1306_power_on(&b->chip, p, 0);
    for (int page = 0; page < 8; ++page) // the RAM's rows numbered: row r lit in column r
      for (int column = 0; column < OLED_MAX_COLUMNS; ++column)
        b->chip.ram[page][column] = column / 8 == page ? std::uint8_t(1 << (column % 8)) : 0;
    // The casts give the list a single type; a plain 0xDA is an int and would not go with
    // com_pins.
    for (std::uint8_t byte : {std::uint8_t(0xDA), com_pins, std::uint8_t(0xAF)})
      ssd1306_spi_byte(&b->chip, false, byte, 0);
    return glass_now(&b->screen, 0);
  };
  // 0x32 and 0x12 differ only in bit 0x20, as do 0x22 and 0x02 below, so equal pictures mean the
  // SH1106 disregards that bit with either value of 0x10.
  EXPECT_EQ(shown(oled_sh1106, 0x32), shown(oled_sh1106, 0x12));
  EXPECT_EQ(shown(oled_sh1106, 0x22), shown(oled_sh1106, 0x02));
  EXPECT_NE(shown(oled_ssd1306, 0x32), shown(oled_ssd1306, 0x12));
  // The reports aren't cleared between calls, so this covers the six runs together.
  EXPECT_TRUE(b->r.faults.empty()) << b->r.faults[0];
}

// ---- The trace file ---------------------------------------------------------------------------

std::string file_text(const std::string &path) {
  // Opened separately from the FILE that is writing, so it sees only what has reached the file,
  // not what still waits in the writer's buffer.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Through a trace file as the board keeps it (line-buffered): the faults raised while a command's
// line is open are in the file at once, after that line; nothing else is held.
TEST(ChipFaults, TraceFileFaultsAtOnce) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  // The process number keeps two runs at the same time from writing to one file.
  const std::string path =
      testing::TempDir() + "chip_faults_trace_" + std::to_string(getpid()) + ".txt";
  chip_trace_file t;
  t.file = std::fopen(path.c_str(), "w");
  ASSERT_NE(t.file, nullptr);
  // Line-buffered, so a line reaches the file at its newline and not before. The buffering has to
  // be set before anything else is done with the stream.
  std::setvbuf(t.file, nullptr, _IOLBF, 1 << 16);
  chip_sink sink;
  // The lambdas capture nothing, so the trace file reaches them through context and each casts it
  // back.
  sink.context = &t;
  sink.fault = [](void *c, std::uint64_t us, const std::string &text) {
    chip_trace_file_fault(static_cast<chip_trace_file *>(c), us, text);
  };
  sink.trace = [](void *c, std::uint64_t us, const std::string &text) {
    chip_trace_file_line(static_cast<chip_trace_file *>(c), us, text);
  };
  sink.trace_open = [](void *c, std::uint64_t us, const std::string &text) {
    chip_trace_file_open(static_cast<chip_trace_file *>(c), us, text);
  };
  // Takes no time, as it changes the line already open, which keeps the time it was opened with.
  sink.trace_amend = [](void *c, const std::string &text) {
    chip_trace_file_amend(static_cast<chip_trace_file *>(c), text);
  };
  auto b = std::make_unique<epaper_bench>();
  glass_reset(&b->screen, TIMES_MS);
  ssd16xx_params p = ssd16xx_preset("ssd1683");
  p.screen = &b->screen, p.sink = sink;
  ssd16xx_power_on(&b->ssd, p, 0);
  const std::string glass = std::to_string(V_WIDTH) + " \xC3\x97 " + std::to_string(V_HEIGHT);

  // A fault in a command's data: its line as it stood, the fault, and the line again once its
  // data changed it; a fault after the command's data: the line once.
  const std::uint8_t mux[] = {0x00, 0x00, 0x00}, sleep[] = {0x01};
  ssd16xx_command(&b->ssd, 0x01, 1000);
  ssd16xx_data(&b->ssd, mux, sizeof mux, 1000);
  ssd16xx_command(&b->ssd, 0x10, 2000);
  ssd16xx_data(&b->ssd, sleep, sizeof sleep, 2000);
  ssd16xx_command(&b->ssd, 0x11, 3000);
  ssd16xx_command(&b->ssd, 0x11, 4000);
  // Seven lines. The fault at 1.000 ms comes before the data has changed the open line, so the
  // bare line goes out first and again with its bytes. The line at 2.000 ms is complete when the
  // first 0x11 faults, so it appears once. A command refused in sleep leaves its fault and no line
  // of its own.
  std::string expected = "0.000 ms: power on: ssd1683, glass " + glass +
                         "\n"
                         "1.000 ms: cmd 0x01 driver output control\n"
                         "1.000 ms: fault: MUX of 1 gates, the glass has " +
                         std::to_string(b->ssd.gates) +
                         "\n"
                         "1.000 ms: cmd 0x01 driver output control 00 00 00\n"
                         "2.000 ms: cmd 0x10 deep sleep 01\n"
                         "3.000 ms: fault: command 0x11 while asleep\n"
                         "4.000 ms: fault: command 0x11 while asleep\n";
  EXPECT_EQ(file_text(path), expected); // in the file before it is closed

  // 200,000 of them: each in the file as it comes, nothing held.
  for (int k = 0; k < 200000; ++k) ssd16xx_command(&b->ssd, 0x11, 5000);
  // The capacities, as a string that was emptied keeps the memory it had grown to. Holding even a
  // small part of the 200,000 faults would go far past 256 bytes.
  EXPECT_LE(t.text.capacity() + t.written_text.capacity(), 256u);
  const std::string text = file_text(path);
  std::size_t lines = 0;
  for (char ch : text) lines += ch == '\n';
  // The 7 lines from before and one for each refused command, so none was merged or dropped.
  EXPECT_EQ(lines, 7u + 200000u);
  // The leading newline makes the match begin at a line's start, so the last line must be whole
  // and carry nothing in front of it.
  const std::string last = "\n5.000 ms: fault: command 0x11 while asleep\n";
  // An ASSERT because the sizes are unsigned: with a shorter text the subtraction below would wrap
  // round and substr would throw.
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
  // Done while the file is still open, since the trace file writes through it; the chip gets no
  // more calls after this.
  chip_trace_file_close_line(&t);
  std::fclose(t.file);
  std::remove(path.c_str());
}

} // namespace
