# quorvane_add_sketch(TARGET sketch.ino [more .ino, .cpp, .c ...] [LIBRARIES dir ...])
#
# Builds an Arduino sketch as the program TARGET on Quorvane::arduino (a window, or --headless
# with a script): the .ino files are made into one C++ file as the Arduino IDE makes them
# (Arduino.h first, the first .ino then the others in alphabetical order, prototypes for the
# functions used before their definition, #line directives so that messages and __LINE__
# point into the .ino files); the .cpp and .c files are compiled as they are, with the
# sketch's folder on the include path. LIBRARIES are Arduino library folders, in either
# layout: src/ with library.properties (every .cpp and .c under src/, in its folders too, with
# src/ on the include path), or the old flat one (the folder's own sources and utility/); a
# folder with headers only is a library too. Each is compiled against the core, with the core's
# ARDUINO, ARDUINO_ARCH_QUORVANE, ARDUINO_QUORVANE_BOARD and F_CPU on every command line (C and
# C++); every library's headers are on the include path of the sketch and of the other
# libraries. A .c file needs C among the project's languages (project(… LANGUAGES C CXX)).
#
# quorvane_add_web_app takes the same arguments for a sketch's page (in an emscripten build).

if(NOT DEFINED QUORVANE_SKETCH_TOOL)
  set(QUORVANE_SKETCH_TOOL "${CMAKE_CURRENT_LIST_DIR}/quorvane_sketch.py" CACHE INTERNAL
      "Makes one C++ file of a sketch's .ino files")
endif()

# The arduino core's target: the one of this build, or the installed package's.
function(_quorvane_arduino_target out)
  if(TARGET quorvane_arduino)
    set(${out} quorvane_arduino PARENT_SCOPE)
  else()
    set(${out} Quorvane::arduino PARENT_SCOPE)
  endif()
endfunction()

# Splits ARGN into the sketch's sources (the .ino files made into one .cpp in the binary
# folder) and its LIBRARIES; sets ${sources_var} and ${libraries_var}, and ${is_sketch_var} when
# there is a .ino file or a LIBRARIES.
function(quorvane_sketch_sources target sources_var libraries_var is_sketch_var)
  cmake_parse_arguments(PARSE_ARGV 4 ARG "" "" "LIBRARIES")
  set(inos)
  set(others)
  foreach(source ${ARG_UNPARSED_ARGUMENTS})
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(path MATCHES "\\.ino$")
      list(APPEND inos "${path}")
    else()
      list(APPEND others "${path}")
    endif()
  endforeach()
  set(is_sketch OFF)
  if(inos OR ARG_LIBRARIES)
    set(is_sketch ON)
  endif()
  if(inos)
    find_package(Python3 COMPONENTS Interpreter REQUIRED)
    list(GET inos 0 main_ino)
    get_filename_component(main_name "${main_ino}" NAME)
    set(made "${CMAKE_CURRENT_BINARY_DIR}/quorvane_sketch_${target}/${main_name}.cpp")
    add_custom_command(OUTPUT "${made}"
                       COMMAND ${CMAKE_COMMAND} -E make_directory
                               "${CMAKE_CURRENT_BINARY_DIR}/quorvane_sketch_${target}"
                       COMMAND Python3::Interpreter "${QUORVANE_SKETCH_TOOL}" "${made}" ${inos}
                       DEPENDS ${inos} "${QUORVANE_SKETCH_TOOL}"
                       COMMENT "Preparing the sketch ${main_name}"
                       VERBATIM)
    list(PREPEND others "${made}")
  endif()
  set(${sources_var} ${others} PARENT_SCOPE)
  set(${libraries_var} ${ARG_LIBRARIES} PARENT_SCOPE)
  set(${is_sketch_var} ${is_sketch} PARENT_SCOPE)
endfunction()

# Links TARGET with the core, the sketch's folder and the LIBRARIES.
function(quorvane_sketch_link target main_source)
  _quorvane_arduino_target(core)
  set(dirs)
  set(sources)
  foreach(library ${ARGN})
    get_filename_component(dir "${library}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT IS_DIRECTORY "${dir}")
      message(FATAL_ERROR "quorvane_add_sketch(${target}): the library ${library} is not a folder")
    endif()
    if(EXISTS "${dir}/library.properties" AND IS_DIRECTORY "${dir}/src")
      file(GLOB_RECURSE found "${dir}/src/*.cpp" "${dir}/src/*.c")
      list(APPEND dirs "${dir}/src")
    else()
      file(GLOB found "${dir}/*.cpp" "${dir}/*.c" "${dir}/utility/*.cpp" "${dir}/utility/*.c")
      list(APPEND dirs "${dir}")
      if(IS_DIRECTORY "${dir}/utility")
        list(APPEND dirs "${dir}/utility")
      endif()
    endif()
    list(APPEND sources ${found})
  endforeach()
  # A .c file of a library or of the sketch is compiled as C, which the project must enable
  # (CMake would leave it out silently, and the link fail later).
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  get_target_property(own_sources ${target} SOURCES)
  foreach(source ${sources} ${own_sources})
    if(source MATCHES "\\.c$" AND NOT "C" IN_LIST languages)
      message(FATAL_ERROR "quorvane_add_sketch(${target}): ${source} is C, and the project has no C: "
                          "give project() LANGUAGES C CXX")
    endif()
  endforeach()
  if(sources)
    add_library(${target}_libraries STATIC ${sources})
    target_include_directories(${target}_libraries PUBLIC ${dirs})
    target_link_libraries(${target}_libraries PUBLIC ${core})
    target_link_libraries(${target} PRIVATE ${target}_libraries)
  elseif(dirs)
    target_include_directories(${target} PRIVATE ${dirs})
  endif()
  get_filename_component(main_path "${main_source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(sketch_dir "${main_path}" DIRECTORY)
  target_include_directories(${target} PRIVATE "${sketch_dir}")
  target_link_libraries(${target} PRIVATE ${core})
endfunction()

function(quorvane_add_sketch target)
  if(NOT ARGN)
    message(FATAL_ERROR "quorvane_add_sketch(${target} sketch.ino ...): no sources")
  endif()
  quorvane_sketch_sources(${target} sources libraries is_sketch ${ARGN})
  if(NOT sources)
    message(FATAL_ERROR "quorvane_add_sketch(${target} sketch.ino ...): no sources")
  endif()
  list(GET ARGN 0 main_source)
  add_executable(${target} ${sources})
  quorvane_sketch_link(${target} "${main_source}" ${libraries})
endfunction()
