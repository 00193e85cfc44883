/* The app's RAM for board_deep_sleep_ms (docs/sleep.md), added to the default script of GNU ld
   or lld (INSERT). The data of the program's own object files (CMake puts them in
   CMakeFiles/TARGET.dir/) and of a sketch's libraries (quorvane_add_sketch's archive
   TARGET_libraries.a) go into sections of their own, which the runtime copies before any
   constructor runs and puts back at each wake; Quorvane's own libraries, the runtime, stay out.
   Their code gets a section too, by which the runtime tells the app's constructors among all.
   quorvane_keep holds the survivors (QUORVANE_KEEP, RTC_DATA_ATTR): at most 8 KB, or no link. */
SECTIONS {
  .quorvane_app_text : {
    PROVIDE_HIDDEN(__quorvane_app_text_start = .);
    *CMakeFiles/*(.text .text.*)
    *_libraries.a:*(.text .text.*)
    PROVIDE_HIDDEN(__quorvane_app_text_end = .);
  }
} INSERT BEFORE .text;
SECTIONS {
  .quorvane_app_data : {
    PROVIDE_HIDDEN(__quorvane_app_data_start = .);
    *CMakeFiles/*(.data .data.*)
    *_libraries.a:*(.data .data.*)
    PROVIDE_HIDDEN(__quorvane_app_data_end = .);
  }
  quorvane_keep : {
    PROVIDE_HIDDEN(__quorvane_keep_start = .);
    KEEP(*(quorvane_keep))
    PROVIDE_HIDDEN(__quorvane_keep_end = .);
  }
} INSERT BEFORE .data;
SECTIONS {
  .quorvane_app_bss (NOLOAD) : {
    PROVIDE_HIDDEN(__quorvane_app_bss_start = .);
    *CMakeFiles/*(.bss .bss.* COMMON)
    *_libraries.a:*(.bss .bss.* COMMON)
    PROVIDE_HIDDEN(__quorvane_app_bss_end = .);
  }
} INSERT BEFORE .bss;
ASSERT(SIZEOF(quorvane_keep) <= 8192, "QUORVANE_KEEP: the survivors of the sleep take more than 8192 bytes (QUORVANE_KEEP_BYTES)");
