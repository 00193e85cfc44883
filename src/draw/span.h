// The row span writer, for the drawing code: it lives with the plane, in display/span.h.
#pragma once

#include "display/span.h"
