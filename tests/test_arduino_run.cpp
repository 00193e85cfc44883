// Whole runs of sketches in-process on the emulated clock: the pins of the buttons and the
// encoder, interrupts, Serial's input from the script, the wiring option, and SPI, the reset and
// BUSY lines and Wire against a recording controller.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "closing_line.h"
#include "emulator/board/board.h"
#include "emulator/run/runtime.h"
#include "emulator/run/script.h"

#include "Arduino.h"
#include "EEPROM.h"
#include "SPI.h"
#include "WiFi.h"
#include "Wire.h"
#include "quorvane_board.h"
#include "util/delay.h"

namespace {

std::function<void()> sketch_setup, sketch_loop;
std::map<std::string, std::string> files;

struct run_over {
  int status;
};

bool write_file(const std::string &path, const std::string &bytes, std::string *) {
  files[path] = bytes;
  return true;
}
bool read_file(const std::string &path, std::size_t, std::string *bytes, std::uint64_t *size,
               std::string *error) {
  const auto found = files.find(path);
  if (found == files.end()) return *error = "No such file or directory", false;
  *bytes = found->second;
  if (size) *size = bytes->size();
  return true;
}
void finish(int status) {
  throw run_over{status};
}
const runner_face FACE = {nullptr, nullptr, nullptr, write_file, read_file, finish,
                          nullptr, nullptr, nullptr, nullptr,    nullptr};

struct run_result {
  int status = -1;
  std::string out, err;
};

run_result run_sketch(
    app_options options, const char *script, std::function<void()> setup,
    std::function<void()> loop = [] {}) {
  files["script.txt"] = script;
  options.script = "script.txt";
  options.headless = true;
  sketch_setup = setup, sketch_loop = loop;
  run_result result;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  std::string error;
  if (!runtime_start(options, FACE, &error)) {
    result.status = 2;
    result.err = error;
  } else {
    try {
      runtime_run();
    } catch (const run_over &over) {
      result.status = over.status;
    }
  }
  result.out = testing::internal::GetCapturedStdout();
  result.err += testing::internal::GetCapturedStderr();
  return result;
}

// What a sketch saw, as text: "time level" lines, and the like.
std::vector<std::string> seen;

void note(const std::string &text) {
  seen.push_back(text);
}

} // namespace

// The sketch's own yield, replacing the core's weak one (and doing what it does): it counts.
int yields = 0;
void yield() {
  ++yields;
  arduino_tick();
}

void setup() {
  if (sketch_setup) sketch_setup();
}
void loop() {
  if (sketch_loop) sketch_loop();
}

namespace {

TEST(ArduinoRun, ButtonPinsAreLowWhileHeld) {
  seen.clear();
  int last_select = -1, last_up = -1;
  const run_result r = run_sketch(
      app_options(), "100 press select\n250 release select\n300 tap up\n300 tap up\n900 end\n",
      [] { pinMode(27, INPUT_PULLUP); },
      [&] {
        const int select = digitalRead(27), up = digitalRead(32);
        if (select != last_select)
          note(std::to_string(millis()) + " select " + std::to_string(select));
        if (up != last_up) note(std::to_string(millis()) + " up " + std::to_string(up));
        last_select = select, last_up = up;
      });
  EXPECT_EQ(r.status, 0) << r.err;
  // A tap holds the pin LOW 100 ms; a second tap follows after as long a gap.
  const std::vector<std::string> expected = {"0 select 1",   "0 up 1",   "100 select 0",
                                             "250 select 1", "300 up 0", "400 up 1",
                                             "500 up 0",     "600 up 1"};
  EXPECT_EQ(seen, expected);
}

TEST(ArduinoRun, APressAtZeroIsLowInSetup) {
  int level = -1;
  const run_result r =
      run_sketch(app_options(), "0 press back\n10 end\n", [&] { level = digitalRead(14); });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(level, LOW);
}

// Each read is a call of its own statement: every core function advances the emulated clock, and
// the order in which an expression's operands are evaluated is unspecified.
std::string levels() {
  const int a = digitalRead(34);
  const int b = digitalRead(35);
  return std::to_string(a) + std::to_string(b);
}

TEST(ArduinoRun, EncoderEdgesAndInterruptsInOrder) {
  seen.clear();
  // The sketch sits in a long delay; the interrupts still run at each edge's time, in order.
  const run_result r = run_sketch(
      app_options(), "100 turn 1\n200 turn -1\n300 turn 2\n400 end\n",
      [] {
        attachInterrupt(
            digitalPinToInterrupt(34),
            [] {
              const std::string time = std::to_string(millis());
              note(time + " A " + levels());
            },
            CHANGE);
        attachInterrupt(
            digitalPinToInterrupt(35),
            [] {
              const std::string time = std::to_string(millis());
              note(time + " B " + levels());
            },
            CHANGE);
      },
      [] { delay(150); });
  EXPECT_EQ(r.status, 0) << r.err;
  // Clockwise: A falls, B falls, A rises, B rises, 1 ms apart; counter-clockwise B leads.
  const std::vector<std::string> expected = {"100 A 01", "101 B 00", "102 A 10", "103 B 11",
                                             "200 B 10", "201 A 00", "202 B 01", "203 A 11",
                                             "300 A 01", "301 B 00", "302 A 10", "303 B 11",
                                             "304 A 01", "305 B 00", "306 A 10", "307 B 11"};
  EXPECT_EQ(seen, expected);
}

TEST(ArduinoRun, InterruptModesAndDeferral) {
  seen.clear();
  const run_result r = run_sketch(
      app_options(),
      "100 press select\n200 release select\n300 press up\n400 release up\n500 end\n",
      [] {
        attachInterrupt(
            27, [] { note("select falls at " + std::to_string(millis())); }, FALLING);
        attachInterrupt(
            32, [] { note("up rises at " + std::to_string(millis())); }, RISING);
      },
      [] {
        if (millis() == 290) {
          // Interrupts off across the up button's press and release: the rise waits for them.
          noInterrupts();
          delay(150);
          note("on again at " + std::to_string(millis()));
          interrupts();
        }
      });
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> expected = {"select falls at 100", "on again at 440",
                                             "up rises at 440"};
  EXPECT_EQ(seen, expected);
}

TEST(ArduinoRun, DetachedInterruptsAreQuiet) {
  seen.clear();
  const run_result r = run_sketch(
      app_options(), "100 tap select\n500 tap select\n900 end\n",
      [] {
        attachInterrupt(
            27, [] { note(std::to_string(millis())); }, CHANGE);
      },
      [] {
        if (millis() == 300) detachInterrupt(27);
      });
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> expected = {"100", "200"};
  EXPECT_EQ(seen, expected);
}

TEST(ArduinoRun, SerialReadsTheScriptsLines) {
  seen.clear();
  const run_result r =
      run_sketch(app_options(),
                 "100 serial 12 apples\\n\n200 serial x\\\\y\n300 serial 7.25\\n\n600 end\n", [] {
                   Serial.begin(9600);
                   note(std::to_string(Serial.available()));
                   Serial.setTimeout(200);
                   const long n = Serial.parseInt(); // waits for the line at 100
                   note(std::to_string(millis()) + " " + std::to_string(n));
                   note(Serial.readStringUntil('\n').c_str());
                   const int next = Serial.peek();
                   note(std::to_string(next) + " " + std::to_string(Serial.available()));
                   delay(150);
                   note(std::to_string(Serial.available()));
                   char bytes[4] = {};
                   const size_t read = Serial.readBytes(bytes, 3);
                   note(std::to_string(read) + " " + bytes);
                   note(std::to_string(millis()));
                   delay(100);
                   Serial.print(Serial.parseFloat(), 3);
                   Serial.println(bool(Serial) ? " ok" : " no");
                 });
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> expected = {"0", "100 12", " apples", "-1 0",
                                             "3", "3 x\\y", "250"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(r.out.substr(0, 16), "7.250 ok\r\n600 ms");
}

TEST(ArduinoRun, SerialFindsText) {
  seen.clear();
  const run_result r = run_sketch(app_options(), "10 serial aaXaXYZ 123,45\\n\n3000 end\n", [] {
    Serial.setTimeout(100);
    note(std::to_string(Serial.find("aXY"))); // a partial match that starts anew inside itself
    note(std::to_string(Serial.parseInt()));
    note(std::to_string(Serial.findUntil("9", ","))); // the terminator comes first
    note(std::to_string(Serial.parseInt(SKIP_NONE))); // 45 follows at once
    // The clock read after find has waited, in a statement of its own.
    const bool found = Serial.find("nothing");
    note(std::to_string(found) + " " + std::to_string(millis()));
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "123", "0", "45", "0 110"}));
}

// Numbers past long's 64 bits wrap modulo 2^64, as the common cores' 32-bit long wraps, and never
// overflow a signed type (the sanitized build checks that).
TEST(ArduinoRun, SerialParseIntWrapsPastLong) {
  struct Case {
    std::string text;
    long expected;
  };
  const Case cases[] = {
      {"42", 42},
      {"-7", -7},
      {"9223372036854775807", 9223372036854775807L},
      {"9223372036854775808", std::numeric_limits<long>::min()},
      {"-9223372036854775808", std::numeric_limits<long>::min()},
      {"-9223372036854775809", 9223372036854775807L},
      {"18446744073709551615", -1},
      {"18446744073709551616", 0},
      {"99999999999999999999", 7766279631452241919L},
      {"1" + std::string(30, '0'), 5076944270305263616L},
      {"-10000000000000000000", 8446744073709551616L},
      {std::string(100, '9'), -1}, // 10^100 is a multiple of 2^64
  };
  std::string line = "10 serial";
  for (const Case &c : cases) line += " " + c.text;
  std::vector<long> got;
  const run_result r = run_sketch(app_options(), (line + "\\n\n500 end\n").c_str(), [&] {
    Serial.setTimeout(100);
    for (std::size_t i = 0; i < sizeof cases / sizeof *cases; ++i) got.push_back(Serial.parseInt());
  });
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(got.size(), sizeof cases / sizeof *cases);
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], cases[i].expected) << cases[i].text;
}

// parseFloat adds each digit after the point times a unit that shrinks tenfold, as the cores do:
// however many digits follow, the value stays finite.
TEST(ArduinoRun, SerialParseFloatOfLongFractions) {
  struct Case {
    std::string text;
    float expected;
  };
  const Case cases[] = {
      {"3.25", 3.25f},
      {"-0.5", -0.5f},
      {".5", 0.5f},
      {"0." + std::string(8, '1'), 0.11111111f},
      {"0." + std::string(310, '1'), 0.11111111f},
      {"0." + std::string(324, '1'), 0.11111111f},
      {"-0." + std::string(400, '1'), -0.11111111f},
      {"0." + std::string(330, '0') + "1", 0.0f}, // a digit past the smallest double adds nothing
      {"12." + std::string(320, '5'), 12.555555f},
      {"123456789012345678901234567890", 1.2345679e29f},
  };
  std::string line = "10 serial";
  for (const Case &c : cases) line += " " + c.text;
  std::vector<float> got;
  const run_result r = run_sketch(app_options(), (line + "\\n\n500 end\n").c_str(), [&] {
    Serial.setTimeout(100);
    for (std::size_t i = 0; i < sizeof cases / sizeof *cases; ++i)
      got.push_back(Serial.parseFloat());
  });
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(got.size(), sizeof cases / sizeof *cases);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(std::isfinite(got[i])) << cases[i].text.substr(0, 20) << "…: " << got[i];
    EXPECT_FLOAT_EQ(got[i], cases[i].expected) << cases[i].text.substr(0, 20) << "…";
  }
}

TEST(ArduinoRun, AppFunctionsBesideThePins) {
  int presses = -1, steps = 0;
  const run_result r = run_sketch(
      app_options(), "100 tap select\n150 tap select\n200 turn 3\n900 end\n", [] {},
      [&] {
        if (millis() == 800) presses = button_presses(button_select), steps = encoder_steps();
      });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(steps, 3);
}

TEST(ArduinoRun, SerialScriptLines) {
  script s;
  std::string error;
  ASSERT_TRUE(parse_script("10 serial  two  words \n20 serial a\\nb\\\\c\\r\\t\n"
                           "30 serial hash # a comment\n",
                           &s, &error))
      << error;
  ASSERT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.events[0].action, action_serial);
  EXPECT_EQ(event_path(s, s.events[0]), "two  words"); // inner spaces kept, the ends' dropped
  EXPECT_EQ(event_path(s, s.events[1]), "a\nb\\c\r\t");
  EXPECT_EQ(event_path(s, s.events[2]), "hash");
  struct Case {
    const char *text, *error;
  };
  const Case cases[] = {
      {"10 serial\n", "1: serial takes the text to send"},
      {"10 serial a\\x\n", "1: serial takes text whose escapes are \\n, \\r, \\t or \\\\"},
      {"10 serial ends\\\n", "1: serial takes text whose escapes are \\n, \\r, \\t or \\\\"},
  };
  for (const Case &c : cases) {
    std::uint32_t line = 0;
    EXPECT_FALSE(parse_script(c.text, &s, &error, &line)) << c.text;
    EXPECT_EQ(std::to_string(line) + ": " + error, c.error);
  }
}

TEST(ArduinoRun, ThePinsOption) {
  app_options options;
  std::string error;
  ASSERT_TRUE(set_option("pins", "select=2,enc-a=12,cs=27", &options, &error)) << error;
  EXPECT_EQ(options.pins[wire_select], 2);
  EXPECT_EQ(options.pins[wire_enc_a], 12);
  EXPECT_EQ(options.pins[wire_cs], 27); // select's default pin is free now
  EXPECT_EQ(options.pins[wire_dc], 17);
  int level = -1;
  run_sketch(
      options, "50 press select\n60 end\n", [] {},
      [&] {
        if (millis() == 55) level = digitalRead(2);
      });
  EXPECT_EQ(level, LOW);

  struct Case {
    const char *value, *error;
  };
  const Case cases[] = {
      {"cs=5,cs=6", "--pins 'cs=5,cs=6': cs is given twice"},
      {"led=3", "--pins 'led=3': 'led' is not a wire"},
      {"up=5", "--pins 'up=5': pin 5 is wired to both cs and up"},
      {"up=3,down=3", "--pins 'up=3,down=3': pin 3 is wired to both up and down"},
      {"up=256", "--pins 'up=256': '256' is not a pin from 0 to 255"},
      {"up=-1", "--pins 'up=-1': '-1' is not a pin from 0 to 255"},
      {"up", "--pins 'up': 'up' is not NAME=PIN"},
      {"up=1,", "--pins 'up=1,': '' is not NAME=PIN"},
      {"", "--pins '': empty"},
      // Bytes that are not text are quoted as escapes: the message stays one line.
      {"a\nb", "--pins 'a\\nb': 'a\\nb' is not NAME=PIN"},
      {"c\rs=5", "--pins 'c\\rs=5': 'c\\rs' is not a wire"},
      {"up=5\n", "--pins 'up=5\\n': '5\\n' is not a pin from 0 to 255"},
      {"up=\x1b[2J", "--pins 'up=\\x1b[2J': '\\x1b[2J' is not a pin from 0 to 255"},
  };
  const std::string wires =
      " (wires: cs, dc, rst, busy, up, down, left, right, select, back, enc-a, enc-b)";
  for (const Case &c : cases) {
    app_options o;
    std::string why;
    EXPECT_FALSE(set_option("pins", c.value, &o, &why)) << c.value;
    EXPECT_EQ(why, c.error + wires);
    EXPECT_EQ(why.find_first_of("\r\n"), std::string::npos) << why;
    EXPECT_EQ(o.pins[wire_up], 32); // a bad option changes nothing
  }
  const char *argv[] = {"sketch", "--pins", "up=5"};
  app_options o;
  std::string message;
  EXPECT_EQ(parse_options(3, argv, &o, &message), options_bad);
}

// ---- A controller that records what reaches it
// ---------------------------------------------------

std::vector<std::string> wire_log;
bool busy_now = false;

std::string hex(std::uint8_t b) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string(1, digits[b >> 4]) + digits[b & 15];
}

const controller_model RECORDER = {
    "recorder",
    [](const board_setup &, std::string *) { return true; },
    [](const board_setup &) { wire_log.push_back("power on"); },
    [](bool low) { wire_log.push_back(low ? "reset low" : "reset high"); },
    [](bool data, std::uint8_t byte) { wire_log.push_back((data ? "D " : "C ") + hex(byte)); },
    nullptr,
    [](std::uint8_t address, const std::uint8_t *bytes, std::size_t n) {
      std::string line = "I2C " + hex(address) + ":";
      for (std::size_t k = 0; k < n; ++k) line += " " + hex(bytes[k]);
      if (n > 8) line = "I2C " + hex(address) + ": " + std::to_string(n) + " bytes";
      wire_log.push_back(line);
      return address == 0x3C;
    },
    [] { return busy_now; },
    nullptr,
};

TEST(ArduinoRun, SpiReachesTheControllerOnlyWhileSelected) {
  wire_log.clear();
  app_options options;
  options.controller = &RECORDER;
  seen.clear();
  const run_result r = run_sketch(options, "10 end\n", [] {
    SPI.begin();
    SPI.transfer(0x11); // the chip select is no output yet: its line is high
    pinMode(5, OUTPUT);
    pinMode(17, OUTPUT);
    digitalWrite(5, LOW);
    digitalWrite(17, LOW);
    note(std::to_string(SPI.transfer(0x12)));
    digitalWrite(17, HIGH);
    uint8_t bytes[] = {0xA0, 0x0B};
    SPI.transfer(bytes, 2);
    note(std::to_string(bytes[0]) + " " + std::to_string(bytes[1]));
    SPI.transfer16(0x1234);
    SPI.beginTransaction(SPISettings(2000000, LSBFIRST, SPI_MODE0));
    SPI.transfer(0x01);     // bit 0 first: the controller receives 0x80
    SPI.transfer16(0x1234); // the low byte first, each reversed
    SPI.endTransaction();
    SPI.setBitOrder(MSBFIRST);
    digitalWrite(5, HIGH);
    SPI.transfer(0x55); // deselected
  });
  // The two bytes that reached nobody are named; the module took its own, so they are no fault.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(without_energy(r.out).find(
                ", faults 0; spi: 2 bytes with cs high, beside the module's own; the glass "
                "never changed though the app sent 10 bytes\n"),
            std::string::npos)
      << r.out;
  const std::vector<std::string> expected = {"power on", "C 12", "D A0", "D 0B", "D 12",
                                             "D 34",     "D 80", "D 2C", "D 48"};
  EXPECT_EQ(wire_log, expected);
  EXPECT_EQ(seen, (std::vector<std::string>{"255", "255 255"}));
}

TEST(ArduinoRun, ResetAndBusyLines) {
  wire_log.clear();
  seen.clear();
  app_options options;
  options.controller = &RECORDER;
  options.pins[wire_rst] = 21;
  options.pins[wire_busy] = 22;
  const run_result r = run_sketch(options, "100 end\n", [] {
    digitalWrite(21, LOW); // not an output yet: the line stays high
    pinMode(21, OUTPUT);   // now it is driven low: the reset starts
    digitalWrite(21, LOW);
    delay(10);
    digitalWrite(21, HIGH); // its rising edge ends it
    digitalWrite(21, HIGH);
    busy_now = true;
    note(std::to_string(digitalRead(22)));
    busy_now = false;
    note(std::to_string(digitalRead(22)));
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(wire_log, (std::vector<std::string>{"power on", "reset low", "reset high"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "0"}));
}

TEST(ArduinoRun, WireTransmissionsAreTransfers) {
  wire_log.clear();
  seen.clear();
  app_options options;
  options.controller = &RECORDER;
  const run_result r = run_sketch(options, "100 end\n", [] {
    Wire.begin();
    Wire.setClock(400000);
    Wire.beginTransmission(0x3C);
    Wire.write(0x00);
    const uint8_t commands[] = {0xAE, 0xA1};
    note(std::to_string(Wire.write(commands, 2)));
    note(std::to_string(Wire.endTransmission()));
    Wire.beginTransmission(0x3D);
    Wire.write(0x40);
    note(std::to_string(Wire.endTransmission()));
    // A transmission longer than the 128-byte buffer is cut.
    Wire.beginTransmission(0x3C);
    int written = 0;
    for (int i = 0; i < 130; ++i) written += int(Wire.write(uint8_t(i)));
    note(std::to_string(written));
    note(std::to_string(Wire.endTransmission()));
    const uint8_t received = Wire.requestFrom(0x3C, 1);
    const int available = Wire.available();
    note(std::to_string(received) + " " + std::to_string(available) + " " +
         std::to_string(Wire.read()));
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(wire_log, (std::vector<std::string>{"power on", "I2C 3C: 00 AE A1", "I2C 3D: 40",
                                                "I2C 3C: 128 bytes"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "0", "2", "128", "0", "0 0 -1"}));
}

TEST(ArduinoRun, NothingOnTheBusWithoutAController) {
  seen.clear();
  const run_result r = run_sketch(app_options(), "100 end\n", [] {
    Wire.beginTransmission(0x3C);
    Wire.write(0x00);
    note(std::to_string(Wire.endTransmission()));
    pinMode(5, OUTPUT);
    digitalWrite(5, LOW);
    note(std::to_string(SPI.transfer(0x12)));
    const int busy = digitalRead(4);
    note(std::to_string(busy) + std::to_string(analogRead(0)));
    analogWrite(13, 77);
    note(std::to_string(analogWritten(13)));
    Serial.print("serial out");
  });
  // The bytes went nowhere, and the run says so: a fault.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "app: bus: 2 bytes sent and no controller to take them: give --panel or "
                   "--controller\n");
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "255", "00", "77"}));
  EXPECT_EQ(r.out.substr(0, 10), "serial out");
}

// Each way a sketch's bytes can go nowhere, or change nothing, names itself: on standard error
// with its count and what to do when it is a fault (status 1), and in the closing line (which
// says that the glass never changed only when no fault says why).
TEST(ArduinoRun, ABlankPanelSaysWhy) {
  struct Case {
    const char *what;
    const controller_model *controller;
    int cs_pin;
    std::function<void()> setup;
    int status;
    const char *err;
    const char *closing; // the closing line after "not reached"
  };
  const auto spi_on = [](int pin, int bytes) {
    pinMode(pin, OUTPUT);
    digitalWrite(pin, HIGH);
    digitalWrite(pin, LOW);
    for (int k = 0; k < bytes; ++k) SPI.transfer(0x40);
    digitalWrite(pin, HIGH);
  };
  const auto i2c_to = [](int address) {
    Wire.beginTransmission(std::uint8_t(address));
    Wire.write(0x00);
    Wire.endTransmission();
  };
  const Case cases[] = {
      {"no controller", nullptr, 5, [&] { spi_on(5, 3); }, 1,
       "app: bus: 3 bytes sent and no controller to take them: give --panel or --controller\n",
       ", faults 1; bus: 3 bytes sent and no controller to take them\n"},
      {"no controller, over I2C", nullptr, 5, [&] { i2c_to(0x3C); }, 1,
       "app: bus: 1 byte sent and no controller to take them: give --panel or --controller\n",
       ", faults 1; bus: 1 byte sent and no controller to take them\n"},
      {"the sketch's cs on another pin", &RECORDER, 5, [&] { spi_on(12, 4); }, 1,
       "app: spi: 4 bytes with cs high \xE2\x80\x94 the module's cs is pin 5; the sketch drives "
       "pin 12? see --pins\n",
       ", faults 1; spi: 4 bytes with cs high\n"},
      {"--pins cs=12, the sketch's on 5", &RECORDER, 12, [&] { spi_on(5, 2); }, 1,
       "app: spi: 2 bytes with cs high \xE2\x80\x94 the module's cs is pin 12; the sketch drives "
       "pin 5? see --pins\n",
       ", faults 1; spi: 2 bytes with cs high\n"},
      {"no pin known", &RECORDER, 5, [] { SPI.transfer(0x40); }, 1,
       "app: spi: 1 byte with cs high \xE2\x80\x94 the module's cs is pin 5; see --pins\n",
       ", faults 1; spi: 1 byte with cs high\n"},
      {"an address nobody answers", &RECORDER, 5,
       [&] { i2c_to(0x3D), i2c_to(0x3C), i2c_to(0x3D), i2c_to(0x10); }, 0, "",
       ", faults 0; i2c: 1 transfer to 0x10 not acknowledged; i2c: 2 transfers to 0x3D not "
       "acknowledged; the glass never changed though the app sent 4 bytes\n"},
      {"bytes taken, the glass unchanged", &RECORDER, 5, [&] { spi_on(5, 2); }, 0, "",
       ", faults 0; the glass never changed though the app sent 2 bytes\n"},
      {"another device's bytes beside the module's", &RECORDER, 5,
       [&] {
         spi_on(5, 2);
         spi_on(12, 3);
       },
       0, "",
       ", faults 0; spi: 3 bytes with cs high, beside the module's own; the glass never changed "
       "though the app sent 5 bytes\n"},
      {"the fault withdrawn once the module takes its own", &RECORDER, 5,
       [&] {
         spi_on(12, 1);
         spi_on(5, 1);
       },
       0, "",
       ", faults 0; spi: 1 byte with cs high, beside the module's own; the glass never changed "
       "though the app sent 2 bytes\n"},
      {"nothing sent, nothing said", nullptr, 5, [] { pinMode(5, OUTPUT); }, 0, "", "\n"},
  };
  for (const Case &c : cases) {
    wire_log.clear();
    app_options options;
    options.controller = c.controller;
    options.pins[wire_cs] = c.cs_pin; // 12 is no other line's pin; 5 is then none's
    const run_result r = run_sketch(options, "100 end\n", c.setup);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    const std::string out = without_energy(r.out);
    const std::size_t counts = out.rfind("not reached");
    ASSERT_NE(counts, std::string::npos) << c.what << ": " << r.out;
    EXPECT_EQ(out.substr(counts + 11), c.closing) << c.what;
  }
}

// expect-serial: a line of the Serial output so far; expect-serial-file: the whole of it. Each
// fails as an expect does, with the output's last lines after its place.
TEST(ArduinoRun, ExpectSerial) {
  struct Case {
    const char *script;
    bool update;
    int status;
    const char *err;
    const char *expects;
  };
  const Case cases[] = {
      {"100 expect-serial ready\n", false, 0, "", "expects 1 passed, 0 failed, 0 not reached"},
      {"600 expect-serial half way\n600 expect-serial ready\n", false, 0, "",
       "expects 2 passed, 0 failed, 0 not reached"},
      {"100 expect-serial half way\n", false, 1,
       "app: script.txt:1: expect-serial at 100 ms: no line of the Serial output so far is 'half "
       "way'; its last line:\napp: script.txt:1:   ready\n",
       "expects 0 passed, 1 failed, 0 not reached"},
      {"600 expect-serial read\n", false, 1,
       "app: script.txt:1: expect-serial at 600 ms: no line of the Serial output so far is "
       "'read'; its last 2 lines:\napp: script.txt:1:   ready\napp: script.txt:1:   half way\n",
       "expects 0 passed, 1 failed, 0 not reached"},
      {"0 expect-serial ready\n", false, 1,
       "app: script.txt:1: expect-serial at 0 ms: no line of the Serial output so far is "
       "'ready'; it printed nothing\n",
       "expects 0 passed, 1 failed, 0 not reached"},
      {"600 expect-serial-file golden.txt\n", false, 0, "",
       "expects 1 passed, 0 failed, 0 not reached"},
      {"100 expect-serial-file golden.txt\n", false, 1,
       "app: script.txt:1: expect-serial-file at 100 ms: the Serial output differs from "
       "'golden.txt' at line 2: nothing where the file has 'half way'; its last line:\n"
       "app: script.txt:1:   ready\n",
       "expects 0 passed, 1 failed, 0 not reached"},
      {"600 expect-serial-file lf.txt\n", false, 1,
       "app: script.txt:1: expect-serial-file at 600 ms: the Serial output differs from "
       "'lf.txt' only in its line ends; its last 2 lines:\napp: script.txt:1:   ready\n"
       "app: script.txt:1:   half way\n",
       "expects 0 passed, 1 failed, 0 not reached"},
      {"600 expect-serial-file missing.txt\n", false, 1,
       "app: script.txt:1: expect-serial-file at 600 ms: cannot read 'missing.txt': No such file "
       "or directory; run with --update to make it\n",
       "expects 0 passed, 1 failed, 0 not reached"},
      {"1000 expect-serial never\n", false, 1,
       "app: script.txt:1: expect-serial at 1000 ms: not reached: the run ended at 800 ms\n",
       "expects 0 passed, 0 failed, 1 not reached"},
      {"600 expect-serial-file made.txt\n", true, 0, "",
       "expects 1 passed, 0 failed, 0 not reached"},
  };
  for (const Case &c : cases) {
    files.clear();
    files["golden.txt"] = "ready\r\nhalf way\r\n";
    files["lf.txt"] = "ready\nhalf way\n";
    app_options options;
    options.update = c.update;
    options.until_ms = 800;
    bool said = false;
    const run_result r = run_sketch(
        options, c.script, [] { Serial.println("ready"); },
        [&] {
          if (millis() >= 500 && !said) Serial.println("half way"), said = true;
        });
    EXPECT_EQ(r.status, c.status) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
    EXPECT_NE(r.out.find(c.expects), std::string::npos) << c.script << r.out;
    if (c.update) {
      EXPECT_EQ(files["made.txt"], "ready\r\nhalf way\r\n");
      EXPECT_NE(r.out.find("script.txt:1: updated 'made.txt' (new)\n"), std::string::npos) << r.out;
    }
  }
}

TEST(ArduinoRun, TimeAndLoops) {
  seen.clear();
  int loops = 0;
  const run_result r = run_sketch(
      app_options(), "1000 end\n",
      [] {
        const unsigned long t0 = micros();
        delayMicroseconds(250);
        note(std::to_string(micros() - t0 >= 250 && micros() - t0 < 260));
        const unsigned long m0 = millis();
        while (millis() - m0 < 20) {
        }
        note(std::to_string(millis()));
      },
      [&] { ++loops; });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "20"}));
  EXPECT_GT(loops, 900);
}

// ---- Fast pins, pulseIn, tone, EEPROM and yield ------------------------------------------------

TEST(ArduinoRun, PortRegistersDriveThePins) {
  wire_log.clear();
  seen.clear();
  app_options options;
  options.controller = &RECORDER;
  const run_result r = run_sketch(options, "100 tap select\n400 end\n", [] {
    // The panel's chip select (5) and data/command (17) through the registers, as fast display
    // libraries drive them: the SPI bytes reach the controller as with digitalWrite.
    volatile uint32_t *cs_port = portOutputRegister(digitalPinToPort(5));
    volatile uint32_t *dc_port = portOutputRegister(digitalPinToPort(17));
    *portModeRegister(digitalPinToPort(5)) |= digitalPinToBitMask(5);
    *portModeRegister(digitalPinToPort(17)) |= digitalPinToBitMask(17);
    *cs_port |= digitalPinToBitMask(5);
    SPI.transfer(0x10); // deselected
    *dc_port &= ~digitalPinToBitMask(17);
    *cs_port &= ~digitalPinToBitMask(5);
    SPI.transfer(0x11); // a command
    *dc_port |= digitalPinToBitMask(17);
    SPI.transfer(0x12); // data
    *cs_port |= digitalPinToBitMask(5);
    // A pin of another port, written both ways: the register and digitalWrite agree.
    pinMode(40, OUTPUT);
    *portOutputRegister(digitalPinToPort(40)) |= digitalPinToBitMask(40);
    note("40 " + std::to_string(digitalRead(40)));
    digitalWrite(40, LOW);
    note("register " +
         std::to_string((*portOutputRegister(digitalPinToPort(40)) >> (40 % 32)) & 1));
    *portModeRegister(digitalPinToPort(40)) &= ~digitalPinToBitMask(40); // an open input now
    note("input " + std::to_string(digitalRead(40)));
    // The input register: the select button (27) LOW while the tap holds it.
    volatile uint32_t *in = portInputRegister(digitalPinToPort(27));
    const uint32_t mask = digitalPinToBitMask(27);
    delay(50);
    note("select " + std::to_string((*in & mask) != 0));
    delay(100);
    note("select " + std::to_string((*in & mask) != 0));
    delay(100);
    note("select " + std::to_string((*in & mask) != 0));
    note(std::to_string(digitalPinToPort(5)) + " " + std::to_string(digitalPinToPort(40)) + " " +
         std::to_string(digitalPinToPort(255)));
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(wire_log, (std::vector<std::string>{"power on", "C 11", "D 12"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"40 1", "register 0", "input 0", "select 1", "select 0",
                                            "select 1", "1 2 8"}));
}

TEST(ArduinoRun, PulseInMeasuresOrTimesOut) {
  seen.clear();
  const run_result r = run_sketch(app_options(), "100 tap select\n1000 press up\n3000 end\n", [] {
    pinMode(27, INPUT_PULLUP);
    // The tap holds select LOW from 100 to 200 ms: a LOW pulse of 100 ms.
    const unsigned long low = pulseIn(27, LOW);
    note("low " + std::to_string(low) + " at " + std::to_string(millis()));
    // Select stays HIGH from here on: no HIGH pulse ends within 50 ms.
    note("high " + std::to_string(pulseIn(27, HIGH, 50000UL)));
    // Up goes LOW at 1000 ms and stays there: the pulse never ends.
    note("up " + std::to_string(pulseInLong(32, LOW, 1000000UL)));
  });
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(seen.size(), 3u);
  // Polled once a µs (each read a runner call): within a few µs of the 100 ms.
  const unsigned long low = std::stoul(seen[0].substr(4));
  EXPECT_GE(low, 99990u) << seen[0];
  EXPECT_LE(low, 100010u) << seen[0];
  EXPECT_EQ(seen[0].substr(seen[0].find(" at ")), " at 200");
  EXPECT_EQ(seen[1], "high 0");
  EXPECT_EQ(seen[2], "up 0");
}

TEST(ArduinoRun, TonesAreRecorded) {
  seen.clear();
  const run_result r = run_sketch(app_options(), "1000 end\n", [] {
    note(std::to_string(toneFrequency(25)));
    tone(25, 440);
    tone(26, 880, 100);
    note(std::to_string(toneFrequency(25)) + " " + std::to_string(toneFrequency(26)));
    delay(150); // 26's duration is over
    note(std::to_string(toneFrequency(25)) + " " + std::to_string(toneFrequency(26)));
    noTone(25);
    note(std::to_string(toneFrequency(25)));
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "440 880", "440 0", "0"}));
}

TEST(ArduinoRun, EepromKeepsBytesForTheRun) {
  for (int run = 0; run < 2; ++run) {
    seen.clear();
    const run_result r = run_sketch(app_options(), "10 end\n", [] {
      note(std::to_string(EEPROM.read(0)) + " " + std::to_string(EEPROM.length())); // erased
      EEPROM.write(0, 7);
      EEPROM[1] = 5;
      EEPROM[1] += 3;
      EEPROM[2]++;
      EEPROM.update(3, 9);
      const float f = 2.5f;
      EEPROM.put(10, f);
      float back = 0;
      EEPROM.get(10, back);
      note(std::to_string(EEPROM.read(0)) + " " + std::to_string(EEPROM[1]) + " " +
           std::to_string(EEPROM[2]) + " " + std::to_string(EEPROM.read(3)) + " " +
           std::to_string(back)); // reads only: their order does not matter
      // Outside the length: 0 read, nothing written; begin(size) sets another length.
      EEPROM.write(1024, 1);
      note(std::to_string(EEPROM.read(1024)) + " " + std::to_string(EEPROM.read(-1)));
      const bool larger = EEPROM.begin(2048);
      const int beyond_old_end = EEPROM.read(1024);
      const int length = EEPROM.length();
      const bool too_large = EEPROM.begin(5000);
      note(std::to_string(larger) + " " + std::to_string(beyond_old_end) + " " +
           std::to_string(length) + " " + std::to_string(too_large));
    });
    EXPECT_EQ(r.status, 0) << r.err;
    // Each run starts erased, whatever the one before wrote.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"255 1024", "7 8 0 9 2.500000", "0 0", "1 255 2048 0"}))
        << "run " << run;
  }
}

TEST(ArduinoRun, DelayCallsYieldAndKeepsItsTime) {
  seen.clear();
  const run_result r = run_sketch(app_options(), "100 end\n", [] {
    const unsigned long start = micros();
    const int before = yields;
    delay(10);
    note(std::to_string(yields - before) + " " + std::to_string(micros() - start));
    const unsigned long plain = micros();
    delayMicroseconds(10000);
    note(std::to_string(micros() - plain));
    const int again = yields;
    _delay_ms(2.5);
    note(std::to_string(yields - again));
  });
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(seen.size(), 3u);
  // yield as delay starts and at each millisecond it passes (the first and last parts of a
  // delay that does not start on a millisecond are each one more).
  const int delay_yields = std::stoi(seen[0]);
  EXPECT_GE(delay_yields, 10) << seen[0];
  EXPECT_LE(delay_yields, 11) << seen[0];
  // The delay takes as long as the plain wait of as many µs, whatever yield does.
  EXPECT_EQ(seen[0].substr(seen[0].find(' ') + 1), seen[1]);
  EXPECT_GE(std::stoi(seen[2]), 2); // _delay_ms(2.5): delay(2), then delayMicroseconds(500)
}

// WiFi switches the board's radio: on with begin (transmitting while it connects, the esp32
// preset's 1.5 s, then listening), off with disconnect, mode(WIFI_OFF) and a deep sleep; the
// energy account draws the radio's figures meanwhile (the board's own set to nothing here). (A
// sleep here would put this program's globals back as the sketch's: test_app_energy.cpp holds
// the radio off through a sleep.)
TEST(ArduinoRun, WiFiSwitchesTheRadio) {
  seen.clear();
  app_options options;
  std::string why;
  ASSERT_TRUE(
      energy_parse_figures("board", "active=0nA,wait=0nA,bus=0nA", &options.energy_given, &why));
  ASSERT_TRUE(energy_parse_figures("panel", "idle=0nA", &options.energy_given, &why));
  const std::string csv = testing::TempDir() + "wifi_energy.csv";
  options.energy_csv = csv;
  const run_result r = run_sketch(options, "20000 end\n", [] {
    note("before " + std::to_string(WiFi.status()));
    WiFi.begin("home", "secret");
    note("begun " + std::to_string(WiFi.status()));
    delay(1000);
    note("1 s " + std::to_string(WiFi.status()) + " " + WiFi.SSID().c_str());
    delay(600);
    note("1.6 s " + std::to_string(WiFi.status()) + " " + WiFi.SSID().c_str() + " " +
         std::to_string(WiFi.isConnected()));
    WiFi.disconnect();
    note("disconnected " + std::to_string(WiFi.status()) + " " + std::to_string(energy_radio_on()));
    WiFi.begin(String("home"));
    delay(2000);
    WiFi.mode(WIFI_OFF);
    note("off " + std::to_string(WiFi.status()) + " " + std::to_string(WiFi.getMode()));
    WiFi.mode(WIFI_STA); // a mode alone leaves the radio off
    note("sta " + std::to_string(WiFi.status()) + " " + std::to_string(energy_radio_on()));
  });
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  const std::vector<std::string> wanted = {
      "before 0", "begun 6", "1 s 6 ", "1.6 s 3 home 1", "disconnected 0 0", "off 0 0", "sta 0 0"};
  EXPECT_EQ(seen, wanted);
  // The radio's lines: each time on, 1.5 s transmitting at 140 mA (the esp32 preset's
  // 120-160 mA), then listening at 100 mA until off; the account's charge is their sum.
  FILE *in = std::fopen(csv.c_str(), "r");
  ASSERT_NE(in, nullptr);
  char line[256];
  std::vector<std::pair<std::uint64_t, std::string>> radio;
  while (std::fgets(line, sizeof line, in)) {
    unsigned long long ms, us;
    char part[16], state[16];
    if (std::sscanf(line, "%llu.%llu,%15[^,],%15[^,],", &ms, &us, part, state) == 4 &&
        std::string(part) == "radio")
      radio.push_back({ms * 1000 + us, state});
  }
  std::fclose(in);
  std::remove(csv.c_str());
  ASSERT_EQ(radio.size(), 7u);
  std::uint64_t fc = 0;
  for (int k = 0; k < 2; ++k) {
    const std::uint64_t on = radio[1 + 3 * k].first, listen = radio[2 + 3 * k].first,
                        off = radio[3 + 3 * k].first;
    EXPECT_EQ(radio[1 + 3 * k].second, "transmit");
    EXPECT_EQ(radio[2 + 3 * k].second, "listen");
    EXPECT_EQ(radio[3 + 3 * k].second, "off");
    EXPECT_EQ(listen - on, 1500000u);
    fc += 140000000ULL * (listen - on) + 100000000ULL * (off - listen);
  }
  EXPECT_EQ(radio[3].first / 1000, 1600u); // disconnect at 1.6 s, the second off 2 s after
  EXPECT_EQ((radio[6].first - radio[4].first) / 1000, 2000u);
  const energy_charge q = energy_total(20000000);
  EXPECT_EQ(q.pc * 1000 + q.fc, fc);
}

} // namespace
