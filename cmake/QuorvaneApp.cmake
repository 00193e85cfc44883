# quorvane_add_app(TARGET SOURCES... [PANEL NAME | SIZE WxH] [PLANES 1|2] [PINS NAME=PIN,...]
#                  [OPTIONS OPTION...] [LIBRARIES LIBRARY...])
#
# Builds the app in SOURCES (which define app_setup and app_loop) as the program TARGET: its
# window, or --headless with a script. PANEL names a module of the catalogue
# (src/emulator/board/panels.def, installed with the package): the program is built at its size
# (the upright picture, V_WIDTH x V_HEIGHT) and starts with --panel NAME. SIZE builds it at
# W x H (128x64, 122x250; 1 to 8192 each). Without either, the package's own size. PINS and
# PLANES 2 builds the toolkit with its second plane (colour_buffer, set_ink: docs/colour.md); a
# black/white/red or four-grey PANEL implies it, PLANES 1 keeps one. Without either, the package's
# own planes. OPTIONS are more options the program starts with (--pins NAME=PIN,... and, say,
# --theme paper):
# the command line's come after them and override them, and --help lists them. LIBRARIES are
# linked with the app (its own drawing: built for the same size).
#
# The toolkit and the app runtime are compiled at each size a project asks for, once per project
# and from the package's own sources (as an Arduino build compiles its core and libraries from
# source): one install serves programs of any size side by side. At the package's own size the
# package's libraries are used as they are. quorvane_add_sketch and quorvane_add_web_app take
# PANEL, SIZE, PLANES, PINS and OPTIONS too.
#
# quorvane_sized_libraries(PANEL NAME | SIZE WxH [PLANES 1|2]) makes the libraries of that size
# now, for programs and libraries of the project's own: Quorvane::toolkit_WxH, Quorvane::app_WxH
# and Quorvane::arduino_WxH (at the package's size, the package's own Quorvane::toolkit and
# friends under those names too), and sets QUORVANE_SIZE to WxH; at the other count of planes the
# names end _2planes (or _1plane), and QUORVANE_SIZE too.
include_guard(GLOBAL)

# Where the package's sources are: beside this file's folder in the source tree, and in
# DATADIR/quorvane/ of an installed package (QuorvaneSources.cmake, made by the install, says).
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/QuorvaneSources.cmake")
  include("${CMAKE_CURRENT_LIST_DIR}/QuorvaneSources.cmake")
else()
  get_filename_component(_quorvane_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
  set(QUORVANE_SOURCE_ROOT "${_quorvane_root}/src" CACHE INTERNAL "The package's sources")
  set(QUORVANE_ARDUINO_LIBRARIES "${_quorvane_root}/examples/arduino_libraries" CACHE INTERNAL
      "The example Arduino libraries, which a sketch names by their folder's name")
endif()
set(QUORVANE_PANELS_FILE "${QUORVANE_SOURCE_ROOT}/emulator/board/panels.def" CACHE INTERNAL
    "The catalogue of modules")

# The source files of the package's libraries, as paths from QUORVANE_SOURCE_ROOT, read from the
# libraries' targets of this build (so that a source added to one is compiled at every size):
# sets _quorvane_sources_toolkit, _runtime (the run's core, both faces), _desktop (the window and
# the headless run), _web (the page), _arduino and _sketch_main, and _quorvane_arduino_definitions.
function(_quorvane_harvest_sources)
  set(groups toolkit=quorvane_toolkit runtime=quorvane_png,quorvane_frame_files,quorvane_app_core
      desktop=quorvane_output_file,quorvane_app web=quorvane_web arduino=quorvane_arduino)
  foreach(entry ${groups})
    string(REGEX REPLACE "=.*" "" group "${entry}")
    string(REGEX REPLACE ".*=" "" targets "${entry}")
    string(REPLACE "," ";" targets "${targets}")
    set(found)
    foreach(target ${targets})
      if(NOT TARGET ${target})
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(dir ${target} SOURCE_DIR)
      foreach(source ${sources})
        if(source MATCHES "^\\$<")
          continue()
        endif()
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
        file(RELATIVE_PATH relative "${QUORVANE_SOURCE_ROOT}" "${path}")
        list(APPEND found "${relative}")
      endforeach()
    endforeach()
    set(_quorvane_sources_${group} ${found} PARENT_SCOPE)
  endforeach()
  # The page's face when this build has none (a native build installs it for emcmake).
  if(NOT TARGET quorvane_web)
    set(_quorvane_sources_web emulator/faces/web.cpp PARENT_SCOPE)
  endif()
  set(_quorvane_sources_sketch_main arduino/sketch_main.cpp PARENT_SCOPE)
  get_target_property(definitions quorvane_arduino INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER definitions EXCLUDE REGEX "^QUORVANE_(WIDTH|HEIGHT|PLANES)=")
  set(_quorvane_arduino_definitions ${definitions} PARENT_SCOPE)
endfunction()

# WIDTH HEIGHT of "WxH" (x, X or ×) into width_var and height_var; a fatal error naming who asked.
function(_quorvane_parse_size who text width_var height_var)
  string(REPLACE "×" "x" size "${text}")
  string(REPLACE " " "" size "${size}")
  string(TOLOWER "${size}" size)
  if(NOT size MATCHES "^([1-9][0-9]?[0-9]?[0-9]?)x([1-9][0-9]?[0-9]?[0-9]?)$"
     OR CMAKE_MATCH_1 GREATER 8192 OR CMAKE_MATCH_2 GREATER 8192)
    message(FATAL_ERROR "${who}: SIZE ${text} is not WIDTHxHEIGHT, each a whole number from 1 to 8192 (SIZE 128x64)")
  endif()
  set(${width_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${height_var} ${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()

# The catalogue's line of the module NAME (or one of its aliases, in any case): its name as the
# catalogue writes it, its width and height; a fatal error for a name not there (with the names
# nearest it) and for a module listed but not emulated.
function(_quorvane_find_panel who name name_var width_var height_var colours_var)
  if(NOT EXISTS "${QUORVANE_PANELS_FILE}")
    message(FATAL_ERROR "${who}: no catalogue of modules at ${QUORVANE_PANELS_FILE}")
  endif()
  file(STRINGS "${QUORVANE_PANELS_FILE}" lines REGEX "^QUORVANE_PANEL\\(")
  string(TOLOWER "${name}" wanted)
  set(names)
  foreach(line ${lines})
    if(NOT line MATCHES "^QUORVANE_PANEL\\(\"([^\"]+)\", *\"([^\"]*)\", *([A-Za-z0-9_]+), *([0-9]+), *([0-9]+)")
      continue()
    endif()
    set(panel "${CMAKE_MATCH_1}")
    set(chip "${CMAKE_MATCH_3}")
    set(width "${CMAKE_MATCH_4}")
    set(height "${CMAKE_MATCH_5}")
    string(REPLACE " " ";" aliases "${CMAKE_MATCH_2}")
    list(APPEND names "${panel}")
    foreach(candidate "${panel}" ${aliases})
      string(TOLOWER "${candidate}" candidate)
      if(candidate STREQUAL wanted)
        if(chip STREQUAL "refused")
          message(FATAL_ERROR "${who}: the panel ${panel} (${width} x ${height}) is listed but not "
                              "emulated: Quorvane has no emulation of its controllers")
        endif()
        set(${name_var} "${panel}" PARENT_SCOPE)
        set(${width_var} ${width} PARENT_SCOPE)
        set(${height_var} ${height} PARENT_SCOPE)
        # The glass's colours: the first quoted field after the numbers.
        set(colours bw)
        if(line MATCHES ", *\"(bw|bwr|grey4)\", *\"")
          set(colours "${CMAKE_MATCH_1}")
        endif()
        set(${colours_var} "${colours}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  # The names that begin as this one does, over the longest start they share with it (at least
  # three characters); else all of them.
  set(nearest)
  string(LENGTH "${wanted}" length)
  while(length GREATER 2 AND NOT nearest)
    string(SUBSTRING "${wanted}" 0 ${length} start)
    foreach(panel ${names})
      string(TOLOWER "${panel}" lower)
      string(FIND "${lower}" "${start}" at)
      if(at EQUAL 0)
        list(APPEND nearest "${panel}")
      endif()
    endforeach()
    math(EXPR length "${length} - 1")
  endwhile()
  if(nearest)
    list(JOIN nearest ", " nearest)
    set(hint "did you mean ${nearest}?")
  else()
    list(JOIN names ", " nearest)
    set(hint "the panels: ${nearest}")
  endif()
  message(FATAL_ERROR "${who}: no panel ${name} in the catalogue (${QUORVANE_PANELS_FILE}); ${hint}")
endfunction()

# The package's libraries for WIDTH x HEIGHT: made now unless this project has them already;
# sets toolkit_var, app_var and arduino_var to their targets.
# The package's own count of planes.
function(_quorvane_own_planes planes_var)
  if(TARGET quorvane_toolkit)
    set(planes ${QUORVANE_PLANES})
  else()
    set(planes ${Quorvane_PLANES})
  endif()
  if(NOT planes)
    set(planes 1)
  endif()
  set(${planes_var} ${planes} PARENT_SCOPE)
endfunction()

# The libraries' name for WIDTH x HEIGHT at PLANES: WxH, or WxH_2planes (WxH_1plane) at the
# other count than the package's.
function(_quorvane_size_key width height planes key_var)
  _quorvane_own_planes(own)
  set(key ${width}x${height})
  if(NOT planes STREQUAL "" AND NOT planes EQUAL own)
    if(planes EQUAL 1)
      string(APPEND key _1plane)
    else()
      string(APPEND key _${planes}planes)
    endif()
  endif()
  set(${key_var} ${key} PARENT_SCOPE)
endfunction()

# PLANES as a target gave it (empty: none given) and the glass of its PANEL (empty: none): the
# planes it is built with, empty for the package's own. A colour or grey glass implies 2.
function(_quorvane_target_planes who planes colours planes_var)
  if(NOT planes STREQUAL "" AND NOT planes MATCHES "^[12]$")
    message(FATAL_ERROR "${who}: PLANES ${planes} is neither 1 nor 2")
  endif()
  if(planes STREQUAL "" AND (colours STREQUAL "bwr" OR colours STREQUAL "grey4"))
    set(planes 2)
  endif()
  set(${planes_var} "${planes}" PARENT_SCOPE)
endfunction()

function(_quorvane_size_libraries width height planes toolkit_var app_var arduino_var)
  if(TARGET quorvane_toolkit)
    set(own_width ${QUORVANE_WIDTH})
    set(own_height ${QUORVANE_HEIGHT})
  else()
    set(own_width ${Quorvane_WIDTH})
    set(own_height ${Quorvane_HEIGHT})
  endif()
  _quorvane_size_key(${width} ${height} "${planes}" size)
  if(size STREQUAL "${own_width}x${own_height}")
    # The package's own size: its libraries as they are.
    if(TARGET quorvane_toolkit)
      set(toolkit quorvane_toolkit)
      set(arduino quorvane_arduino)
      if(TARGET quorvane_web)
        set(app quorvane_web)
      else()
        set(app quorvane_app)
      endif()
    else()
      set(toolkit Quorvane::toolkit)
      set(app Quorvane::app)
      set(arduino Quorvane::arduino)
    endif()
  else()
    set(toolkit quorvane_toolkit_${size})
    set(app quorvane_app_${size})
    set(arduino quorvane_arduino_${size})
    if(NOT TARGET ${toolkit})
      _quorvane_make_size_libraries(${width} ${height} "${planes}")
    endif()
  endif()
  set(${toolkit_var} ${toolkit} PARENT_SCOPE)
  set(${app_var} ${app} PARENT_SCOPE)
  set(${arduino_var} ${arduino} PARENT_SCOPE)
endfunction()

function(_quorvane_make_size_libraries width height planes)
  _quorvane_size_key(${width} ${height} "${planes}" size)
  if(planes STREQUAL "")
    _quorvane_own_planes(planes)
  endif()
  if(NOT DEFINED _quorvane_sources_toolkit)
    _quorvane_harvest_sources()
  endif()
  set(root "${QUORVANE_SOURCE_ROOT}")
  foreach(group toolkit runtime desktop web arduino sketch_main)
    list(TRANSFORM _quorvane_sources_${group} PREPEND "${root}/" OUTPUT_VARIABLE ${group})
  endforeach()
  if(planes EQUAL 2)
    set(at "${width} x ${height} in two planes")
  else()
    set(at "${width} x ${height}")
  endif()
  message(STATUS "Quorvane at ${at}: the toolkit and the app runtime are built from ${root}")
  # Their own folder, out of the way of the project's targets.
  add_library(quorvane_toolkit_${size} STATIC EXCLUDE_FROM_ALL ${toolkit})
  # The forwarding headers of old paths (app/runtime.h …) are the installed include folder's.
  set(includes "${root}")
  if(DEFINED _quorvane_include_dir)
    list(APPEND includes "${_quorvane_include_dir}")
  elseif(TARGET quorvane_toolkit)
    list(APPEND includes "${PROJECT_BINARY_DIR}/forward")
  endif()
  target_include_directories(quorvane_toolkit_${size} PUBLIC ${includes})
  target_compile_definitions(quorvane_toolkit_${size} PUBLIC QUORVANE_WIDTH=${width}
                                                             QUORVANE_HEIGHT=${height}
                                                             QUORVANE_PLANES=${planes})
  target_compile_features(quorvane_toolkit_${size} PUBLIC cxx_std_17)
  if(EMSCRIPTEN)
    add_library(quorvane_app_${size} STATIC EXCLUDE_FROM_ALL ${runtime} ${web})
    target_link_libraries(quorvane_app_${size} PUBLIC quorvane_toolkit_${size})
    # The runtime built for size, as the package's web part is; the toolkit keeps the build
    # type's optimisation (its drawing is the page's one busy part).
    target_compile_options(quorvane_app_${size} PRIVATE -Oz)
  else()
    add_library(quorvane_app_${size} STATIC EXCLUDE_FROM_ALL ${runtime} ${desktop})
    target_link_libraries(quorvane_app_${size} PUBLIC quorvane_toolkit_${size} sfml-graphics
                                                      sfml-window sfml-system X11::X11)
  endif()
  add_library(quorvane_arduino_${size} STATIC EXCLUDE_FROM_ALL ${arduino})
  target_compile_definitions(quorvane_arduino_${size} PUBLIC ${_quorvane_arduino_definitions})
  target_include_directories(quorvane_arduino_${size} PUBLIC "${root}/arduino")
  target_sources(quorvane_arduino_${size} INTERFACE ${sketch_main})
  target_link_libraries(quorvane_arduino_${size} PUBLIC quorvane_app_${size})
  if(EMSCRIPTEN)
    target_compile_options(quorvane_arduino_${size} PRIVATE -Oz)
  endif()
  foreach(library toolkit app arduino)
    add_library(Quorvane::${library}_${size} ALIAS quorvane_${library}_${size})
  endforeach()
endfunction()

# Reads PANEL and SIZE of a target's arguments (given in ARGN as parsed: PANEL value, SIZE
# value): sets width_var, height_var (empty for the package's own size) and panel_var (the
# catalogue's name, empty without PANEL).
function(_quorvane_target_size who panel size width_var height_var panel_var)
  set(width "")
  set(height "")
  set(name "")
  set(colours "")
  if(panel AND size)
    message(FATAL_ERROR "${who}: PANEL ${panel} sets the size; give PANEL or SIZE, not both")
  elseif(panel)
    _quorvane_find_panel("${who}" "${panel}" name width height colours)
  elseif(size)
    _quorvane_parse_size("${who}" "${size}" width height)
  endif()
  set(${width_var} "${width}" PARENT_SCOPE)
  set(${height_var} "${height}" PARENT_SCOPE)
  set(${panel_var} "${name}" PARENT_SCOPE)
  # The module's glass, for _quorvane_target_planes (empty without PANEL).
  set(_quorvane_panel_colours "${colours}" PARENT_SCOPE)
endfunction()

# The libraries TARGET links for its size (width and height empty: the package's own): sets
# app_var and arduino_var.
function(_quorvane_target_libraries width height planes app_var arduino_var)
  if(width STREQUAL "")
    if(TARGET quorvane_toolkit)
      set(width ${QUORVANE_WIDTH})
      set(height ${QUORVANE_HEIGHT})
    else()
      set(width ${Quorvane_WIDTH})
      set(height ${Quorvane_HEIGHT})
    endif()
  endif()
  _quorvane_size_libraries(${width} ${height} "${planes}" toolkit app arduino)
  set(${app_var} ${app} PARENT_SCOPE)
  set(${arduino_var} ${arduino} PARENT_SCOPE)
endfunction()

# The options TARGET starts with (--panel NAME, --pins PINS, then OPTIONS), as a source made in
# the binary folder and compiled into it; nothing when there are none.
function(_quorvane_builtin_options target panel pins)
  set(args)
  if(panel)
    list(APPEND args --panel "${panel}")
  endif()
  if(pins)
    list(APPEND args --pins "${pins}")
  endif()
  list(APPEND args ${ARGN})
  if(NOT args)
    return()
  endif()
  list(LENGTH args count)
  set(items "")
  foreach(arg ${args})
    string(REPLACE "\\" "\\\\" arg "${arg}")
    string(REPLACE "\"" "\\\"" arg "${arg}")
    string(APPEND items "\"${arg}\", ")
  endforeach()
  set(file "${CMAKE_CURRENT_BINARY_DIR}/quorvane_builtin/${target}.cpp")
  file(WRITE "${file}.in"
       "// Made by the Quorvane package for ${target}: the options it starts with.\n"
       "#include \"emulator/run/builtin_options.h\"\n\n"
       "namespace {\n\n"
       "const char *const ARGS[] = {${items}};\n"
       "const bool registered = (runtime_set_builtin_args(ARGS, ${count}), true);\n\n"
       "} // namespace\n")
  # Written only when it changed, so that an unchanged project rebuilds nothing.
  configure_file("${file}.in" "${file}" COPYONLY)
  target_sources(${target} PRIVATE "${file}")
  set_property(TARGET ${target} PROPERTY QUORVANE_BUILTIN_OPTIONS "${args}")
endfunction()

# A program of the desktop's under emcmake: left out of that build (its pages are
# quorvane_add_web_app's), and named among them at the end of the configure step.
function(_quorvane_desktop_program target)
  if(EMSCRIPTEN)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON QUORVANE_DESKTOP ON)
  endif()
endfunction()

function(quorvane_sized_libraries)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "PANEL;SIZE;PLANES" "")
  set(who "quorvane_sized_libraries")
  if(NOT ARG_PANEL AND NOT ARG_SIZE)
    message(FATAL_ERROR "${who}: give PANEL NAME or SIZE WxH")
  endif()
  _quorvane_target_size("${who}" "${ARG_PANEL}" "${ARG_SIZE}" width height panel)
  _quorvane_target_planes("${who}" "${ARG_PLANES}" "${_quorvane_panel_colours}" planes)
  _quorvane_size_libraries(${width} ${height} "${planes}" toolkit app arduino)
  _quorvane_size_key(${width} ${height} "${planes}" size)
  foreach(library toolkit app arduino)
    if(NOT TARGET Quorvane::${library}_${size})
      # The package's own libraries under the sized names.
      add_library(quorvane_${library}_${size}_own INTERFACE)
      target_link_libraries(quorvane_${library}_${size}_own INTERFACE ${${library}})
      add_library(Quorvane::${library}_${size} ALIAS quorvane_${library}_${size}_own)
    endif()
  endforeach()
  set(QUORVANE_SIZE ${size} PARENT_SCOPE)
endfunction()

function(quorvane_add_app target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "PANEL;SIZE;PLANES;PINS" "OPTIONS;LIBRARIES")
  set(who "quorvane_add_app(${target})")
  if(NOT ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorvane_add_app(${target} SOURCES... [PANEL NAME | SIZE WxH] ...): no sources")
  endif()
  _quorvane_target_size("${who}" "${ARG_PANEL}" "${ARG_SIZE}" width height panel)
  _quorvane_target_planes("${who}" "${ARG_PLANES}" "${_quorvane_panel_colours}" planes)
  _quorvane_target_libraries("${width}" "${height}" "${planes}" app arduino)
  add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} ${app})
  _quorvane_builtin_options(${target} "${panel}" "${ARG_PINS}" ${ARG_OPTIONS})
  _quorvane_desktop_program(${target})
endfunction()
