// The fast-pin registers: 32 pins a port, ports 1 … 8. The sketch's writes to the output and mode
// registers are plain stores; at the start of each runner call the registers are compared with
// the pins' own state and every bit that changed is applied as digitalWrite or pinMode applies
// it. The input registers are refreshed at the same time, once a library has asked for one.
#include "quorvane_board.h"

namespace {

constexpr int PORTS = NUM_DIGITAL_PINS / 32;

volatile std::uint32_t output_register[PORTS + 1], mode_register[PORTS + 1],
    input_register[PORTS + 1];
std::uint32_t output_known[PORTS + 1], mode_known[PORTS + 1]; // the pins' own state, by bit
bool registers_given = false, inputs_given = false;           // to skip the work when unused
volatile std::uint32_t unwired;                               // NOT_A_PORT's and beyond

int port_index(std::uint8_t port) {
  return port >= 1 && port <= PORTS ? port : 0;
}

} // namespace

volatile std::uint32_t *arduino_port_output(std::uint8_t port) {
  registers_given = true;
  return port_index(port) ? &output_register[port] : &unwired;
}
volatile std::uint32_t *arduino_port_mode(std::uint8_t port) {
  registers_given = true;
  return port_index(port) ? &mode_register[port] : &unwired;
}
volatile std::uint32_t *arduino_port_input(std::uint8_t port) {
  registers_given = inputs_given = true;
  return port_index(port) ? &input_register[port] : &unwired;
}

void arduino_port_note(std::uint8_t pin, bool high, bool output) {
  const int port = pin / 32 + 1;
  const std::uint32_t mask = std::uint32_t(1) << (pin % 32);
  output_known[port] = high ? output_known[port] | mask : output_known[port] & ~mask;
  mode_known[port] = output ? mode_known[port] | mask : mode_known[port] & ~mask;
  // Only this pin's bits: other pins' writes not yet taken stay in the registers.
  output_register[port] = (output_register[port] & ~mask) | (high ? mask : 0);
  mode_register[port] = (mode_register[port] & ~mask) | (output ? mask : 0);
}

void arduino_sync_ports() {
  if (!registers_given) return;
  for (int port = 1; port <= PORTS; ++port) {
    // The registers as the sketch left them, before applying any bit rewrites them.
    const std::uint32_t outputs = output_register[port], modes = mode_register[port];
    // Modes first: a pin made an OUTPUT and written HIGH in one go drives HIGH.
    for (std::uint32_t changed = modes ^ mode_known[port]; changed; changed &= changed - 1) {
      const int bit = __builtin_ctz(changed);
      arduino_set_mode(std::uint8_t((port - 1) * 32 + bit), (modes >> bit) & 1 ? OUTPUT : INPUT);
    }
    for (std::uint32_t changed = outputs ^ output_known[port]; changed; changed &= changed - 1) {
      const int bit = __builtin_ctz(changed);
      arduino_set_output(std::uint8_t((port - 1) * 32 + bit), (outputs >> bit) & 1);
    }
  }
  if (!inputs_given) return;
  for (int port = 1; port <= PORTS; ++port) {
    std::uint32_t levels = 0;
    for (int bit = 0; bit < 32; ++bit)
      if (arduino_level(std::uint8_t((port - 1) * 32 + bit)) == HIGH) levels |= 1u << bit;
    input_register[port] = levels;
  }
}

void arduino_ports_start() {
  for (int port = 0; port <= PORTS; ++port)
    output_register[port] = mode_register[port] = input_register[port] = output_known[port] =
        mode_known[port] = 0;
}
