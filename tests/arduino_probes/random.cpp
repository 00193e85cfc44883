// random: random(max) and random(min, max)
#include <Arduino.h>

long probe() {
  return random(10) + random(-5, 5);
}
