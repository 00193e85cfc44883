// The same as <pgmspace.h>, for libraries that include it by its AVR name.
#pragma once

#include "../pgmspace.h"
