// The run, above the chips.
#pragma once
#include "emulator/glass/glass.h"
