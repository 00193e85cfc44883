#include "plane_picture.h"
