#include "systick.h"

namespace {

// The System Control Space registers of SysTick.
volatile std::uint32_t &SYST_CSR = *reinterpret_cast<volatile std::uint32_t *>(0xE000E010);
volatile std::uint32_t &SYST_RVR = *reinterpret_cast<volatile std::uint32_t *>(0xE000E014);
volatile std::uint32_t &SYST_CVR = *reinterpret_cast<volatile std::uint32_t *>(0xE000E018);

} // namespace

void systick_start() {
  SYST_RVR = 0xFFFFFF;
  SYST_CVR = 0;     // any write clears the count, which reloads on the next tick
  SYST_CSR = 1 | 4; // enabled, counting the processor clock, no interrupt
}

std::uint32_t systick_now() {
  return SYST_CVR;
}
