// A chip that reaches up to the run, and into another chip: both are wrong.
#include "emulator/chips/chip.h"
#include "emulator/chips/uc81xx.h"
#include "emulator/run/runtime.h"
