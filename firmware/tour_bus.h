// app/bus.h's functions for the tour: a bus that hashes what our panel drivers send it (each
// call's kind, its address or command, its bytes), so that a driver's whole byte stream is one
// digest to compare between the host and the board. BUSY always reads idle-low and every I2C
// address is acknowledged.
#pragma once

#include <cstddef>
#include <cstdint>

void tour_bus_start(); // the hash and the byte count back to their start
std::uint32_t tour_bus_hash();
std::size_t tour_bus_bytes();
