// The SSD1306 and SH1106 models byte by byte against the glass, and our drivers for them against
// the models. Built once for each glass and mounting (128 × 64, 128 × 32 and both turned a
// quarter), each chip a value of its own: its faults and trace collected through its sink, what it
// shows kept by the glass stood in for here, the bus functions routed to the chip under test.
#include "display/bit_buffer.h"
#include "display/transfer.h"
#include "drivers/sh1106.h"
#include "drivers/ssd1306.h"
#include "emulator/chips/ssd1306.h"
#include "plane_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

// ---- The chip under test, its sink and its glass, stood in for --------------------------------

namespace {

std::vector<std::string> faults, trace;
std::uint8_t shown_glass[BIT_BUFFER_SIZE];
int glass_brightness = -1;
bool glass_off = true;
int shows = 0;

ssd1306_chip chip; // the one model under test

void sink_fault(void *, std::uint64_t, const std::string &text) {
  faults.push_back(text);
  trace.push_back("fault: " + text);
}
void sink_trace(void *, std::uint64_t, const std::string &text) {
  trace.push_back(text);
}

} // namespace

// The glass records what the chip shows.
void glass_show(glass *, const std::uint8_t *picture, int brightness, bool off, std::uint64_t) {
  std::memcpy(shown_glass, picture, sizeof shown_glass);
  glass_brightness = brightness, glass_off = off;
  ++shows;
}

namespace {

// The chip's kind with its entry points over the chip under test.
struct oled_model {
  const char *name;
  bool (*check)(ssd1306_params params, std::string *error);
  void (*power_on)(ssd1306_params params);
  void (*reset_line)(bool low);
  void (*spi_byte)(bool data, std::uint8_t byte);
  void (*spi_data)(const std::uint8_t *bytes, std::size_t n);
  bool (*i2c_write)(std::uint8_t address, const std::uint8_t *bytes, std::size_t n);
};

template <oled_kind KIND> ssd1306_params as(ssd1306_params p) {
  p.kind = KIND;
  p.sink.fault = sink_fault;
  p.sink.trace = sink_trace;
  return p;
}
void reset_line(bool low) {
  ssd1306_reset_line(&chip, low, 0);
}
void spi_byte(bool data, std::uint8_t byte) {
  ssd1306_spi_byte(&chip, data, byte, 0);
}
void spi_run(const std::uint8_t *bytes, std::size_t n) {
  ssd1306_spi_data(&chip, bytes, n, 0);
}
bool i2c_write(std::uint8_t address, const std::uint8_t *bytes, std::size_t n) {
  return ssd1306_i2c_write(&chip, address, bytes, n, 0);
}

const oled_model SSD1306_CONTROLLER = {
    "ssd1306",
    [](ssd1306_params p, std::string *e) { return ssd1306_fits(as<oled_ssd1306>(p), e); },
    [](ssd1306_params p) { ssd1306_power_on(&chip, as<oled_ssd1306>(p), 0); },
    reset_line,
    spi_byte,
    spi_run,
    i2c_write};
const oled_model SH1106_CONTROLLER = {
    "sh1106",
    [](ssd1306_params p, std::string *e) { return ssd1306_fits(as<oled_sh1106>(p), e); },
    [](ssd1306_params p) { ssd1306_power_on(&chip, as<oled_sh1106>(p), 0); },
    reset_line,
    spi_byte,
    spi_run,
    i2c_write};

const oled_model *model = nullptr;

} // namespace

// Our drivers' bus, routed to the chip under test.
void bus_command(std::uint8_t code) {
  model->spi_byte(false, code);
}
void bus_data(const std::uint8_t *bytes, std::size_t n) {
  model->spi_data(bytes, n);
}
void bus_reset() {
  model->reset_line(true);
  model->reset_line(false);
}
bool bus_busy() {
  return false; // no BUSY line
}
bool bus_i2c_write(std::uint8_t address, const std::uint8_t *bytes, std::size_t n) {
  return model->i2c_write(address, bytes, n);
}

namespace {

// This build's glass: 128 columns by ROWS, the display turned by TURN (0 or 1) to it.
constexpr int TURN = V_WIDTH == 128 ? 0 : 1;
constexpr int ROWS = TURN == 0 ? V_HEIGHT : V_WIDTH;
static_assert((V_WIDTH == 128 || V_HEIGHT == 128) && (ROWS == 64 || ROWS == 32),
              "the OLED tests are built for a 128 × 64 or 128 × 32 glass, turned or not");

ssd1306_params options_for(int turns, bool external = false) {
  ssd1306_params o;
  o.turns = turns;
  o.external_vcc = external;
  return o;
}

void power_on(const oled_model &m, int turns = TURN, bool external = false) {
  model = &m;
  faults.clear(), trace.clear();
  m.power_on(options_for(turns, external));
}

// The glass's pixel (u, v) in its own columns and rows, as the display turned by turns holds it;
// false off the glass.
bool lit_at(int u, int v, int turns = TURN) {
  if (u < 0 || u >= 128 || v < 0 || v >= ROWS) return false;
  int x, y;
  switch (turns & 3) {
  case 0:
    x = u, y = v;
    break;
  case 1:
    x = v, y = V_HEIGHT - 1 - u;
    break;
  case 2:
    x = V_WIDTH - 1 - u, y = V_HEIGHT - 1 - v;
    break;
  default:
    x = V_WIDTH - 1 - v, y = u;
    break;
  }
  return (shown_glass[y * ROW_BYTES + x / 8] >> (7 - x % 8)) & 1;
}

// A region of the glass, '#' lit, '.' dark, one line a row after a leading newline.
std::string glass_picture(int u, int v, int w, int h) {
  std::string s = "\n";
  for (int row = v; row < v + h; ++row) {
    for (int column = u; column < u + w; ++column) s += lit_at(column, row) ? '#' : '.';
    s += '\n';
  }
  return s;
}

int glass_lit() {
  int n = 0;
  for (int v = 0; v < ROWS; ++v)
    for (int u = 0; u < 128; ++u) n += lit_at(u, v);
  return n;
}

void spi(std::initializer_list<std::uint8_t> commands) {
  for (std::uint8_t c : commands) model->spi_byte(false, c);
}
void spi_data(const std::vector<std::uint8_t> &bytes) {
  model->spi_data(bytes.data(), bytes.size());
}
bool i2c(std::initializer_list<std::uint8_t> bytes, std::uint8_t address = 0x3C) {
  return model->i2c_write(address, bytes.begin(), bytes.size());
}

// The module's set-up for its glass, upright, the RAM cleared and the display on.
void set_up_upright() {
  spi({0x8D, 0x14, 0xA1, 0xC8});
  if (ROWS == 32) spi({0xA8, 0x1F, 0xDA, 0x02});
  if (model == &SH1106_CONTROLLER) {
    for (int p = 0; p < 8; ++p) {
      spi({std::uint8_t(0xB0 | p), 0x00, 0x10});
      spi_data(std::vector<std::uint8_t>(132, 0));
    }
  } else {
    spi({0x20, 0x00, 0x21, 0x00, 0x7F, 0x22, 0x00, 0x07});
    spi_data(std::vector<std::uint8_t>(1024, 0));
  }
  spi({0xAF});
}

bool has(const std::vector<std::string> &lines, const std::string &part) {
  for (const std::string &l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// ---- Power-on, reset and the glass's looks ---------------------------------------------------

TEST(OledModel, PowerOnIsDarkAndTheRamHoldsTheSameNoiseEveryTime) {
  for (const oled_model *m : {&SSD1306_CONTROLLER, &SH1106_CONTROLLER}) {
    if (m == &SH1106_CONTROLLER && ROWS != 64) continue;
    power_on(*m);
    EXPECT_TRUE(glass_off) << m->name;
    EXPECT_EQ(glass_lit(), 0);
    // A driver that turns the display on before writing the RAM shows garbage.
    spi({0x8D, 0x14, 0xAF});
    const int lit = glass_lit();
    EXPECT_FALSE(glass_off);
    EXPECT_GT(lit, 128 * ROWS * 3 / 8) << m->name;
    EXPECT_LT(lit, 128 * ROWS * 5 / 8) << m->name;
    const std::vector<std::uint8_t> first(shown_glass, shown_glass + BIT_BUFFER_SIZE);
    power_on(*m);
    spi({0x8D, 0x14, 0xAF});
    EXPECT_EQ(std::vector<std::uint8_t>(shown_glass, shown_glass + BIT_BUFFER_SIZE), first)
        << m->name;
    EXPECT_TRUE(faults.empty());
  }
}

TEST(OledModel, ResetRestoresTheRegistersAndKeepsTheRam) {
  power_on(SSD1306_CONTROLLER);
  set_up_upright();
  spi({0x21, 0x00, 0x7F, 0x22, 0x00, 0x07, 0x20, 0x00});
  spi_data({0x0F, 0xF0});                          // columns 0 and 1 of page 0
  spi({0x81, 0x20, 0xA7, 0x45, 0xD3, 0x03, 0x81}); // and a contrast waiting for its value
  model->reset_line(true);
  EXPECT_TRUE(glass_off); // display off, held in reset
  spi({0xAF});
  EXPECT_EQ(faults.size(), 1u); // a byte while the reset line is low
  EXPECT_TRUE(has(faults, "while the reset line is low"));
  model->reset_line(false);
  faults.clear();
  // The parser was cleared: AF is the display on, not the contrast's value; the pump is off
  // again after the reset, so the module stays dark, with a fault.
  spi({0xAF});
  EXPECT_TRUE(glass_off);
  EXPECT_TRUE(has(faults, "charge pump off"));
  faults.clear();
  spi({0x8D, 0x14});
  if (ROWS == 32) spi({0xA8, 0x1F, 0xDA, 0x02}); // the reset's are a 64-row module's
  EXPECT_FALSE(glass_off);
  EXPECT_EQ(glass_brightness, 0x7F); // the contrast after a reset
  // A0 and C0 after the reset, not inverted, start line and offset 0: the RAM written upright
  // shows upside down, its columns where they were (the SSD1306 remaps as the RAM is written).
  EXPECT_EQ(glass_picture(0, ROWS - 8, 3, 8), "\n"
                                              ".#.\n"
                                              ".#.\n"
                                              ".#.\n"
                                              ".#.\n"
                                              "#..\n"
                                              "#..\n"
                                              "#..\n"
                                              "#..\n");
  EXPECT_EQ(glass_lit(), 8);
  EXPECT_TRUE(faults.empty());
}

TEST(OledModel, ContrastAllLitInverseAndOff) {
  power_on(SSD1306_CONTROLLER);
  set_up_upright();
  spi({0xB0, 0x00, 0x10});
  spi_data({0x01, 0x03}); // page mode: (0, 0); (1, 0), (1, 1)
  struct {
    std::vector<std::uint8_t> commands;
    int brightness;
    bool off;
    int lit;
  } cases[] = {
      {{0x81, 0x00}, 0x00, false, 3}, // the contrast is the glass's brightness
      {{0x81, 0xFF}, 0xFF, false, 3},
      {{0x81, 0x7F}, 0x7F, false, 3},
      {{0xA7}, 0x7F, false, 128 * ROWS - 3},
      {{0xA5}, 0x7F, false, 128 * ROWS}, // every pixel, inverse or not
      {{0xA4, 0xA6}, 0x7F, false, 3},
      {{0xAE}, 0x7F, true, 0},
      {{0xAF}, 0x7F, false, 3}, // the RAM kept
  };
  for (const auto &c : cases) {
    for (std::uint8_t b : c.commands) model->spi_byte(false, b);
    EXPECT_EQ(glass_brightness, c.brightness) << int(c.commands[0]);
    EXPECT_EQ(glass_off, c.off) << int(c.commands[0]);
    EXPECT_EQ(glass_lit(), c.lit) << int(c.commands[0]);
  }
  EXPECT_EQ(glass_picture(0, 0, 3, 2), "\n"
                                       "##.\n"
                                       ".#.\n");
  EXPECT_TRUE(faults.empty());
}

// ---- Addressing modes and remaps -------------------------------------------------------------

// Six bytes into the window of columns 2 … 4 and pages 1 … 2, in each addressing mode, shown
// under each of the four remap and scan combinations.
TEST(OledModel, AddressingModesAndRemapsAgainstTheGlass) {
  const std::vector<std::uint8_t> bytes = {0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F};
  struct mode_case {
    std::uint8_t mode;
    int at[6][2]; // each byte's column and page
  } modes[] = {
      {0x00, {{2, 1}, {3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}}}, // horizontal
      {0x01, {{2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2}}}, // vertical
      {0x02, {{2, 1}, {3, 1}, {4, 1}, {2, 1}, {3, 1}, {4, 1}}}, // page: back to the column start
  };
  for (const mode_case &m : modes)
    for (int remap = 0; remap < 2; ++remap)
      for (int from_last = 0; from_last < 2; ++from_last) {
        power_on(SSD1306_CONTROLLER);
        set_up_upright();
        spi({std::uint8_t(0xA0 | remap), std::uint8_t(from_last ? 0xC8 : 0xC0)});
        spi({0x20, m.mode, 0x21, 0x02, 0x04, 0x22, 0x01, 0x02});
        spi_data(bytes);
        // What the RAM now holds at each byte's place, the last write winning.
        std::uint8_t ram[8][128] = {};
        for (int i = 0; i < 6; ++i) ram[m.at[i][1]][m.at[i][0]] = bytes[std::size_t(i)];
        for (int v = 0; v < ROWS; ++v)
          for (int u = 0; u < 128; ++u) {
            // A1 is upright in x, C8 in y; A0 and C0 turn each axis over.
            const int c = remap ? u : 127 - u, row = from_last ? v : ROWS - 1 - v;
            const bool want = (ram[row / 8][c] >> (row % 8)) & 1;
            ASSERT_EQ(lit_at(u, v), want)
                << "mode " << int(m.mode) << " A" << remap << (from_last ? " C8" : " C0") << " at "
                << u << ", " << v;
          }
        EXPECT_TRUE(faults.empty());
      }
  // The horizontal mode's picture, upright.
  power_on(SSD1306_CONTROLLER);
  set_up_upright();
  spi({0x20, 0x00, 0x21, 0x02, 0x04, 0x22, 0x01, 0x02});
  spi_data(bytes);
  EXPECT_EQ(glass_picture(0, 8, 6, 16), "\n"
                                        "..###.\n"
                                        "...##.\n"
                                        "....#.\n"
                                        "......\n"
                                        "......\n"
                                        "......\n"
                                        "......\n"
                                        "......\n"
                                        "..###.\n"
                                        "..###.\n"
                                        "..###.\n"
                                        "..###.\n"
                                        "...##.\n"
                                        "....#.\n"
                                        "......\n"
                                        "......\n");
}

TEST(OledModel, WindowsWrapAndAreMasked) {
  power_on(SSD1306_CONTROLLER);
  set_up_upright();
  // Horizontal: past the last page back to the first; a page end of 0xFF is 7, a column end
  // of 0xFF is 127.
  spi({0x20, 0x00, 0x21, 0x7E, 0xFF, 0x22, 0x06, 0xFF});
  spi_data({0x80, 0x80, 0x01, 0x01, 0xFF});
  // (126, 6), (127, 6), (126, 7), (127, 7), then (126, 6) again; pages 6 and 7 show only on
  // the 64-row glass.
  EXPECT_EQ(glass_picture(126, 48, 2, 10), ROWS == 32 ? "\n..\n..\n..\n..\n..\n..\n..\n..\n..\n..\n"
                                                      : "\n"
                                                        "#.\n"
                                                        "#.\n"
                                                        "#.\n"
                                                        "#.\n"
                                                        "#.\n"
                                                        "#.\n"
                                                        "#.\n"
                                                        "##\n"
                                                        "##\n"
                                                        "..\n");
  // Nibbles place the column in horizontal mode too, inside the window.
  spi({0x20, 0x00, 0x21, 0x00, 0x7F, 0x22, 0x00, 0x07, 0xB2, 0x05, 0x13});
  spi_data({0xFF});
  EXPECT_EQ(glass_picture(0x34, 16, 3, 1), "\n.#.\n");
  EXPECT_TRUE(faults.empty());
}

TEST(OledModel, RemapAppliesToLaterDataOnTheSsd1306AndAtOnceOnTheSh1106) {
  if (ROWS != 64) GTEST_SKIP() << "the SH1106 drives 64 rows";
  for (const oled_model *m : {&SSD1306_CONTROLLER, &SH1106_CONTROLLER}) {
    power_on(*m);
    set_up_upright();
    const int first = m == &SH1106_CONTROLLER ? 2 : 0; // the SH1106's glass starts at column 2
    spi({0xB0, std::uint8_t(first & 0x0F), std::uint8_t(0x10 | (first >> 4))});
    spi_data({0xFF}); // glass column 0 under A1
    ASSERT_TRUE(lit_at(0, 0)) << m->name;
    spi({0xA0});
    if (m == &SSD1306_CONTROLLER) {
      // The RAM already written keeps its columns: a flip that only flips half.
      EXPECT_TRUE(lit_at(0, 0));
      spi({0xB1, 0x00, 0x10});
      spi_data({0xFF}); // column 0 under A0: segment 0, glass column 127
      EXPECT_TRUE(lit_at(127, 8));
    } else {
      EXPECT_FALSE(lit_at(0, 0));
      EXPECT_TRUE(lit_at(127, 0));
    }
    EXPECT_TRUE(faults.empty());
  }
}

// ---- The rows' mapping ------------------------------------------------------------------------

// The RAM row each glass row shows (-1: dark), read off a RAM whose row k has its one lit pixel
// at column k.
std::vector<int> rows_shown() {
  std::vector<int> shown;
  for (int v = 0; v < ROWS; ++v) {
    int row = -1;
    for (int u = 0; u < 64; ++u)
      if (lit_at(u, v)) row = u;
    shown.push_back(row);
  }
  return shown;
}

void write_diagonal() {
  spi({0x20, 0x00, 0x21, 0x00, 0x7F, 0x22, 0x00, 0x07});
  std::vector<std::uint8_t> bytes(1024, 0);
  for (int k = 0; k < 64; ++k) bytes[std::size_t(k / 8 * 128 + k)] = std::uint8_t(1 << (k % 8));
  spi_data(bytes);
}

TEST(OledModel, RowsThroughComPinsMultiplexOffsetAndStartLine) {
  power_on(SSD1306_CONTROLLER);
  set_up_upright();
  write_diagonal();
  struct row_case {
    std::vector<std::uint8_t> commands;
    std::vector<int> first; // the rows shown by glass rows 0, 1, …
    int last;               // and by the last glass row
  };
  const std::vector<row_case> cases =
      ROWS == 64
          ? std::vector<row_case>{
                {{0xDA, 0x12}, {0, 1, 2, 3, 4, 5}, 63},
                {{0xDA, 0x02}, {0, 32, 1, 33, 2, 34}, 63}, // the wrong COM pins: interleaved
                {{0xDA, 0x32}, {1, 0, 3, 2, 5, 4}, 62},
                {{0xDA, 0x22}, {32, 0, 33, 1, 34, 2}, 31},
                {{0xDA, 0x12, 0xC0}, {63, 62, 61, 60}, 0},
                {{0xC8, 0xD3, 0x05}, {5, 6, 7}, 4},
                {{0xD3, 0x00, 0x43}, {3, 4, 5}, 2},
                {{0x40, 0xA8, 0x2F}, {-1, -1, -1}, 47}, // 48 lines: the top 16 rows dark
                {{0xD3, 0x10}, {0, 1, 2}, -1},          // the bottom 16 dark
            }
          : std::vector<row_case>{
                {{0xDA, 0x02, 0xA8, 0x1F}, {0, 1, 2, 3}, 31},
                {{0xDA, 0x12}, {-1, -1, -1}, 31}, // alternative pins on a 32-row glass
                {{0xDA, 0x02, 0xA8, 0x3F}, {32, 33, 34}, 63}, // 64 lines: pages 4 … 7
                {{0xA8, 0x1F, 0xC0}, {31, 30, 29}, 0},
                {{0xC8, 0xD3, 0x1E}, {30, 31, -1, -1}, -1}, // rows 32 … 61 counted: dark
                {{0xD3, 0x00, 0x41}, {1, 2, 3}, 32},
            };
  for (const row_case &c : cases) {
    for (std::uint8_t b : c.commands) model->spi_byte(false, b);
    const std::vector<int> shown = rows_shown();
    const std::vector<int> first(shown.begin(), shown.begin() + long(c.first.size()));
    EXPECT_EQ(first, c.first) << "after 0x" << std::hex << int(c.commands[0]);
    EXPECT_EQ(shown.back(), c.last) << "after 0x" << std::hex << int(c.commands[0]);
  }
  if (ROWS == 32) {
    // With alternative pins the lower half shows every other row.
    spi({0xD3, 0x00, 0x40, 0xDA, 0x12});
    const std::vector<int> shown = rows_shown();
    EXPECT_EQ(std::vector<int>(shown.begin() + 15, shown.begin() + 19),
              (std::vector<int>{-1, 1, 3, 5}));
    // The module's own set-up never shows pages 4 … 7.
    spi({0xDA, 0x02, 0xA8, 0x1F});
    spi({0x20, 0x00, 0x21, 0x00, 0x7F, 0x22, 0x04, 0x07});
    spi_data(std::vector<std::uint8_t>(512, 0xFF));
    EXPECT_EQ(rows_shown()[31], 31);
    EXPECT_EQ(glass_lit(), 32);
  }
  EXPECT_TRUE(faults.empty());
}

// ---- I2C ----------------------------------------------------------------------------------------

TEST(OledModel, I2cControlBytesAndParametersAcrossTransfers) {
  power_on(SSD1306_CONTROLLER);
  set_up_upright();
  // Co set: one byte, then another control byte; a command's parameter in a transfer of its
  // own (a data byte between would end the wait: a fault, OledModel.DataWhileAParameterIsAwaited).
  EXPECT_TRUE(i2c({0x80, 0xB3, 0x80, 0x01, 0x80, 0x10, 0xC0, 0x0F, 0x80, 0x81}));
  EXPECT_TRUE(i2c({0x00, 0x20}));             // the contrast's value
  EXPECT_TRUE(i2c({0xC0, 0xF0}));             // data
  EXPECT_TRUE(i2c({0x40, 0x3C, 0x3C, 0x3C})); // Co clear: all the rest is data
  EXPECT_TRUE(i2c({0x00, 0xA7 - 1, 0x20}));   // Co clear, commands: A6, then 20 waits
  EXPECT_TRUE(i2c({0x00, 0x02}));             // page mode again
  EXPECT_TRUE(i2c({}));                       // an address probe
  EXPECT_EQ(glass_brightness, 0x20);
  EXPECT_EQ(glass_picture(0, 24, 6, 8), "\n"
                                        ".#....\n"
                                        ".#....\n"
                                        ".#.###\n"
                                        ".#.###\n"
                                        "..####\n"
                                        "..####\n"
                                        "..#...\n"
                                        "..#...\n");
  // A command byte after Co-set data: decoded as a command.
  EXPECT_TRUE(i2c({0xC0, 0xFF, 0x00, 0xA7}));
  EXPECT_EQ(glass_lit(), 128 * ROWS - 28);
  // Another address: no acknowledge, a note in the trace, no fault, nothing changed.
  EXPECT_FALSE(i2c({0x80, 0xAE}, 0x3D));
  EXPECT_FALSE(glass_off);
  EXPECT_TRUE(has(trace, "i2c 0x3D: no acknowledge"));
  EXPECT_TRUE(faults.empty());
}

TEST(OledModel, I2cAddressIsTheOptions) {
  model = &SSD1306_CONTROLLER;
  ssd1306_params o = options_for(TURN);
  o.address = 0x3D;
  SSD1306_CONTROLLER.power_on(o);
  EXPECT_FALSE(i2c({0x00, 0xAF}, 0x3C));
  EXPECT_TRUE(i2c({0x00, 0x8D, 0x14, 0xAF}, 0x3D));
  EXPECT_FALSE(glass_off);
}

// ---- The SH1106
// ----------------------------------------------------------------------------------

TEST(OledModel, Sh1106ColumnOffsetAndItsIgnoredCommands) {
  if (ROWS != 64) GTEST_SKIP() << "the SH1106 drives 64 rows";
  power_on(SH1106_CONTROLLER);
  EXPECT_EQ(glass_brightness, 0x80); // the contrast after a reset
  spi({0xA1, 0xC8, 0xAF});           // the DC-DC converter is on after a reset: no fault
  EXPECT_TRUE(faults.empty());
  for (int p = 0; p < 8; ++p) {
    spi({std::uint8_t(0xB0 | p), 0x00, 0x10});
    spi_data(std::vector<std::uint8_t>(132, 0));
  }
  // RAM columns 0 … 3: the first two are off the glass.
  spi({0xB0, 0x00, 0x10});
  spi_data({0xFF, 0xFF, 0x01, 0x02});
  EXPECT_EQ(glass_picture(0, 0, 3, 2), "\n#..\n.#.\n");
  EXPECT_EQ(glass_lit(), 2);
  // An SSD1306 driver's 20 00: 20 ignored, 00 the column's low nibble. 8D 14: 8D ignored, 14
  // the high nibble: column 0x40. Then 21 00 7F: 00 again, and 7F is start line 63.
  spi({0x20, 0x00, 0x8D, 0x14});
  spi_data({0xFF});
  EXPECT_TRUE(lit_at(0x3E, 0));
  spi({0x21, 0x00, 0x7F});
  EXPECT_TRUE(lit_at(0x3E, 1)); // RAM row 0 on glass row 1
  EXPECT_TRUE(faults.empty());
  EXPECT_TRUE(has(trace, "cmd 0x20: not an SH1106 command, ignored"));
  EXPECT_TRUE(has(trace, "cmd 0x8D: not an SH1106 command, ignored"));
  EXPECT_TRUE(has(trace, "cmd 0x7F display start line"));
  // Read-modify-write: the column back where it was at E0.
  spi({0x40, 0xB7, 0x04, 0x10, 0xE0});
  spi_data({0xFF, 0xFF});
  spi({0xEE});
  spi_data({0x80});
  EXPECT_EQ(glass_picture(2, 56, 2, 8), "\n.#\n.#\n.#\n.#\n.#\n.#\n.#\n##\n");
  // The display offset and the pump voltage.
  spi({0xD3, 0x08, 0x32});
  EXPECT_TRUE(lit_at(0x3E, 56));
  // DC-DC off, then on: a fault, dark.
  spi({0xAD, 0x8A});
  EXPECT_TRUE(glass_off);
  EXPECT_EQ(faults.size(), 1u);
  EXPECT_TRUE(has(faults, "DC-DC converter off"));
  // Past its 132 columns.
  faults.clear();
  spi({0xAD, 0x8B, 0xB0, 0x02, 0x18});
  spi_data({0x01, 0x01, 0x01});
  EXPECT_EQ(faults,
            (std::vector<std::string>{
                "1 data byte past the RAM (the first at column 132 page 0, of 132 columns)"}));
}

// ---- Faults
// ---------------------------------------------------------------------------------------

TEST(OledModel, EachFault) {
  struct fault_case {
    const oled_model *model;
    bool external;
    std::vector<std::uint8_t> commands, data;
    const char *fault; // nullptr: none
  } cases[] = {
      {&SSD1306_CONTROLLER, false, {0xAD}, {}, "unknown command 0xAD"},
      {&SSD1306_CONTROLLER, false, {0x28}, {}, "unknown command 0x28"},
      {&SSD1306_CONTROLLER, false, {0xC4}, {}, "unknown command 0xC4"},
      {&SH1106_CONTROLLER, false, {0xA3}, {}, "unknown command 0xA3"},
      {&SH1106_CONTROLLER, false, {0x26, 0x2F}, {}, nullptr}, // ignored, not unknown
      {&SSD1306_CONTROLLER, false, {0xAF}, {}, "display on with the charge pump off"},
      {&SSD1306_CONTROLLER, true, {0xAF}, {}, nullptr}, // --oled-vcc external
      {&SSD1306_CONTROLLER,
       false,
       {0x8D, 0x14, 0xAF, 0x8D, 0x10},
       {},
       "display on with the charge pump off"},
      {&SSD1306_CONTROLLER, false, {0x8D, 0x14, 0xAF}, {}, nullptr},
      {&SSD1306_CONTROLLER, false, {0x00, 0x18}, {1, 2}, "2 data bytes past the RAM"},
      {&SSD1306_CONTROLLER, false, {0x0F, 0x17}, {1, 2}, nullptr}, // 127, wrapping to 0
      {&SSD1306_CONTROLLER, false, {0xA8, 0x0E}, {}, "multiplex ratio 0x0E is below 16"},
      {&SSD1306_CONTROLLER, false, {0x20, 0x03}, {}, "addressing mode 0x03 is not one"},
      {&SSD1306_CONTROLLER, false, {0x26, 0, 0, 0, 0, 0, 0xFF, 0x2F, 0x2E}, {}, nullptr},
      {&SSD1306_CONTROLLER, false, {0xD5, 0xF0, 0xD9, 0xF1, 0xDB, 0x40, 0xE3}, {}, nullptr},
      {&SH1106_CONTROLLER, false, {0xD5, 0x50, 0xD9, 0x22, 0xDB, 0x35, 0x33, 0xE3}, {}, nullptr},
  };
  std::vector<std::string> traces; // every case's
  for (const fault_case &c : cases) {
    if (c.model == &SH1106_CONTROLLER && ROWS != 64) continue;
    power_on(*c.model, TURN, c.external);
    for (std::uint8_t b : c.commands) model->spi_byte(false, b);
    if (!c.data.empty()) spi_data(c.data);
    traces.insert(traces.end(), trace.begin(), trace.end());
    const std::string what = std::string(c.model->name) + " " + std::to_string(c.commands[0]);
    if (!c.fault) {
      EXPECT_TRUE(faults.empty()) << what << ": " << (faults.empty() ? "" : faults[0]);
      continue;
    }
    ASSERT_EQ(faults.size(), 1u) << what;
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << what << ": " << faults[0];
    EXPECT_TRUE(has(trace, std::string("fault: ") + c.fault)) << what;
  }
  // Scrolling is accepted and named in the trace as not emulated; clock, pre-charge and VCOMH
  // recorded.
  EXPECT_TRUE(has(traces, "cmd 0x2F scroll on: accepted; scrolling is not emulated"));
  EXPECT_TRUE(has(traces, "cmd 0xD9 pre-charge F1"));
  if (ROWS == 64) {
    EXPECT_TRUE(has(traces, "cmd 0xD5 clock 50"));
    EXPECT_TRUE(has(traces, "cmd 0xDB VCOMH 35"));
    EXPECT_TRUE(has(traces, "cmd 0x33 pump voltage"));
  }
}

TEST(OledModel, ControllerChecksTheGlass) {
  std::string error;
  EXPECT_TRUE(SSD1306_CONTROLLER.check(options_for(TURN), &error));
  EXPECT_TRUE(SSD1306_CONTROLLER.check(options_for(TURN + 2), &error));
  EXPECT_FALSE(SSD1306_CONTROLLER.check(options_for(TURN + 1), &error));
  EXPECT_NE(error.find("--controller ssd1306 drives a 128 × 64 or 128 × 32 glass"),
            std::string::npos)
      << error;
  EXPECT_EQ(SH1106_CONTROLLER.check(options_for(TURN), &error), ROWS == 64);
  EXPECT_EQ(oled_glass_rows(oled_ssd1306, TURN), ROWS);
  EXPECT_EQ(oled_glass_rows(oled_sh1106, TURN), ROWS == 64 ? 64 : 0);
}

// ---- Our drivers against the models
// ----------------------------------------------------------------

struct driver {
  const oled_model *model;
  bool (*begin)(const oled_setup &);
  bool (*write_plane)();
  bool (*write_region)(int, int, int, int);
  bool (*contrast)(std::uint8_t);
  bool (*invert)(bool);
  bool (*flip)(bool);
  bool (*sleep)();
  bool (*wake)();
};
const driver DRIVERS[] = {
    {&SSD1306_CONTROLLER, ssd1306_begin, ssd1306_write_plane, ssd1306_write_region,
     ssd1306_contrast, ssd1306_invert, ssd1306_flip, ssd1306_sleep, ssd1306_wake},
    {&SH1106_CONTROLLER, sh1106_begin, sh1106_write_plane, sh1106_write_region, sh1106_contrast,
     sh1106_invert, sh1106_flip, sh1106_sleep, sh1106_wake},
};

std::vector<std::uint8_t> glass_copy() {
  return std::vector<std::uint8_t>(shown_glass, shown_glass + BIT_BUFFER_SIZE);
}

// The plane turned 180°.
std::vector<std::uint8_t> plane_turned_over() {
  std::vector<std::uint8_t> out(BIT_BUFFER_SIZE, 0);
  for (int y = 0; y < V_HEIGHT; ++y)
    for (int x = 0; x < V_WIDTH; ++x)
      if (get_pixel(V_WIDTH - 1 - x, V_HEIGHT - 1 - y))
        out[std::size_t(y * ROW_BYTES + x / 8)] |= std::uint8_t(0x80 >> (x % 8));
  return out;
}

class OledDriver : public ::testing::TestWithParam<std::tuple<int, int, int, bool>> {};

// Every driver, bus, mounting that fits this build's display, and supply.
TEST_P(OledDriver, ShowsThePlaneWholeAndInRegions) {
  const driver &d = DRIVERS[std::get<0>(GetParam())];
  const oled_wires wires = oled_wires(std::get<1>(GetParam()));
  const int turns = TURN + std::get<2>(GetParam());
  const bool external = std::get<3>(GetParam());
  if (d.model == &SH1106_CONTROLLER && ROWS != 64) GTEST_SKIP() << "the SH1106 drives 64 rows";
  power_on(*d.model, turns, external);
  oled_setup setup;
  setup.wires = wires, setup.rows = ROWS, setup.quarter_turns = turns;
  setup.external_vcc = external;
  std::mt19937 random(std::uint32_t(turns * 7 + int(wires)));
  fill_plane_randomly(random);
  ASSERT_TRUE(d.begin(setup));
  // The RAM's noise cleared before the display went on.
  EXPECT_FALSE(glass_off);
  EXPECT_EQ(glass_lit(), 0);
  ASSERT_TRUE(d.write_plane());
  EXPECT_EQ(glass_copy(), plane_copy());

  // Regions at the edges and in the middle: the glass shows the new plane over the region's
  // pages (whole bytes in the glass's rows), the old one elsewhere.
  struct {
    int x, y, w, h;
  } regions[] = {
      {0, 0, 1, 1},    {V_WIDTH - 3, V_HEIGHT - 2, 3, 2}, {-5, 7, 20, 3},
      {30, -4, 9, 40}, {V_WIDTH - 1, 0, 10, V_HEIGHT},    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {5, 5, 0, 3},
  };
  for (const auto &r : regions) {
    const std::vector<std::uint8_t> before = glass_copy();
    fill_plane_randomly(random);
    ASSERT_TRUE(d.write_region(r.x, r.y, r.w, r.h));
    oled_span span{};
    const bool any = oled_region(setup, r.x, r.y, r.w, r.h, &span);
    for (int v = 0; v < ROWS; ++v)
      for (int u = 0; u < 128; ++u) {
        int x, y;
        switch (turns & 3) {
        case 0:
          x = u, y = v;
          break;
        case 1:
          x = v, y = V_HEIGHT - 1 - u;
          break;
        case 2:
          x = V_WIDTH - 1 - u, y = V_HEIGHT - 1 - v;
          break;
        default:
          x = V_WIDTH - 1 - v, y = u;
          break;
        }
        const bool inside =
            any && u >= span.u0 && u <= span.u1 && v / 8 >= span.p0 && v / 8 <= span.p1;
        const bool want = inside ? get_pixel(x, y)
                                 : (before[std::size_t(y * ROW_BYTES + x / 8)] >> (7 - x % 8)) & 1;
        ASSERT_EQ(lit_at(u, v, turns), want) << r.x << "," << r.y << " at glass " << u << ", " << v;
      }
  }
  ASSERT_TRUE(d.write_plane());
  EXPECT_EQ(glass_copy(), plane_copy());

  // Contrast, invert, flip, sleep and wake.
  ASSERT_TRUE(d.contrast(0x11));
  EXPECT_EQ(glass_brightness, 0x11);
  ASSERT_TRUE(d.invert(true));
  EXPECT_EQ(glass_lit(), 128 * ROWS - lit_count());
  ASSERT_TRUE(d.invert(false));
  ASSERT_TRUE(d.flip(true));
  EXPECT_EQ(glass_copy(), plane_turned_over());
  ASSERT_TRUE(d.write_region(0, 0, 9, 9)); // writes stay turned over
  EXPECT_EQ(glass_copy(), plane_turned_over());
  ASSERT_TRUE(d.flip(false));
  EXPECT_EQ(glass_copy(), plane_copy());
  ASSERT_TRUE(d.sleep());
  EXPECT_TRUE(glass_off);
  ASSERT_TRUE(d.wake());
  EXPECT_FALSE(glass_off);
  EXPECT_EQ(glass_copy(), plane_copy());
  EXPECT_TRUE(faults.empty()) << faults[0];
}

INSTANTIATE_TEST_SUITE_P(Mountings, OledDriver,
                         ::testing::Combine(::testing::Values(0, 1),
                                            ::testing::Values(int(oled_spi), int(oled_i2c)),
                                            ::testing::Values(0, 2), ::testing::Bool()));

TEST(OledDriverFaults, WrongAddressLeavesTheModuleDark) {
  power_on(SSD1306_CONTROLLER);
  oled_setup setup;
  setup.rows = ROWS, setup.quarter_turns = TURN, setup.address = 0x3D;
  EXPECT_FALSE(ssd1306_begin(setup));
  EXPECT_TRUE(glass_off);
  EXPECT_TRUE(faults.empty());
  EXPECT_TRUE(has(trace, "i2c 0x3D: no acknowledge (the module answers 0x3C)"));
}

TEST(OledDriverFaults, AnSsd1306DriverOnAnSh1106ShowsAShiftedPicture) {
  if (ROWS != 64) GTEST_SKIP() << "the SH1106 drives 64 rows";
  power_on(SH1106_CONTROLLER);
  oled_setup setup;
  setup.rows = ROWS, setup.quarter_turns = TURN;
  std::mt19937 random(5);
  fill_plane_randomly(random);
  ASSERT_TRUE(ssd1306_begin(setup));
  ASSERT_TRUE(ssd1306_write_plane());
  EXPECT_NE(glass_copy(), plane_copy());
  EXPECT_TRUE(has(trace, "cmd 0x8D: not an SH1106 command, ignored"));
}

TEST(OledDriverFaults, TheDriverRejectsAGlassItDoesNotFit) {
  power_on(SSD1306_CONTROLLER);
  oled_setup setup;
  setup.rows = ROWS, setup.quarter_turns = TURN + 1;
  EXPECT_FALSE(ssd1306_begin(setup));
  EXPECT_FALSE(ssd1306_write_plane()); // nor writes for it
  EXPECT_FALSE(sh1106_begin(setup));
  EXPECT_FALSE(sh1106_write_region(0, 0, 8, 8));
  setup.quarter_turns = TURN, setup.rows = ROWS == 64 ? 32 : 64;
  EXPECT_FALSE(ssd1306_begin(setup));
  EXPECT_TRUE(trace.empty());
}

} // namespace
