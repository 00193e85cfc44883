# quorvane_add_font(TARGET NAME IDENT FONT FILE [SIZE PX] [RANGES RANGE...])
#
# Converts the font file FILE (BDF, PCF, TrueType, OpenType: whatever FreeType reads) with
# quorvane-font at build time and adds the result to TARGET's sources; TARGET's code then
# includes "fonts/IDENT.h", which declares `extern const font IDENT;`. SIZE picks a bitmap font's
# strike or the pixel size a scalable font is rendered at; RANGES are code points and FIRST-LAST
# ranges (or `all`), by default the set of the bundled fonts. A relative FILE is taken from the
# current source folder. The font is converted again whenever FILE or the converter changes.
function(quorvane_add_font target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "NAME;FONT;SIZE" "RANGES")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorvane_add_font: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_NAME OR NOT ARG_FONT)
    message(FATAL_ERROR "quorvane_add_font(${target} NAME IDENT FONT FILE [SIZE PX] [RANGES ...]): "
                        "NAME and FONT are required")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "quorvane_add_font: ${target} is not a target")
  endif()
  if(NOT TARGET Quorvane::font_converter)
    message(FATAL_ERROR "quorvane_add_font: quorvane-font (Quorvane::font_converter) is not there")
  endif()
  get_filename_component(font_file "${ARG_FONT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  # The converter's real target, for the dependency: an alias inside the Quorvane build itself.
  get_target_property(converter Quorvane::font_converter ALIASED_TARGET)
  if(NOT converter)
    set(converter Quorvane::font_converter)
  endif()

  set(include_dir "${CMAKE_CURRENT_BINARY_DIR}/quorvane_fonts_${target}")
  set(base "${include_dir}/fonts/${ARG_NAME}")
  set(options --name ${ARG_NAME})
  if(ARG_SIZE)
    list(APPEND options --size ${ARG_SIZE})
  endif()
  if(ARG_RANGES)
    list(JOIN ARG_RANGES "," ranges)
    list(APPEND options --range ${ranges})
  endif()
  add_custom_command(OUTPUT "${base}.h" "${base}.cpp"
                     COMMAND ${CMAKE_COMMAND} -E make_directory "${include_dir}/fonts"
                     COMMAND $<TARGET_FILE:${converter}> ${options} "${font_file}" "${base}"
                     DEPENDS "${font_file}" ${converter}
                     COMMENT "Converting ${ARG_FONT} into the font ${ARG_NAME}"
                     VERBATIM)
  target_sources(${target} PRIVATE "${base}.h" "${base}.cpp")
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${include_dir}>")
endfunction()
