// NUM_ANALOG_INPUTS: the analog inputs there are
#include <Arduino.h>

int probe_inputs = NUM_ANALOG_INPUTS;
