// A chip's header.
#pragma once
#include "emulator/chips/chip.h"
