# quorvane_add_sketch(TARGET sketch.ino [more .ino, .cpp, .c ...] [PANEL NAME | SIZE WxH]
#                     [PINS NAME=PIN,...] [OPTIONS OPTION...] [LIBRARIES dir ...])
#
# Builds an Arduino sketch as the program TARGET on Quorvane::arduino (a window, or --headless
# with a script): the .ino files are made into one C++ file as the Arduino IDE makes them
# (Arduino.h first, the first .ino then the others in alphabetical order, prototypes for the
# functions used before their definition, #line directives so that messages and __LINE__
# point into the .ino files); the .cpp and .c files are compiled as they are, with the
# sketch's folder on the include path. LIBRARIES are Arduino library folders, in either
# layout: src/ with library.properties (every .cpp and .c under src/, in its folders too, with
# src/ on the include path), or the old flat one (the folder's own sources and utility/); a
# folder with headers only is a library too. A name that is no folder here is one of the
# package's example libraries (TinyEPD, TinyOLED, MonoGfx, PanelKit, PanelMeter, installed in
# QUORVANE_ARDUINO_LIBRARIES), and the libraries a library.properties names in its depends= are
# taken too (beside it, or the package's). Each is compiled against the core, with the core's
# ARDUINO, ARDUINO_ARCH_QUORVANE, ARDUINO_QUORVANE_BOARD and F_CPU on every command line (C and
# C++); every library's headers are on the include path of the sketch and of the other
# libraries. A .c file needs C among the project's languages (project(… LANGUAGES C CXX)).
# PANEL, SIZE, PINS and OPTIONS are quorvane_add_app's (QuorvaneApp.cmake): the size the sketch
# and its libraries are built at, and the options it starts with.
#
# quorvane_add_web_app takes the same arguments for a sketch's page (in an emscripten build).
include("${CMAKE_CURRENT_LIST_DIR}/QuorvaneApp.cmake")

if(NOT DEFINED QUORVANE_SKETCH_TOOL)
  set(QUORVANE_SKETCH_TOOL "${CMAKE_CURRENT_LIST_DIR}/quorvane_sketch.py" CACHE INTERNAL
      "Makes one C++ file of a sketch's .ino files")
endif()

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

# The folder of the library named LIBRARY: a folder from the current source folder, else one of
# the package's example libraries of that name.
function(_quorvane_library_folder target library out)
  get_filename_component(dir "${library}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT IS_DIRECTORY "${dir}" AND library MATCHES "^[A-Za-z0-9_.-]+$"
     AND IS_DIRECTORY "${QUORVANE_ARDUINO_LIBRARIES}/${library}")
    set(dir "${QUORVANE_ARDUINO_LIBRARIES}/${library}")
  endif()
  if(NOT IS_DIRECTORY "${dir}")
    file(GLOB known RELATIVE "${QUORVANE_ARDUINO_LIBRARIES}" "${QUORVANE_ARDUINO_LIBRARIES}/*")
    list(JOIN known ", " known)
    message(FATAL_ERROR "quorvane_add_sketch(${target}): the library ${library} is not a folder, "
                        "nor one of the package's (${known})")
  endif()
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# The LIBRARIES' folders with those their library.properties name in depends= (found beside the
# library, else among the package's), each once, a library before those it depends on.
function(_quorvane_library_folders target out)
  set(folders)
  set(names)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue library)
    _quorvane_library_folder(${target} "${library}" dir)
    get_filename_component(name "${dir}" NAME)
    if(name IN_LIST names)
      continue()
    endif()
    list(APPEND names "${name}")
    list(APPEND folders "${dir}")
    if(EXISTS "${dir}/library.properties")
      file(STRINGS "${dir}/library.properties" depends REGEX "^depends=")
      if(depends)
        list(GET depends 0 depends)
        string(REGEX REPLACE "^depends=" "" depends "${depends}")
        string(REPLACE "," ";" depends "${depends}")
        get_filename_component(parent "${dir}" DIRECTORY)
        foreach(dependency ${depends})
          # A version in brackets (Name (>=1.0)) is the library manager's business.
          string(REGEX REPLACE "\\(.*\\)" "" dependency "${dependency}")
          string(STRIP "${dependency}" dependency)
          string(REPLACE " " "_" dependency "${dependency}")
          if(dependency STREQUAL "")
            continue()
          elseif(IS_DIRECTORY "${parent}/${dependency}")
            list(APPEND queue "${parent}/${dependency}")
          else()
            list(APPEND queue "${dependency}")
          endif()
        endforeach()
      endif()
    endif()
  endwhile()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Links TARGET with the core (the package's own, or another of its sized ones), the sketch's
# folder and the LIBRARIES.
function(quorvane_sketch_link target main_source)
  set(libraries ${ARGN})
  list(LENGTH libraries count)
  if(count GREATER 1 AND ARGV2 STREQUAL "CORE")
    list(POP_FRONT libraries _ core)
  elseif(TARGET quorvane_arduino)
    set(core quorvane_arduino)
  else()
    set(core Quorvane::arduino)
  endif()
  set(dirs)
  set(sources)
  _quorvane_library_folders(${target} folders ${libraries})
  foreach(dir ${folders})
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
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "PANEL;SIZE;PLANES;PINS" "OPTIONS;LIBRARIES")
  if(NOT ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorvane_add_sketch(${target} sketch.ino ...): no sources")
  endif()
  quorvane_sketch_sources(${target} sources libraries is_sketch ${ARG_UNPARSED_ARGUMENTS})
  if(NOT sources)
    message(FATAL_ERROR "quorvane_add_sketch(${target} sketch.ino ...): no sources")
  endif()
  set(who "quorvane_add_sketch(${target})")
  _quorvane_target_size("${who}" "${ARG_PANEL}" "${ARG_SIZE}" width height panel)
  _quorvane_target_planes("${who}" "${ARG_PLANES}" "${_quorvane_panel_colours}" planes)
  _quorvane_target_libraries("${width}" "${height}" "${planes}" app core)
  list(GET ARG_UNPARSED_ARGUMENTS 0 main_source)
  add_executable(${target} ${sources})
  quorvane_sketch_link(${target} "${main_source}" CORE ${core} ${ARG_LIBRARIES})
  _quorvane_builtin_options(${target} "${panel}" "${ARG_PINS}" ${ARG_OPTIONS})
  _quorvane_desktop_program(${target})
endfunction()
