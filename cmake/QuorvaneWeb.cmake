# quorvane_add_web_app(TARGET SOURCES... [PANEL NAME | SIZE WxH] [PINS ...] [OPTIONS ...]
#                      [LIBRARIES LIBRARY...])
# quorvane_add_web_app(TARGET sketch.ino [more ...] [PANEL NAME | SIZE WxH] [PINS ...]
#                      [OPTIONS ...] [LIBRARIES dir ...])
#
# Builds the app in SOURCES (which define app_setup and app_loop), linked with the LIBRARIES
# (the app's own drawing, say), or an Arduino sketch as quorvane_add_sketch takes it (its
# LIBRARIES then Arduino library folders), as one self-contained web page,
# TARGET.html, in the current binary folder: the page, its script and the WebAssembly in one file
# that opens from the disk, with no server and no other request. It shows the panel on a canvas at
# the address's ?theme=, ?scale= and ?gap= (the window runner's options), takes the window
# runner's keys, the wheel and buttons on screen, and runs a script given as ?script= or through
# window.quorvane.script(TEXT), keeping its frames for window.quorvane.frames().
#
# PANEL, SIZE, PINS and OPTIONS are quorvane_add_app's: the page is built at the panel's size (or
# W x H) and starts with those options, which its address's override.
#
# Only a configure step run under emscripten (emcmake cmake …) builds pages; elsewhere the
# function does nothing and says so once. From the installed package, emcmake cmake with the same
# CMAKE_PREFIX_PATH as the native build finds the package's web part (QuorvaneConfig.cmake).

include("${CMAKE_CURRENT_LIST_DIR}/QuorvaneApp.cmake")

# The page's template and script: beside this file in the installed package, in
# src/emulator/faces/web/ of the source tree.
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/web/page.html")
  set(QUORVANE_WEB_FILES "${CMAKE_CURRENT_LIST_DIR}/web")
  set(QUORVANE_WEB_HINT "configure with emcmake cmake for them")
else()
  set(QUORVANE_WEB_FILES "${CMAKE_CURRENT_LIST_DIR}/../src/emulator/faces/web")
  set(QUORVANE_WEB_HINT "configure with emcmake, or run scripts/web")
endif()
get_filename_component(QUORVANE_WEB_FILES "${QUORVANE_WEB_FILES}" ABSOLUTE)
set(QUORVANE_WEB_FILES "${QUORVANE_WEB_FILES}" CACHE INTERNAL "The web page's template")
set(QUORVANE_WEB_PAGE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/QuorvaneWebPage.cmake" CACHE INTERNAL
    "Puts a web app's script into its page")

# Asyncify instruments every function that may be on the stack when the app sleeps: each one
# that can reach emscripten_sleep, and each one that makes an indirect call, since that call might
# (an app's own function pointers and virtual functions may well lead to board_delay). These
# functions make indirect calls that never lead to a sleep, and left alone they take the menu's
# module from 263 KB to 164 KB: operator new and libc++'s allocate, into which it is inlined (their
# only indirect call is to the new handler, which every function that allocates would otherwise
# inherit); printf's formatting and stdio's flush (their indirect calls write to a stream: the
# page's console or a string); and the C++ runtime's type matching (its virtual calls are its own
# type_info's). An app's own function pointers and virtual functions stay instrumented. The names
# are the module's function names, a space written as '.'.
set(QUORVANE_WEB_NEVER_SLEEP
    "operator.new*,std::__2::__libcpp_allocate*,printf_core,__vfprintf_internal,out,pop_arg,fflush,__cxxabiv1::*"
    CACHE INTERNAL "Functions asyncify leaves alone: they never lead to a sleep")

# Debian's emscripten runs its JavaScript tools with node and finds their modules (acorn) only in
# /usr/share/nodejs, where a node not from Debian does not look by itself: TARGET's link is told.
function(quorvane_web_tools target)
  if(EXISTS /usr/share/nodejs/acorn)
    set(node_path /usr/share/nodejs)
    if(DEFINED ENV{NODE_PATH})
      set(node_path "$ENV{NODE_PATH}:${node_path}")
    endif()
    set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK
                 "${CMAKE_COMMAND} -E env NODE_PATH=${node_path}")
  endif()
endfunction()

function(quorvane_add_web_app target)
  if(NOT EMSCRIPTEN)
    get_property(told GLOBAL PROPERTY QUORVANE_WEB_TOLD)
    if(NOT told)
      message(STATUS "Not an emscripten build: no web pages (${QUORVANE_WEB_HINT})")
      set_property(GLOBAL PROPERTY QUORVANE_WEB_TOLD ON)
    endif()
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "PANEL;SIZE;PLANES;PINS" "OPTIONS;LIBRARIES")
  if(NOT ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorvane_add_web_app(${target} SOURCES... [LIBRARIES ...]): no sources")
  endif()
  _quorvane_target_size("quorvane_add_web_app(${target})" "${ARG_PANEL}" "${ARG_SIZE}" width
                        height panel)
  _quorvane_target_planes("quorvane_add_web_app(${target})" "${ARG_PLANES}"
                          "${_quorvane_panel_colours}" planes)
  _quorvane_target_libraries("${width}" "${height}" "${planes}" web core)
  set(inos ${ARG_UNPARSED_ARGUMENTS})
  list(FILTER inos INCLUDE REGEX "\\.ino$")
  if(inos)
    # A sketch: made and linked as quorvane_add_sketch does.
    quorvane_sketch_sources(${target} sources libraries is_sketch ${ARG_UNPARSED_ARGUMENTS})
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${web})
    list(GET ARG_UNPARSED_ARGUMENTS 0 main_source)
    quorvane_sketch_link(${target} "${main_source}" CORE ${core} ${ARG_LIBRARIES})
  else()
    add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} ${web})
  endif()
  _quorvane_builtin_options(${target} "${panel}" "${ARG_PINS}" ${ARG_OPTIONS})
  set_target_properties(${target} PROPERTIES QUORVANE_WEB_PAGE ON)
  # Optimised for size whatever the project's build type (a page is loaded whole; its app
  # spends its time waiting for the panel, not computing): the app's own sources and the link,
  # whose optimiser shrinks the whole module.
  target_compile_options(${target} PRIVATE -Oz)
  # The script and its WebAssembly, which the page takes inside itself (a page opened from the
  # disk cannot fetch a .wasm beside it); asyncify lets board_delay and panel_refresh sleep
  # without blocking the page; each instance its own memory, so that a scripted run starts the
  # app anew.
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE -Oz -sASYNCIFY=1 -sMODULARIZE=1
                      -sEXPORT_NAME=quorvane_module -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
                      -sINITIAL_MEMORY=16777216 "-sASYNCIFY_REMOVE=${QUORVANE_WEB_NEVER_SLEEP}")
  quorvane_web_tools(${target})
  set(page "${CMAKE_CURRENT_BINARY_DIR}/${target}.html")
  # The page's script packs the WebAssembly (gzip, then base64) with python, which emscripten
  # itself runs on.
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${target}>
                             -DWASM=$<TARGET_FILE_DIR:${target}>/${target}.wasm -DPAGE=${page}
                             -DTITLE=${target} -DFILES=${QUORVANE_WEB_FILES}
                             -DPYTHON=${Python3_EXECUTABLE} -P ${QUORVANE_WEB_PAGE_SCRIPT}
                     COMMENT "Making the page ${target}.html"
                     VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${QUORVANE_WEB_FILES}/page.html"
               "${QUORVANE_WEB_FILES}/page.js")
endfunction()
