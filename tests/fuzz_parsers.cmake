# The parsers of outside input, each a libFuzzer target run for a few seconds from its committed
# seeds (tests/fuzz_corpus_NAME/; what it finds new goes to the build's fuzz_corpus_NAME/) and
# its keywords (tests/fuzz_NAME.dict): the script with the runner core, the PBM reader, and
# quorvane-font's path from a font file to its tables. Included by tests/CMakeLists.txt where
# FUZZ_FLAGS, CORE_SOURCES (the toolkit, the refresh and the scene) and FUZZ_SOURCES (those less
# our panel drivers, which need a bus) are set.
set(QUORVANE_FUZZ_PARSER_SECONDS 10 CACHE STRING "How long each parser's fuzz test runs")

# The sources of the libraries a target takes, as paths, to be built again with FUZZ_FLAGS.
function(fuzz_sources out)
  set(sources)
  foreach(library ${ARGN})
    get_target_property(dir ${library} SOURCE_DIR)
    get_target_property(files ${library} SOURCES)
    foreach(file ${files})
      if(IS_ABSOLUTE ${file})
        list(APPEND sources ${file})
      else()
        list(APPEND sources ${dir}/${file})
      endif()
    endforeach()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# fuzz_parser(NAME COVERED SOURCES... [CHECKED SOURCES...]): the target fuzz_NAME and its test
# fuzz_NAME. The COVERED sources (the target's own and the parser's) guide the fuzzer with their
# coverage; the CHECKED ones (pictures, drawing: hot loops that parse nothing) are built with the
# sanitizers alone, which keeps the fuzzer quick where coverage would tell it nothing.
function(fuzz_parser name)
  cmake_parse_arguments(FUZZ "" "" "COVERED;CHECKED" ${ARGN})
  add_executable(fuzz_${name} ${FUZZ_COVERED})
  set(checked_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
  if(FUZZ_CHECKED)
    add_library(fuzz_${name}_checked OBJECT ${FUZZ_CHECKED})
    target_include_directories(fuzz_${name}_checked PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_compile_definitions(fuzz_${name}_checked PRIVATE ${QUORVANE_SIZE_DEFINITIONS})
    target_compile_options(fuzz_${name}_checked PRIVATE ${checked_flags})
    target_sources(fuzz_${name} PRIVATE $<TARGET_OBJECTS:fuzz_${name}_checked>)
  endif()
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(fuzz_${name} PRIVATE ${QUORVANE_SIZE_DEFINITIONS})
  target_compile_options(fuzz_${name} PRIVATE ${FUZZ_FLAGS})
  target_link_options(fuzz_${name} PRIVATE ${FUZZ_FLAGS})
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fuzz_corpus_${name})
  # -close_fd_mask=3: what the runs print is not the fuzzer's (its own lines and the sanitizers'
  # reports still come).
  # tests/fuzz_NAME.dict, where there is one: the input's keywords, for the fuzzer's mutations.
  set(dict)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_${name}.dict)
    set(dict -dict=${CMAKE_CURRENT_SOURCE_DIR}/fuzz_${name}.dict)
  endif()
  add_test(NAME fuzz_${name}
           COMMAND fuzz_${name} -max_total_time=${QUORVANE_FUZZ_PARSER_SECONDS} -timeout=10
                   -close_fd_mask=3 -print_final_stats=1 ${dict}
                   ${CMAKE_CURRENT_BINARY_DIR}/fuzz_corpus_${name}
                   ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_corpus_${name})
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300)
endfunction()

# The script with the runner core: the parser, the run and the panel model covered; the PNG
# encoder, the frame files and the toolkit (with our drivers, which the core's emulated
# controllers are run with) checked.
fuzz_sources(APP_CORE_FUZZ_SOURCES quorvane_app_core)
fuzz_sources(PICTURE_FUZZ_SOURCES quorvane_frame_files quorvane_png)
fuzz_parser(script COVERED fuzz_script.cpp ${APP_CORE_FUZZ_SOURCES}
            CHECKED ${PICTURE_FUZZ_SOURCES} ${CORE_SOURCES})

# The PBM reader, covered; the toolkit checked.
fuzz_sources(FRAME_FUZZ_SOURCES quorvane_frame_files)
fuzz_parser(pbm COVERED fuzz_pbm.cpp ${FRAME_FUZZ_SOURCES} CHECKED ${FUZZ_SOURCES})

# quorvane-font's conversion, covered (FreeType is the system's, uninstrumented); the toolkit
# that draws its tables checked.
find_package(Freetype REQUIRED)
fuzz_sources(FONT_FUZZ_SOURCES quorvane_font_convert)
fuzz_parser(font COVERED fuzz_font.cpp ${FONT_FUZZ_SOURCES} CHECKED ${FUZZ_SOURCES})
target_link_libraries(fuzz_font PRIVATE Freetype::Freetype)

# Each emulated chip alone from random bus events (fuzz_chips.cpp): the chips covered, the glass
# and the toolkit checked. No run, no runner, no options.
set(CHIPS_FUZZ_SOURCES ${PROJECT_SOURCE_DIR}/src/emulator/chips/chip.cpp
    ${PROJECT_SOURCE_DIR}/src/emulator/chips/ssd16xx.cpp
    ${PROJECT_SOURCE_DIR}/src/emulator/chips/uc81xx.cpp
    ${PROJECT_SOURCE_DIR}/src/emulator/chips/ssd1306.cpp
    ${PROJECT_SOURCE_DIR}/src/emulator/chips/ssd1306_commands.cpp)
fuzz_parser(chips COVERED fuzz_chips.cpp ${CHIPS_FUZZ_SOURCES}
            CHECKED ${PROJECT_SOURCE_DIR}/src/emulator/glass/glass.cpp ${FUZZ_SOURCES})
