// The emulated board: pins, lines, edges and interrupts, time, and the core's plain functions.
#include "quorvane_board.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "Arduino.h"

namespace {

constexpr int PIN_COUNT = MAX_PIN + 1;
// A tap holds a button's pin LOW this long, so that a sketch that polls (and debounces) sees it;
// taps of one button follow each other with as long a gap between them.
constexpr std::uint64_t TAP_US = 100000;
// The encoder's quadrature edges are this far apart: a step is four of them.
constexpr std::uint64_t ENCODER_EDGE_US = 1000;

struct pin_state {
  std::uint8_t mode = INPUT;
  std::uint8_t out = LOW;
  void (*isr)() = nullptr;
  int isr_mode = 0;
  int analog = 0;
};

struct edge {
  std::uint64_t time_us;
  int w; // the wire whose line changes
  bool high;
};

pin_state pins[PIN_COUNT];
int wire_pin[WIRE_COUNT];
// A pin's wire, plus one: 0 (as before the run starts, for a library's constructor that sets a
// pin up) is no wire.
int pin_wire_plus_one[PIN_COUNT];
bool input_high[WIRE_COUNT]; // the buttons' and the encoder's lines
bool rst_high = true;        // the reset line as the controller last saw it
// The pins wired to no line that the sketch has driven HIGH, and the last of them driven LOW
// since (a chip select of its own, if SPI bytes go out with cs high).
bool driven_high[PIN_COUNT];
int last_driven_low = -1;
std::deque<edge> edges; // in time order, edges at one time in the order they came
std::uint64_t encoder_free_us = 0;
std::uint64_t button_free_us[BUTTON_COUNT];
bool interrupts_on = true;
bool in_isr = false;
std::vector<void (*)()> pending; // interrupts raised while they were off
std::string serial_input;
constexpr std::uint64_t RANDOM_START = 0x853c49e6748fea9bull;
std::uint64_t random_state = RANDOM_START;

int pin_wire(int pin) {
  return pin_wire_plus_one[pin] - 1;
}

bool is_input_wire(int w) {
  return w >= wire_up && w <= wire_enc_b;
}

void add_edge(std::uint64_t t, int w, bool high) {
  auto at = std::upper_bound(edges.begin(), edges.end(), t,
                             [](std::uint64_t time, const edge &e) { return time < e.time_us; });
  edges.insert(at, edge{t, w, high});
}

void raise(void (*isr)()) {
  if (!interrupts_on || in_isr) {
    pending.push_back(isr);
    return;
  }
  in_isr = true;
  isr();
  in_isr = false;
}

void run_pending() {
  while (interrupts_on && !in_isr && !pending.empty()) {
    void (*isr)() = pending.front();
    pending.erase(pending.begin());
    raise(isr);
  }
}

void apply(const edge &e) {
  if (input_high[e.w] == e.high) return;
  input_high[e.w] = e.high;
  const int pin = wire_pin[e.w];
  const pin_state &p = pins[pin];
  if (!p.isr) return;
  if (p.isr_mode == CHANGE || (p.isr_mode == RISING && e.high) ||
      (p.isr_mode == FALLING && !e.high))
    raise(p.isr);
}

// The reset line follows the rst pin: its falling edge starts a reset, its rising edge ends it.
void update_reset_line() {
  const bool high = arduino_line_high(wire_rst);
  if (high == rst_high) return;
  rst_high = high;
  arduino_bus_reset_line(!high);
}

std::uint64_t next_random() {
  // xorshift64*: the same sequence on every runner and every run, until randomSeed.
  random_state ^= random_state >> 12;
  random_state ^= random_state << 25;
  random_state ^= random_state >> 27;
  return random_state * 0x2545f4914f6cdd1dull;
}

bool valid_pin(int pin) {
  return pin >= 0 && pin < PIN_COUNT;
}

} // namespace

// ---- The board inside the core ----------------------------------------------------------------

void arduino_start() {
  const app_options &o = runtime_options();
  // What the program's constructors set up before its first run stays (a library may set its
  // pins up there); a later run in the same process starts from pins at rest.
  static bool started_before = false;
  for (int p = 0; p < PIN_COUNT; ++p) {
    if (started_before) pins[p] = pin_state();
    pin_wire_plus_one[p] = 0;
  }
  arduino_devices_start(); // tones, EEPROM and the port registers at rest
  for (int p = 0; p < PIN_COUNT; ++p)
    arduino_port_note(uint8_t(p), pins[p].out != LOW, pins[p].mode == OUTPUT);
  started_before = true;
  for (int w = 0; w < WIRE_COUNT; ++w)
    wire_pin[w] = o.pins[w], pin_wire_plus_one[o.pins[w]] = w + 1;
  rst_high = true; // as the controller powers up: the line at rest
  for (bool &high : driven_high) high = false;
  last_driven_low = -1;
  interrupts_on = true, in_isr = false;
  pending.clear();
  // The buttons' and the encoder's lines rest HIGH; the input taken before setup (a press at 0)
  // is already among the edges.
  for (int w = 0; w < WIRE_COUNT; ++w) input_high[w] = true;
}

void arduino_take_edges() {
  arduino_sync_ports(); // what the sketch wrote through the port registers since the last call
  if (in_isr) return;
  const std::uint64_t now = runtime_now_us();
  while (!edges.empty() && edges.front().time_us <= now) {
    const edge e = edges.front();
    edges.pop_front();
    apply(e);
  }
  run_pending();
}

void arduino_tick() {
  runtime_service();
  if (runtime_emulated()) runtime_pass_us(1);
  arduino_take_edges();
}

void arduino_wait_us(std::uint64_t us) {
  const std::uint64_t target = runtime_now_us() + us;
  for (;;) {
    arduino_take_edges();
    const std::uint64_t now = runtime_now_us();
    if (now >= target) break;
    // On the emulated clock in steps that end at each millisecond (where the script's input
    // takes effect) and at each edge, so that every edge is taken at its own time. On a real
    // clock the input comes as it comes, taken after the wait (a page tells a wait of more
    // than a millisecond for the app at rest); edges already known still end a step.
    std::uint64_t step_end =
        runtime_emulated() ? std::min(target, (now / 1000 + 1) * 1000) : target;
    if (!edges.empty() && edges.front().time_us > now)
      step_end = std::min(step_end, edges.front().time_us);
    runtime_service();
    runtime_pass_us(step_end - now);
  }
}

int arduino_driven_cs() {
  if (last_driven_low < 0) return -1;
  const pin_state &p = pins[last_driven_low];
  return p.mode == OUTPUT && p.out == LOW ? last_driven_low : -1;
}

bool arduino_line_high(wire w) {
  const pin_state &p = pins[wire_pin[w]];
  return p.mode != OUTPUT || p.out != LOW;
}

void arduino_input(input_kind kind, int value, const std::string &text, std::uint64_t t) {
  switch (kind) {
  case input_started:
    arduino_start();
    edges.clear();
    serial_input.clear();
    encoder_free_us = 0;
    for (std::uint64_t &t : button_free_us) t = 0;
    random_state = RANDOM_START; // every run the same sequence
    arduino_sleep_woken(-1);     // no wake source enabled
    arduino_preferences_start();
    arduino_wifi_start();
    break;
  case input_pressed:
  case input_released:
    if (value >= 0 && value < BUTTON_COUNT) add_edge(t, wire_up + value, kind == input_released);
    break;
  case input_tapped:
    if (value >= 0 && value < BUTTON_COUNT) {
      const std::uint64_t start = std::max(t, button_free_us[value]);
      add_edge(start, wire_up + value, false);
      add_edge(start + TAP_US, wire_up + value, true);
      button_free_us[value] = start + 2 * TAP_US;
    }
    break;
  case input_turned: {
    // A full quadrature cycle a step: clockwise A falls first and B follows (A leads B).
    std::uint64_t s = std::max(t, encoder_free_us);
    const int lead = value > 0 ? wire_enc_a : wire_enc_b;
    const int follow = value > 0 ? wire_enc_b : wire_enc_a;
    for (int n = value > 0 ? value : -value; n > 0; --n) {
      add_edge(s, lead, false);
      add_edge(s + ENCODER_EDGE_US, follow, false);
      add_edge(s + 2 * ENCODER_EDGE_US, lead, true);
      add_edge(s + 3 * ENCODER_EDGE_US, follow, true);
      s += 4 * ENCODER_EDGE_US;
    }
    encoder_free_us = s;
    break;
  }
  case input_serial:
    serial_input += text;
    break;
  case input_woken:
    // A wake from deep sleep restarts the chip: its pins at rest (inputs, nothing attached), no
    // interrupt waiting, the serial bytes that came while it slept gone. The buttons and the
    // encoder stay where the hand holds them; the EEPROM and Preferences are flash and stay.
    for (int p = 0; p < PIN_COUNT; ++p) {
      pins[p] = pin_state();
      arduino_port_note(uint8_t(p), false, false);
    }
    interrupts_on = true, in_isr = false;
    pending.clear();
    serial_input.clear();
    arduino_sleep_woken(value);
    arduino_wifi_start();
    update_reset_line();
    break;
  }
}

std::string &arduino_serial_input() {
  return serial_input;
}

// ---- Arduino.h ------------------------------------------------------------------------------

void arduino_set_mode(uint8_t pin, uint8_t mode) {
  pins[pin].mode = mode;
  arduino_port_note(pin, pins[pin].out != LOW, mode == OUTPUT);
  if (pin_wire(pin) == wire_rst) update_reset_line();
}

void arduino_set_output(uint8_t pin, bool high) {
  pins[pin].out = high ? HIGH : LOW;
  if (pin_wire(pin) < 0) {
    if (high)
      driven_high[pin] = true;
    else if (driven_high[pin])
      last_driven_low = pin;
  }
  arduino_port_note(pin, high, pins[pin].mode == OUTPUT);
  if (pin_wire(pin) == wire_rst) update_reset_line();
}

void pinMode(uint8_t pin, uint8_t mode) {
  arduino_tick();
  arduino_set_mode(pin, mode);
}

void digitalWrite(uint8_t pin, uint8_t value) {
  arduino_tick();
  arduino_set_output(pin, value != LOW);
}

PinStatus digitalRead(uint8_t pin) {
  arduino_tick();
  return arduino_level(pin);
}

PinStatus arduino_level(uint8_t pin) {
  const int w = pin_wire(pin);
  if (w >= 0 && is_input_wire(w)) return input_high[w] ? HIGH : LOW;
  if (w == wire_busy) return arduino_bus_busy() ? HIGH : LOW;
  if (w >= 0) return arduino_line_high(wire(w)) ? HIGH : LOW;
  const pin_state &p = pins[pin];
  if (p.mode == OUTPUT) return p.out != LOW ? HIGH : LOW;
  return p.mode == INPUT_PULLUP ? HIGH : LOW; // an open input reads LOW
}

int analogRead(uint8_t) {
  arduino_tick();
  return 0;
}
void analogWrite(uint8_t pin, int value) {
  arduino_tick();
  pins[pin].analog = value;
}
int analogWritten(uint8_t pin) {
  return pins[pin].analog;
}
void analogReference(uint8_t) {}
void analogReadResolution(int) {}
void analogWriteResolution(int) {}

// From the sketch's start: since the run began, or since the last wake from deep sleep.
unsigned long millis(void) {
  arduino_tick();
  return (unsigned long)(runtime_app_us() / 1000);
}
unsigned long micros(void) {
  arduino_tick();
  return (unsigned long)runtime_app_us();
}
void delay(unsigned long ms) {
  // yield() as the wait starts and, on the emulated clock, after each millisecond, as the cores'
  // delay calls it while it waits; the wait ends at its time whatever yield does. On a real
  // clock the rest is one wait, as a page needs it to tell that the app is at rest.
  const std::uint64_t target = runtime_now_us() + std::uint64_t(ms) * 1000;
  if (ms == 0) arduino_take_edges();
  // The board waits meanwhile (the energy account's wait), yield's work with it.
  const board_power before = energy_board_state();
  if (ms > 0) energy_board(board_wait, runtime_now_us());
  for (std::uint64_t now = runtime_now_us(); now < target; now = runtime_now_us()) {
    yield();
    now = runtime_now_us();
    if (now >= target) break;
    arduino_wait_us(runtime_emulated() ? std::min<std::uint64_t>(target - now, 1000 - now % 1000)
                                       : target - now);
  }
  if (ms > 0) energy_board(before, runtime_now_us());
}
void delayMicroseconds(unsigned int us) {
  arduino_wait_us(us);
}
// Weak, as in the cores: a sketch's own yield() replaces it.
__attribute__((weak)) void yield(void) {
  arduino_tick();
}

void attachInterrupt(int interrupt, void (*isr)(void), int mode) {
  arduino_tick();
  if (!valid_pin(interrupt)) return;
  pins[interrupt].isr = isr;
  pins[interrupt].isr_mode = mode;
}
void detachInterrupt(int interrupt) {
  arduino_tick();
  if (valid_pin(interrupt)) pins[interrupt].isr = nullptr;
}
void arduino_interrupts(int enabled) {
  interrupts_on = enabled != 0;
  if (interrupts_on) arduino_take_edges();
}

long map(long x, long in_min, long in_max, long out_min, long out_max) {
  // An empty input range would divide by zero: it maps everything to out_min.
  if (in_max == in_min) return out_min;
  return (x - in_min) * (out_max - out_min) / (in_max - in_min) + out_min;
}

long random(long max) {
  if (max <= 0) return 0;
  return long(next_random() % std::uint64_t(max));
}
long random(long min, long max) {
  if (min >= max) return min;
  return min + long(next_random() % (std::uint64_t(max) - std::uint64_t(min)));
}
void randomSeed(unsigned long seed) {
  // splitmix64 of the seed: nearby seeds give unrelated sequences, and the state is never 0.
  std::uint64_t z = std::uint64_t(seed) + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  random_state = (z ^ (z >> 31)) | 1;
}

void shiftOut(uint8_t data_pin, uint8_t clock_pin, uint8_t bit_order, uint8_t value) {
  for (int i = 0; i < 8; ++i) {
    const int b = bit_order == LSBFIRST ? i : 7 - i;
    digitalWrite(data_pin, (value >> b) & 1);
    digitalWrite(clock_pin, HIGH);
    digitalWrite(clock_pin, LOW);
  }
}
uint8_t shiftIn(uint8_t data_pin, uint8_t clock_pin, uint8_t bit_order) {
  uint8_t value = 0;
  for (int i = 0; i < 8; ++i) {
    digitalWrite(clock_pin, HIGH);
    const int b = bit_order == LSBFIRST ? i : 7 - i;
    if (digitalRead(data_pin)) value |= uint8_t(1u << b);
    digitalWrite(clock_pin, LOW);
  }
  return value;
}

uint16_t makeWord(uint16_t w) {
  return w;
}
uint16_t makeWord(uint8_t h, uint8_t l) {
  return uint16_t((h << 8) | l);
}
