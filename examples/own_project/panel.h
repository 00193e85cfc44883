// The panel's screen: a thermostat read-out, drawn with the toolkit alone.
#pragma once

void draw_thermostat(int tenths_of_degree);
