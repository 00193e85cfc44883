// ARDUINO_ARCH_QUORVANE: the architecture

#ifndef ARDUINO_ARCH_QUORVANE
#error "ARDUINO_ARCH_QUORVANE"
#endif
int probe_arch = 1;
