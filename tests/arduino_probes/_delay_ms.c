// _delay_ms: util/delay.h, in C
#include <util/delay.h>

void probe(void) {
  _delay_ms(10);
}
