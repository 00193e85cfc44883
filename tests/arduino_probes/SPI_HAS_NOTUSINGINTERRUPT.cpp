// SPI_HAS_NOTUSINGINTERRUPT: SPI.h tells what it has
#include <Arduino.h>
#include <SPI.h>

#if !defined(SPI_HAS_NOTUSINGINTERRUPT)
#error "SPI_HAS_NOTUSINGINTERRUPT"
#endif
int probe_has = 1;
