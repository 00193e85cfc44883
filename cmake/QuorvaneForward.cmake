# quorvane_forward_header(OLD NEW): an installed header that moved keeps its old path, OLD
# (relative to include/quorvane/), as a header that includes NEW, so that apps and sketches
# written against the old path still build. The forwarding header is written into this build
# (forward/OLD) and installed; inside the repository every file includes the new path.
function(quorvane_forward_header old new)
  set(file ${PROJECT_BINARY_DIR}/forward/${old})
  file(WRITE ${file}.in "// Moved to ${new}: this path is kept for the code that includes it.\n"
                        "#pragma once\n#include \"${new}\"\n")
  configure_file(${file}.in ${file} COPYONLY)
  get_filename_component(dir ${old} DIRECTORY)
  install(FILES ${file} DESTINATION ${QUORVANE_INCLUDE_DIR}/${dir})
endfunction()
