# Installs the sources of the toolkit, the app runtime (both faces) and the Arduino core with
# their headers into DATADIR/quorvane/src/, the example Arduino libraries into
# DATADIR/quorvane/arduino_libraries/, and QuorvaneSources.cmake, which tells the installed
# QuorvaneApp.cmake where they are and which files each library takes (read from the libraries'
# targets of this build, so that a file added to one is installed and compiled at every size).
# Included at the end of a native build's top CMakeLists.txt, once every library is defined.
set(QUORVANE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quorvane)
_quorvane_harvest_sources()
file(RELATIVE_PATH quorvane_to_prefix "/prefix/${QUORVANE_CMAKE_DIR}" "/prefix")
set(quorvane_sources_file "${PROJECT_BINARY_DIR}/QuorvaneSources.cmake")
string(CONCAT text "# Made by Quorvane's build: the installed package's sources, for QuorvaneApp.cmake.\n"
         "get_filename_component(_quorvane_prefix \"\${CMAKE_CURRENT_LIST_DIR}/${quorvane_to_prefix}\" ABSOLUTE)\n"
         "set(QUORVANE_SOURCE_ROOT \"\${_quorvane_prefix}/${QUORVANE_DATA_DIR}/src\" CACHE INTERNAL \"The package's sources\")\n"
         "set(QUORVANE_ARDUINO_LIBRARIES \"\${_quorvane_prefix}/${QUORVANE_DATA_DIR}/arduino_libraries\" CACHE INTERNAL\n"
         "    \"The example Arduino libraries, which a sketch names by their folder's name\")\n"
         "set(_quorvane_include_dir \"\${_quorvane_prefix}/${QUORVANE_INCLUDE_DIR}\")\n")
foreach(group toolkit runtime desktop web arduino sketch_main)
  list(JOIN _quorvane_sources_${group} "\n    " files)
  string(APPEND text "set(_quorvane_sources_${group}\n    ${files})\n")
  foreach(file ${_quorvane_sources_${group}})
    get_filename_component(dir "${file}" DIRECTORY)
    install(FILES src/${file} DESTINATION ${QUORVANE_DATA_DIR}/src/${dir})
  endforeach()
endforeach()
string(APPEND text "set(_quorvane_arduino_definitions ${_quorvane_arduino_definitions})\n")
file(WRITE "${quorvane_sources_file}.in" "${text}")
configure_file("${quorvane_sources_file}.in" "${quorvane_sources_file}" COPYONLY)
install(FILES "${quorvane_sources_file}" DESTINATION ${QUORVANE_CMAKE_DIR})
install(DIRECTORY src/ DESTINATION ${QUORVANE_DATA_DIR}/src FILES_MATCHING PATTERN "*.h"
        PATTERN "*.def" PATTERN "font_converter" EXCLUDE PATTERN "web" EXCLUDE)
install(DIRECTORY examples/arduino_libraries/ DESTINATION ${QUORVANE_DATA_DIR}/arduino_libraries)
install(PROGRAMS scripts/quorvane-sketch DESTINATION ${CMAKE_INSTALL_BINDIR})
