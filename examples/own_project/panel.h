// The panel's screen: a thermostat read-out, drawn with the toolkit alone.
#pragma once

// The reading and the target temperature, in tenths of a degree.
void draw_thermostat(int tenths_of_degree, int target_tenths);
