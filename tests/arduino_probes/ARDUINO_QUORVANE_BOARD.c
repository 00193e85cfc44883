// ARDUINO_QUORVANE_BOARD: the board

#ifndef ARDUINO_QUORVANE_BOARD
#error "ARDUINO_QUORVANE_BOARD"
#endif
int probe_board = 1;
