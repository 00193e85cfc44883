# quorvane_add_script_test(NAME TARGET SCRIPT [OPTIONS OPTION...])
#
# A CTest test NAME that runs the app TARGET (a program linking Quorvane::app, or a sketch made
# by quorvane_add_sketch) headless on SCRIPT, a path from the current source folder: the test
# passes when the run's status is 0 (every expect passed, every frame written). Its JUnit report
# is NAME.xml in the current build folder, and its frames, recordings and diff pictures go into
# the folder NAME/ beside it, at the script's own paths (goldens are still read beside the
# script): what a CI service collects. OPTIONS are more of the app's options (--controller
# ssd1683, --timing 0,0,0, ...). As for every test, the project calls enable_testing() (or
# include(CTest)) first. Under emcmake, where the desktop programs are left out, it adds nothing.
function(quorvane_add_script_test name target script)
  cmake_parse_arguments(PARSE_ARGV 3 ARG "" "" "OPTIONS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorvane_add_script_test(${name} ${target} ${script}): unexpected "
                        "${ARG_UNPARSED_ARGUMENTS} (more options go after OPTIONS)")
  endif()
  if(EMSCRIPTEN)
    return()
  endif()
  get_filename_component(script "${script}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  add_test(NAME ${name}
           COMMAND ${target} --headless --script ${script} --out ${out} --junit ${out}.xml
                   ${ARG_OPTIONS})
endfunction()
