// A chip interface, which every chip may include.
#pragma once
#include "emulator/glass/glass.h"
