#pragma once

// Draws one frame's content into the cleared bit plane. This is the place for your own drawing.
void draw_scene();
