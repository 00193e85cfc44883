// ARM semihosting: requests to the debugger, here QEMU, made with a BKPT 0xAB instruction.
// Without a debugger attached the instruction faults, so this is for emulators and test rigs.
#pragma once

// Writes a zero-terminated string to the debugger's console (SYS_WRITE0).
void semihosting_write(const char *text);

// Ends the run (SYS_EXIT): QEMU exits with status 0 when success is true, 1 otherwise.
[[noreturn]] void semihosting_exit(bool success);

// Copies the command line the debugger was given (SYS_GET_CMDLINE) into buffer, zero
// terminated; an empty string when there is none.
void semihosting_command_line(char *buffer, int size);
