// Quorvane: a 400 × 300 one-bit display, rebuilt every 500 ms and shown at 2 × in a window.
#include "display/bit_buffer.h"
#include "refresh.h"
#include "sfml_messages.h"

#include <SFML/Graphics.hpp>
// After SFML: Xlib defines macros (None, Bool, Status) that SFML's headers use as names.
#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <vector>

namespace {

// Whether an X display can be opened. Without one SFML prints its own error and aborts the
// process, dumping core; opening and closing the display first catches an unset DISPLAY and
// one that names no running server alike.
bool display_available() {
  Display *display = XOpenDisplay(nullptr);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

} // namespace

int main() {
  if (!display_available()) {
    const char *name = std::getenv("DISPLAY");
    if (name && *name)
      std::fprintf(stderr, "quorvane: cannot open the display %s (is an X server running?)\n",
                   name);
    else
      std::fprintf(stderr, "quorvane: cannot open the display (DISPLAY is not set)\n");
    return 1;
  }
  drop_sfml_vsync_message();
  // Created in this order, destroyed in reverse when main returns.
  sf::RenderWindow window(sf::VideoMode(2 * V_WIDTH, 2 * V_HEIGHT, 32),
                          sf::String("Quorvane", std::locale()), sf::Style::Default,
                          sf::ContextSettings(0, 0, 0, 1, 1, sf::ContextSettings::Default, false));
  std::vector<std::uint8_t> rgba_buffer(RGBA_SIZE);
  sf::Texture display_texture;
  display_texture.create(V_WIDTH, V_HEIGHT);
  display_texture.setSmooth(false); // nearest-neighbour: each emulated pixel a sharp 2 × 2 block
  sf::Sprite display_sprite(display_texture);
  display_sprite.setScale(2.f, 2.f);
  sf::Clock refresh_clock;

  while (window.isOpen()) {
    sf::Event event;
    while (window.pollEvent(event))
      if (event.type == sf::Event::Closed) window.close();

    if (refresh_due(refresh_clock.getElapsedTime().asMilliseconds())) {
      refresh_clock.restart(); // late refreshes are not caught up
      refresh_frame(rgba_buffer.data());
      display_texture.update(rgba_buffer.data());
    }

    window.clear(sf::Color(0, 0, 0, 255));
    window.draw(display_sprite, sf::RenderStates::Default);
    window.display();
  }
  return 0;
}
