// F_CPU: the CPU clock

unsigned long probe_mhz = F_CPU / 1000000UL;
