// ARDUINO: the 1.0 API on every command line

#if !defined(ARDUINO) || ARDUINO < 100
#error "ARDUINO"
#endif
int probe_arduino = ARDUINO;
