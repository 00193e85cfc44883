// _delay_us: util/delay.h, in C++
#include <util/delay.h>

void probe() {
  _delay_us(2.5);
}
