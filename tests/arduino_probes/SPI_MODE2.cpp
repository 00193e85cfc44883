// SPI_MODE2: an SPI mode
#include <Arduino.h>
#include <SPI.h>

SPISettings probe_settings(4000000, MSBFIRST, SPI_MODE2);
