// More survivors than the retained memory holds: the link must fail, naming QUORVANE_KEEP.
#include "app/app.h"

QUORVANE_KEEP unsigned char history[QUORVANE_KEEP_BYTES + 1];

void app_setup() {
  history[0] = 1;
}
void app_loop() {}
