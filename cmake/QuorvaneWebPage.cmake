# cmake -DMODULE=APP.js -DPAGE=APP.html -DTITLE=NAME -DFILES=FOLDER -P QuorvaneWebPage.cmake
#
# Puts the app's emscripten script (the WebAssembly inside) and the page's own script into the
# page's template, making one self-contained HTML file. Written whole to a temporary file first,
# then renamed: a failed step leaves no half page.
cmake_minimum_required(VERSION 3.16)
foreach(name MODULE PAGE TITLE FILES)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "QuorvaneWebPage.cmake: -D${name}= is missing")
  endif()
endforeach()
file(READ "${FILES}/page.html" html)
file(READ "${FILES}/page.js" page_js)
file(READ "${MODULE}" module_js)
# Inside a <script> element only "</script" could end it early; in the scripts' string literals
# and regular expressions "<\/" means the same.
foreach(js module_js page_js)
  string(REPLACE "</script" "<\\/script" ${js} "${${js}}")
endforeach()
string(REPLACE "@TITLE@" "${TITLE}" html "${html}")
string(REPLACE "@PAGE@" "${page_js}" html "${html}")
string(REPLACE "@MODULE@" "${module_js}" html "${html}")
file(WRITE "${PAGE}.part" "${html}")
file(RENAME "${PAGE}.part" "${PAGE}")
