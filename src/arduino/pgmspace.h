// Program memory, as the cores of boards with one address space define it: PROGMEM data is
// ordinary constant data, and the pgm_read_ and _P functions read it as they read any memory.
// Included by Arduino.h; <pgmspace.h> and <avr/pgmspace.h> name this same header.
#pragma once

#include <stdint.h>
#include <string.h>
#include <strings.h>

#define PROGMEM
#define PGM_P const char *
#define PGM_VOID_P const void *
// The literal itself: it has static storage, so the pointer stays valid after the statement that
// uses it.
#define PSTR(s) (s)

// Ordinary types that add no const: a table declared with them needs its own.
typedef char prog_char;
typedef unsigned char prog_uchar;
typedef int8_t prog_int8_t;
typedef uint8_t prog_uint8_t;
typedef int16_t prog_int16_t;
typedef uint16_t prog_uint16_t;
typedef int32_t prog_int32_t;
typedef uint32_t prog_uint32_t;

// Unaligned reads are fine: the bytes are copied.
static inline uint8_t pgm_read_byte_at(const void *address) {
  // A single byte has no alignment to respect, so it is read directly.
  return *(const uint8_t *)address;
}
static inline uint16_t pgm_read_word_at(const void *address) {
  uint16_t value;
  // Dereferencing a cast pointer instead would be undefined at an odd address. The bytes keep the
  // machine's order: 0x34, 0x12 read as 0x1234 on a little-endian one.
  memcpy(&value, address, sizeof value);
  return value;
}
static inline uint32_t pgm_read_dword_at(const void *address) {
  uint32_t value;
  memcpy(&value, address, sizeof value);
  return value;
}
static inline float pgm_read_float_at(const void *address) {
  float value;
  // Copies the bit pattern; no number is converted.
  memcpy(&value, address, sizeof value);
  return value;
}
static inline const void *pgm_read_ptr_at(const void *address) {
  const void *value;
  // Takes sizeof(void *) bytes, 8 on a 64-bit machine, so a table of pointers must be read with
  // this and not with pgm_read_word.
  memcpy(&value, address, sizeof value);
  return value;
}

// The cast takes a pointer of any type. Arithmetic in the argument comes before it: with a
// uint16_t table, pgm_read_word(table + 1) moves two bytes.
#define pgm_read_byte(address) pgm_read_byte_at((const void *)(address))
#define pgm_read_word(address) pgm_read_word_at((const void *)(address))
#define pgm_read_dword(address) pgm_read_dword_at((const void *)(address))
#define pgm_read_float(address) pgm_read_float_at((const void *)(address))
#define pgm_read_ptr(address) pgm_read_ptr_at((const void *)(address))
// With one address space, near and far reads are the same read.
#define pgm_read_byte_near(address) pgm_read_byte(address)
#define pgm_read_word_near(address) pgm_read_word(address)
#define pgm_read_dword_near(address) pgm_read_dword(address)
#define pgm_read_float_near(address) pgm_read_float(address)
#define pgm_read_ptr_near(address) pgm_read_ptr(address)
#define pgm_read_byte_far(address) pgm_read_byte(address)
#define pgm_read_word_far(address) pgm_read_word(address)
#define pgm_read_dword_far(address) pgm_read_dword(address)
#define pgm_read_float_far(address) pgm_read_float(address)
#define pgm_read_ptr_far(address) pgm_read_ptr(address)

#define memcpy_P memcpy
#define memcmp_P memcmp
#define memchr_P memchr
#define strcpy_P strcpy
#define strncpy_P strncpy
#define strcat_P strcat
#define strncat_P strncat
#define strcmp_P strcmp
#define strncmp_P strncmp
// Declared by <strings.h>, not by standard C's <string.h>.
#define strcasecmp_P strcasecmp
#define strncasecmp_P strncasecmp
#define strlen_P strlen
#define strnlen_P strnlen
#define strstr_P strstr
#define strchr_P strchr
#define strrchr_P strrchr
// The printf family needs <stdio.h>, which this header does not include itself.
#define sprintf_P sprintf
#define snprintf_P snprintf
#define vsnprintf_P vsnprintf
#define printf_P printf
