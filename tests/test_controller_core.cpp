// The core's side of the controllers: the options, the bus without a controller, the faults in
// the title and the closing line, and the OLED glass's brightness.
#include "closing_line.h"
#include "controller_run.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The argument list comes by value so that a program name can be put in front of it: the cases
// then list just their options, which start at index 1 as in a real argv.
options_result parse(std::vector<const char *> args, app_options *options, std::string *message) {
  args.insert(args.begin(), "my_app");
  return parse_options(int(args.size()), args.data(), options, message);
}

TEST(ControllerCore, Options) {
  app_options o;
  std::string message;
  // Both spellings of a value are mixed here, as the next argument and after an equals sign.
  ASSERT_EQ(
      parse({"--headless", "--controller", "ssd1680", "--panel-turns=3", "--bus-trace", "bus.txt"},
            &o, &message),
      options_run)
      << message;
  // An assertion that stops the test, since the next line reads through the pointer.
  ASSERT_NE(o.controller, nullptr);
  EXPECT_STREQ(o.controller->name, "ssd1680");
  EXPECT_EQ(o.panel_turns, 3);
  EXPECT_EQ(o.bus_trace, "bus.txt");
  // The page's address: one option at a time.
  app_options page;
  // Names are given here without the leading dashes.
  std::string error;
  EXPECT_TRUE(set_option("controller", "uc8176", &page, &error));
  EXPECT_STREQ(page.controller->name, "uc8176");

  // Each message is a fragment to be found in the real one. The first stops inside the list of
  // names, so controllers added after uc8176 don't break it.
  const struct {
    std::vector<const char *> args;
    const char *message;
  } bad[] = {
      {{"--controller", "ssd9999"},
       "--controller 'ssd9999' is not a controller (ssd1680, ssd1681, ssd1683, uc8176"},
      {{"--controller", "uc8176", "--panel-turns", "4"},
       "--panel-turns '4' is not a whole number from 0 to 3"},
      {{"--panel-turns", "1"}, "--panel-turns needs --controller"},
      {{"--bus-trace", "x.txt"}, "--bus-trace needs --controller"},
      {{"--controller", "uc8176", "--bus-trace="}, "--bus-trace '' is not a file"},
  };
  // Fresh options for every case: a controller left over from an earlier one would satisfy the two
  // that expect "needs --controller".
  for (const auto &c : bad) {
    app_options b;
    std::string m;
    EXPECT_EQ(parse(c.args, &b, &m), options_bad) << c.message;
    EXPECT_NE(m.find(c.message), std::string::npos) << m;
  }
}

TEST(ControllerCore, TheBusWithoutAController) {
  const run_result r = run_bus(app_options(), [] {
    const std::uint64_t t = runtime_now_us();
    const std::vector<std::uint8_t> bytes(100, 0x55);
    bus_command(0x12);
    bus_data(bytes.data(), bytes.size());
    // One command byte and 100 data bytes.
    EXPECT_EQ(runtime_now_us() - t, 101u); // 1 µs a byte
    EXPECT_FALSE(bus_busy());
    EXPECT_FALSE(bus_i2c_write(0x3C, bytes.data(), 4));
    bus_reset();
    EXPECT_EQ(runtime_now_us() - t, 101u + 1 + 5 + 10000);
    // Counted at its first byte: the window's title shows it at once.
    EXPECT_NE(counts_text().find(" \xC2\xB7 faults 1"), std::string::npos) << counts_text();
  });
  // The bytes went nowhere: one fault, said with their count at the run's end.
  EXPECT_EQ(r.status, 1);
  // 105 is 1 command byte, 100 data bytes and the 4 of the I2C write, whose address is not
  // counted. The whole of the error text is compared, so a second message would fail too.
  EXPECT_EQ(r.err, "app: bus: 105 bytes sent and no controller to take them: give --panel or "
                   "--controller\n");
  EXPECT_NE(without_energy(r.out).find(
                ", faults 1; bus: 105 bytes sent and no controller to take them\n"),
            std::string::npos)
      << r.out;
}

TEST(ControllerCore, NoBytesNoFaultsWithoutAController) {
  // Asking for BUSY sends nothing, so it must not count as a fault.
  const run_result r = run_bus(app_options(), [] { EXPECT_FALSE(bus_busy()); });
  EXPECT_EQ(r.status, 0);
  // Without a controller and with nothing sent the closing line is as it always was.
  EXPECT_EQ(r.out.find("faults"), std::string::npos) << r.out;
}

TEST(ControllerCore, FaultsInTheTitleAndTheClosingLine) {
  if (!glass_fits("uc8176", 0)) GTEST_SKIP() << "the display does not fit the uc8176";
  app_options o = controller_options("uc8176", 0);
  o.name = "clock";
  std::string title;
  const run_result r = run_bus(o, [&] {
    // With a controller the count is shown even while it is 0.
    EXPECT_NE(counts_text().find(" \xC2\xB7 faults 0"), std::string::npos);
    send(0x55);
    send(0x56);
    // Taken while the run is still going, to be checked after it with the rest.
    title = counts_text();
  });
  EXPECT_NE(title.find(" \xC2\xB7 faults 2"), std::string::npos) << title;
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(without_energy(r.out).find(", faults 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("clock: panel: 0.000 ms: unknown command 0x55\n"), std::string::npos)
      << r.err;
  // The second command is stamped 0.001 ms because the first one's byte took 1 µs.
  EXPECT_NE(r.err.find("clock: panel: 0.001 ms: unknown command 0x56\n"), std::string::npos)
      << r.err;
}

TEST(ControllerCore, OledGlassAtItsBrightness) {
  app_options o;
  o.scale = 1;
  o.look = find_theme("oled-blue");
  const std::uint32_t timing[3] = {0, 0, 0};
  panel_reset(timing);
  std::vector<std::uint8_t> picture(BIT_BUFFER_SIZE, 0);
  picture[0] = 0x80; // pixel (0, 0) lit
  std::vector<std::uint8_t> rgba(std::size_t(picture_width(o)) * picture_height(o) * 4);
  // Results are rounded down. At level 0 the factor is 255/1020, a quarter: 110 gives 27.5, so 27,
  // and 255 gives 63.75, so 63. At 128 it is 639/1020, and 110 gives 68. When off, the brightness
  // of 255 has no effect.
  const struct {
    int brightness;
    bool off;
    std::uint8_t r, g, b;
  } cases[] = {
      // U + (L − U)·(255 + 3·level)/1020 of (110, 200, 255) over black.
      {255, false, 110, 200, 255},
      {0, false, 27, 50, 63},
      {128, false, 68, 125, 159},
      {255, true, 0, 0, 0},
  };
  for (const auto &c : cases) {
    // The picture is the same in every case, so from the second on brightness or off is all that
    // differs between one glass_show and the next.
    const std::uint64_t key = panel_key(runtime_now_us());
    glass_show(run_glass(), picture.data(), c.brightness, c.off, runtime_now_us());
    EXPECT_NE(panel_key(runtime_now_us()), key);
    panel_render(rgba.data(), o, runtime_now_us());
    EXPECT_EQ(rgba[0], c.r) << c.brightness;
    EXPECT_EQ(rgba[1], c.g) << c.brightness;
    EXPECT_EQ(rgba[2], c.b) << c.brightness;
    EXPECT_EQ(rgba[4], 0); // pixel (1, 0): unlit
    // The bits tell lit from unlit whatever the brightness: at level 0 the pixel still reads as
    // set, and just switching off clears it.
    EXPECT_EQ(panel_bits(runtime_now_us())[0], c.off ? 0x00 : 0x80);
  }
}

} // namespace
