// SPI_HAS_TRANSACTION: SPI.h tells what it has
#include <Arduino.h>
#include <SPI.h>

#if !defined(SPI_HAS_TRANSACTION)
#error "SPI_HAS_TRANSACTION"
#endif
int probe_has = 1;
