#include "draw/font.h"
