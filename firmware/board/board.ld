/* Memory of the MPS2 board with the AN386 (Cortex-M4) image, as QEMU models it: code in the
   SSRAM at 0, data in the SSRAM at 0x20000000. The lengths are those of a small part, so
   that the link fails if the firmware outgrows one: 256 KiB of code, 64 KiB of RAM. */
MEMORY
{
  FLASH (rx) : ORIGIN = 0x00000000, LENGTH = 256K
  RAM (rwx)  : ORIGIN = 0x20000000, LENGTH = 64K
}

STACK_SIZE = 4K; /* the tour takes under 1 KiB */

ENTRY(reset_handler)

SECTIONS
{
  /* The vector table first: the core reads the stack pointer and reset address from 0. */
  .text :
  {
    KEEP(*(.vectors))
    *(.text .text.*)
    *(.rodata .rodata.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  } > FLASH

  /* Unwinding tables that library code may still carry. */
  .ARM.exidx : { *(.ARM.exidx* .gnu.linkonce.armexidx.*) } > FLASH

  /* Initialised data: stored in flash after the code, copied to RAM at reset. */
  .data : ALIGN(4)
  {
    __data_start = .;
    *(.data .data.*)
    . = ALIGN(4);
    __data_end = .;
  } > RAM AT > FLASH
  __data_load = LOADADDR(.data);

  .bss (NOLOAD) : ALIGN(4)
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(4);
    __bss_end = .;
  } > RAM

  /* The stack grows down from the top of this block; 8-byte aligned as the ABI asks. */
  .stack (NOLOAD) : ALIGN(8)
  {
    __stack_bottom = .;
    . += STACK_SIZE;
    __stack_top = .;
  } > RAM
}
