// The chips alone: each emulated controller built as a value with its own glass and its own sink,
// fed bytes and looked at, with no run, no runner, no options and no files. This program links
// only the chips, the glass and the toolkit. Three chips at once, driven by interleaved streams,
// each hold only their own bytes and show only their own pictures.
#include "chip_reports.h"
#include "emulator/chips/ssd1306.h"
#include "emulator/chips/ssd16xx.h"
#include "emulator/chips/uc81xx.h"
#include "emulator/glass/glass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::uint32_t TIMES_MS[3] = {40, 20, 5};
constexpr bool EPAPER_FITS = V_WIDTH <= 400 && V_HEIGHT <= 300;

// The chips and their glasses: large, so on the heap, one set a test.
struct bench {
  glass epaper_glass, other_glass, oled_glass;
  ssd16xx_chip ssd;
  uc81xx_chip uc;
  ssd1306_chip oled;
  reports ssd_reports, uc_reports, oled_reports;
};

// One chip's stream: steps, each a few bytes or a wait, taken in turn with the other chips'.
using step = std::function<void(std::uint64_t now)>;

std::vector<std::uint8_t> ssd_ram_bytes() {
  // 0xF0 on even gates, 0x3C on odd ones: bit 1 white, so a lit (black) pixel is a 0 bit.
  std::vector<std::uint8_t> bytes(std::size_t(ROW_BYTES) * V_HEIGHT);
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < ROW_BYTES; ++x) bytes[std::size_t(y) * ROW_BYTES + x] = y & 1 ? 0x3C : 0xF0;
  return bytes;
}
std::vector<std::uint8_t> uc_ram_bytes() {
  std::vector<std::uint8_t> bytes(std::size_t(ROW_BYTES) * V_HEIGHT);
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < ROW_BYTES; ++x) bytes[std::size_t(y) * ROW_BYTES + x] = y % 3 ? 0xFF : 0x00;
  return bytes;
}

// Bytes cut into runs of a few, so that the chips' streams interleave inside a RAM write.
void add_runs(std::vector<step> *steps, const std::vector<std::uint8_t> &bytes,
              std::function<void(const std::uint8_t *, std::size_t, std::uint64_t)> send) {
  auto shared = std::make_shared<std::vector<std::uint8_t>>(bytes);
  for (std::size_t k = 0; k < bytes.size(); k += 7) {
    const std::size_t n = std::min<std::size_t>(7, bytes.size() - k);
    steps->push_back([shared, k, n, send](std::uint64_t now) { send(shared->data() + k, n, now); });
  }
}

TEST(Chips, ThreeChipsAtOnceEachSeeOnlyTheirOwnBytes) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  auto b = std::make_unique<bench>();
  glass_reset(&b->epaper_glass, TIMES_MS);
  glass_reset(&b->other_glass, TIMES_MS);
  glass_reset(&b->oled_glass, TIMES_MS);
  ssd16xx_params sp = ssd16xx_preset("ssd1683");
  sp.screen = &b->epaper_glass, sp.sink = sink_for(&b->ssd_reports);
  uc81xx_params up;
  up.screen = &b->other_glass, up.sink = sink_for(&b->uc_reports);
  ssd1306_params op;
  op.screen = &b->oled_glass, op.sink = sink_for(&b->oled_reports);
  std::string error;
  ASSERT_TRUE(ssd16xx_fits(sp, &error)) << error;
  ASSERT_TRUE(uc81xx_fits(up, &error)) << error;
  ssd16xx_power_on(&b->ssd, sp, 0);
  uc81xx_power_on(&b->uc, up, 0);
  ssd1306_power_on(&b->oled, op, 0);

  ssd16xx_chip *ssd = &b->ssd;
  uc81xx_chip *uc = &b->uc;
  ssd1306_chip *oled = &b->oled;
  const auto ssd_send = [ssd](std::uint8_t code, std::vector<std::uint8_t> data) {
    return [ssd, code, data](std::uint64_t now) {
      ssd16xx_command(ssd, code, now);
      if (!data.empty()) ssd16xx_data(ssd, data.data(), data.size(), now);
    };
  };
  const auto uc_send = [uc](std::uint8_t code, std::vector<std::uint8_t> data) {
    return [uc, code, data](std::uint64_t now) {
      uc81xx_command(uc, code, now);
      if (!data.empty()) uc81xx_data(uc, data.data(), data.size(), now);
    };
  };
  const auto oled_send = [oled](std::vector<std::uint8_t> commands) {
    return [oled, commands](std::uint64_t now) {
      for (std::uint8_t c : commands) ssd1306_spi_byte(oled, false, c, now);
    };
  };
  const auto nothing = [](std::uint64_t) {};

  // The SSD1683: reset, the whole RAM written, a full refresh.
  const std::uint8_t last = std::uint8_t(V_HEIGHT - 1), last_hi = std::uint8_t((V_HEIGHT - 1) >> 8);
  std::vector<step> ssd_steps = {[ssd](std::uint64_t now) { ssd16xx_reset_line(ssd, true, now); },
                                 [ssd](std::uint64_t now) { ssd16xx_reset_line(ssd, false, now); },
                                 nothing, // the reset's BUSY time passes while the others talk
                                 ssd_send(0x01, {last, last_hi, 0x00}),
                                 ssd_send(0x11, {0x03}),
                                 ssd_send(0x44, {0x00, std::uint8_t(ROW_BYTES - 1)}),
                                 ssd_send(0x45, {0x00, 0x00, last, last_hi}),
                                 ssd_send(0x4E, {0x00}),
                                 ssd_send(0x4F, {0x00, 0x00}),
                                 ssd_send(0x24, {})};
  add_runs(
      &ssd_steps, ssd_ram_bytes(),
      [ssd](const std::uint8_t *p, std::size_t n, std::uint64_t t) { ssd16xx_data(ssd, p, n, t); });
  ssd_steps.push_back(ssd_send(0x22, {0xF7}));
  ssd_steps.push_back(ssd_send(0x20, {}));

  // The UC8176: reset, power on, NEW written, a refresh.
  std::vector<step> uc_steps = {[uc](std::uint64_t now) { uc81xx_reset_line(uc, true, now); },
                                [uc](std::uint64_t now) { uc81xx_reset_line(uc, false, now); },
                                nothing, uc_send(0x00, {0x1F}), uc_send(0x04, {})};
  for (int k = 0; k < 30; ++k) uc_steps.push_back(nothing); // the power on's 20 ms
  uc_steps.push_back(uc_send(0x13, {}));
  add_runs(&uc_steps, uc_ram_bytes(), [uc](const std::uint8_t *p, std::size_t n, std::uint64_t t) {
    uc81xx_data(uc, p, n, t);
  });
  uc_steps.push_back(uc_send(0x12, {}));

  // The SSD1306: pump on, upright, horizontal addressing, 1024 bytes, display on.
  std::vector<step> oled_steps = {
      oled_send({0x8D, 0x14, 0xA1, 0xC8, 0x20, 0x00, 0x21, 0x00, 0x7F, 0x22, 0x00, 0x07})};
  std::vector<std::uint8_t> oled_bytes(1024);
  for (std::size_t k = 0; k < oled_bytes.size(); ++k) oled_bytes[k] = k % 128 < 3 ? 0x0F : 0x00;
  add_runs(&oled_steps, oled_bytes, [oled](const std::uint8_t *p, std::size_t n, std::uint64_t t) {
    ssd1306_spi_data(oled, p, n, t);
  });
  oled_steps.push_back(oled_send({0xAF}));

  // In turn, a millisecond a round, until every stream is done.
  std::uint64_t now = 0;
  for (std::size_t k = 0; k < std::max({ssd_steps.size(), uc_steps.size(), oled_steps.size()});
       ++k, now += 1000) {
    if (k < ssd_steps.size()) ssd_steps[k](now);
    if (k < uc_steps.size()) uc_steps[k](now + 100);
    if (k < oled_steps.size()) oled_steps[k](now + 200);
  }
  now += 100000; // every refresh over

  // Each RAM holds its own bytes.
  const std::vector<std::uint8_t> ssd_bytes = ssd_ram_bytes(), uc_bytes = uc_ram_bytes();
  for (int y = 0; y < V_HEIGHT; ++y) {
    ASSERT_EQ(std::memcmp(ssd->bw + std::size_t(y) * ssd->row_bytes,
                          ssd_bytes.data() + std::size_t(y) * ROW_BYTES, ROW_BYTES),
              0)
        << "SSD1683 gate " << y;
    ASSERT_EQ(std::memcmp(uc->new_ram + std::size_t(y) * UC81XX_RAM_ROW_BYTES,
                          uc_bytes.data() + std::size_t(y) * ROW_BYTES, ROW_BYTES),
              0)
        << "UC8176 row " << y;
  }
  for (int page = 0; page < 8; ++page)
    for (int column = 0; column < 128; ++column)
      ASSERT_EQ(oled->ram[page][127 - column], column < 3 ? 0x0F : 0x00) << page << " " << column;

  // Each glass shows its own chip's picture.
  EXPECT_EQ(glass_picture(&b->epaper_glass, now, 0, 0, 12, 3), "\n"
                                                               "....####....\n"
                                                               "##....####..\n"
                                                               "....####....\n");
  EXPECT_EQ(glass_picture(&b->other_glass, now, 0, 0, 12, 4), "\n"
                                                              "############\n"
                                                              "............\n"
                                                              "............\n"
                                                              "############\n");
  EXPECT_EQ(glass_picture(&b->oled_glass, now, 0, 0, 5, 5), "\n"
                                                            "###..\n"
                                                            "###..\n"
                                                            "###..\n"
                                                            "###..\n"
                                                            ".....\n");
  EXPECT_EQ(b->epaper_glass.counts.full, 1);
  EXPECT_EQ(b->other_glass.counts.full, 1);
  EXPECT_EQ(b->oled_glass.counts.full, 0);

  // No chip faulted, and each trace holds only its own chip's lines.
  EXPECT_TRUE(b->ssd_reports.faults.empty()) << b->ssd_reports.faults[0];
  EXPECT_TRUE(b->uc_reports.faults.empty()) << b->uc_reports.faults[0];
  EXPECT_TRUE(b->oled_reports.faults.empty()) << b->oled_reports.faults[0];
  const auto holds = [](const reports &r, const std::string &part) {
    for (const std::string &line : r.trace)
      if (line.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(holds(b->ssd_reports, "power on: ssd1683"));
  EXPECT_TRUE(holds(b->ssd_reports,
                    "cmd 0x24 write BW RAM: " + std::to_string(ROW_BYTES * V_HEIGHT) + " bytes"));
  EXPECT_FALSE(holds(b->ssd_reports, "uc8176"));
  EXPECT_FALSE(holds(b->ssd_reports, "NEW RAM"));
  EXPECT_TRUE(holds(b->uc_reports, "power on: uc8176"));
  EXPECT_TRUE(holds(b->uc_reports,
                    "cmd 0x13 write NEW RAM: " + std::to_string(ROW_BYTES * V_HEIGHT) + " bytes"));
  EXPECT_FALSE(holds(b->uc_reports, "BW RAM"));
  EXPECT_TRUE(holds(b->oled_reports, "data: 7 bytes at column 0 page 0"));
  EXPECT_FALSE(holds(b->oled_reports, "RAM"));
}

// The e-paper chips' shared gating, written once: the same command in reset, asleep, busy or
// unknown ends the same way on both families.
TEST(Chips, TheEpaperChipsGateCommandsAlike) {
  if (!EPAPER_FITS) GTEST_SKIP() << "the display is larger than the e-paper chips' RAMs";
  auto b = std::make_unique<bench>();
  glass_reset(&b->epaper_glass, TIMES_MS);
  glass_reset(&b->other_glass, TIMES_MS);
  ssd16xx_params sp = ssd16xx_preset("ssd1683");
  sp.screen = &b->epaper_glass, sp.sink = sink_for(&b->ssd_reports);
  uc81xx_params up;
  up.screen = &b->other_glass, up.sink = sink_for(&b->uc_reports);
  ssd16xx_power_on(&b->ssd, sp, 0);
  uc81xx_power_on(&b->uc, up, 0);
  struct gate_case {
    const char *what;
    std::function<void(std::uint64_t)> ssd, uc; // brings each chip to the state, at 0
    std::uint8_t ssd_code, uc_code;             // a command each knows
    const char *fault;                          // then the fault of that command, or none
    std::size_t faults;                         // and how many: the data's too in reset
  };
  ssd16xx_chip *ssd = &b->ssd;
  uc81xx_chip *uc = &b->uc;
  const gate_case cases[] = {
      {"held in reset", [ssd](std::uint64_t t) { ssd16xx_reset_line(ssd, true, t); },
       [uc](std::uint64_t t) { uc81xx_reset_line(uc, true, t); }, 0x11, 0x00,
       "1 byte while the reset line is low", 2},
      {"busy after the reset", [ssd](std::uint64_t t) { ssd16xx_reset_line(ssd, false, t); },
       [uc](std::uint64_t t) { uc81xx_reset_line(uc, false, t); }, 0x11, 0x00, "while busy", 1},
      {"an unknown code", [](std::uint64_t) {}, [](std::uint64_t) {}, 0x99, 0x99,
       "unknown command 0x99", 1},
      {"asleep",
       [ssd](std::uint64_t t) {
         const std::uint8_t mode = 0x01;
         ssd16xx_command(ssd, 0x10, t);
         ssd16xx_data(ssd, &mode, 1, t);
       },
       [uc](std::uint64_t t) {
         const std::uint8_t check = 0xA5;
         uc81xx_command(uc, 0x07, t);
         uc81xx_data(uc, &check, 1, t);
       },
       0x11, 0x00, "while asleep", 1},
  };
  std::uint64_t now = 0;
  for (const gate_case &c : cases) {
    c.ssd(now), c.uc(now);
    b->ssd_reports.faults.clear(), b->uc_reports.faults.clear();
    const std::uint64_t at = std::string(c.what) == "busy after the reset" ? now + 10 : now + 5000;
    ssd16xx_command(ssd, c.ssd_code, at);
    uc81xx_command(uc, c.uc_code, at);
    const std::uint8_t data = 0x00;
    ssd16xx_data(ssd, &data, 1, at); // the data of an ignored command: no second fault but in reset
    uc81xx_data(uc, &data, 1, at);
    for (const reports *r : {&b->ssd_reports, &b->uc_reports}) {
      if (!c.fault) {
        EXPECT_TRUE(r->faults.empty()) << c.what << ": " << r->faults[0];
        continue;
      }
      ASSERT_EQ(r->faults.size(), c.faults) << c.what;
      for (const std::string &fault : r->faults)
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
    now = at + 5000;
  }
}

} // namespace
