// boolean: bool, in C too
#include <Arduino.h>

boolean probe_yes = true;
