// A glass on the toolkit.
#pragma once
#include "display/bit_buffer.h"
