/* The app's RAM for board_deep_sleep_ms: the data of the program's own object files (CMake puts
   them in CMakeFiles/TARGET.dir/; libraries come as archives and stay out) in sections of their
   own, which the runtime copies at the start and puts back at each wake, and its code, by which
   the runtime knows the app's constructors among all. quorvane_keep holds the survivors, at most
   8 KB. Added to the default script of GNU ld or lld (INSERT). */
SECTIONS {
  .quorvane_app_text : {
    PROVIDE_HIDDEN(__quorvane_app_text_start = .);
    *CMakeFiles/*(.text .text.*)
    PROVIDE_HIDDEN(__quorvane_app_text_end = .);
  }
} INSERT BEFORE .text;
SECTIONS {
  .quorvane_app_data : {
    PROVIDE_HIDDEN(__quorvane_app_data_start = .);
    *CMakeFiles/*(.data .data.*)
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
    PROVIDE_HIDDEN(__quorvane_app_bss_end = .);
  }
} INSERT BEFORE .bss;
ASSERT(SIZEOF(quorvane_keep) <= 8192, "QUORVANE_KEEP: the survivors of the sleep take more than 8192 bytes (QUORVANE_KEEP_BYTES)");
