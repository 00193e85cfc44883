// The SSD16xx family (SSD1680, SSD1681, SSD1683), emulated byte by byte.
#include "app/controller.h"

#include "app/runtime.h"

namespace {

// Upper bounds for check: a glass may use fewer sources or gates than the RAM has.
struct chip {
  int sources, gates; // the RAM's size
};
constexpr chip SSD1680 = {176, 296}, SSD1681 = {200, 200}, SSD1683 = {400, 300};
const chip *the_chip = &SSD1683;

// Tells whether the display fits the chip's RAM, and writes error only when it does not. An odd
// number of quarter turns swaps the display's sides: one of 250 x 122 needs 122 sources and 250
// gates at one turn, which fits 176 x 296, but 250 sources at no turn, which does not.
bool check(const chip &c, const char *name, const app_options &options, std::string *error) {
  const bool odd = options.panel_turns % 2 != 0;
  const int sources = odd ? V_HEIGHT : V_WIDTH, gates = odd ? V_WIDTH : V_HEIGHT;
  // Both sides must fit, and an exact match passes.
  if (sources <= c.sources && gates <= c.gates) return true;
  *error = "--controller " + std::string(name) + ": a glass of " + std::to_string(sources) +
           " sources x " + std::to_string(gates) + " gates (the display at --panel-turns " +
           std::to_string(options.panel_turns) + ") is larger than its RAM of " +
           std::to_string(c.sources) + " x " + std::to_string(c.gates);
  return false;
}

void power_on(const app_options &) {}
void reset_line(bool) {}
void spi_byte(bool, std::uint8_t) {}
bool busy_level() {
  return false;
}
// The picture comes from bit_buffer, not from bytes given to spi_byte, which keeps none.
// glass_refresh runs first, as its result is what runtime_pass_us takes.
void driver_refresh(refresh_mode mode, const panel_area &area) {
  runtime_pass_us(glass_refresh(mode, area, bit_buffer, nullptr));
}

} // namespace

// The entries fill controller_model by position, so they must follow the order of its members.
extern const controller_model SSD1680_CONTROLLER = {"ssd1680",
                                                    [](const app_options &o, std::string *e) {
                                                      // The comma operator sets the_chip first and then
                                                      // returns check's result, so the_chip changes even
                                                      // when check refuses the display.
                                                      return the_chip = &SSD1680,
                                                             check(SSD1680, "ssd1680", o, e);
                                                    },
                                                    power_on,
                                                    reset_line,
                                                    spi_byte,
                                                    nullptr,
                                                    nullptr,
                                                    busy_level,
                                                    driver_refresh};
// Differs from the SSD1680 entry only in its name and chip; the functions below the lambda are
// shared by all three models.
extern const controller_model SSD1681_CONTROLLER = {"ssd1681",
                                                    [](const app_options &o, std::string *e) {
                                                      // With 200 on both sides the turns cannot change the
                                                      // answer: the display fits only if neither side
                                                      // exceeds 200.
                                                      return the_chip = &SSD1681,
                                                             check(SSD1681, "ssd1681", o, e);
                                                    },
                                                    power_on,
                                                    reset_line,
                                                    spi_byte,
                                                    nullptr,
                                                    nullptr,
                                                    busy_level,
                                                    driver_refresh};
extern const controller_model SSD1683_CONTROLLER = {"ssd1683",
                                                    [](const app_options &o, std::string *e) {
                                                      // Here the turns matter: a 400 x 300 display fits
                                                      // exactly at an even number, but at an odd one its
                                                      // 400 gates exceed the 300 available.
                                                      return the_chip = &SSD1683,
                                                             check(SSD1683, "ssd1683", o, e);
                                                    },
                                                    power_on,
                                                    reset_line,
                                                    spi_byte,
                                                    nullptr,
                                                    nullptr,
                                                    busy_level,
                                                    driver_refresh};
