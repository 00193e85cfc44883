# cmake -DMODULE=APP.js -DWASM=APP.wasm -DPAGE=APP.html -DTITLE=NAME -DFILES=FOLDER
#       -DPYTHON=python3 -P QuorvaneWebPage.cmake
#
# Puts the app's emscripten script, its WebAssembly (gzipped, in base64: the page unpacks it with
# the browser's own DecompressionStream) and the page's own script into the page's template,
# making one self-contained HTML file. Gzip takes the module to about two fifths, so the page is
# about half what emscripten's SINGLE_FILE (the module in base64 as it is) makes. The same bytes
# on every build (no time in the gzip header). Written whole to a temporary file first, then
# renamed: a failed step leaves no half page.
cmake_minimum_required(VERSION 3.16)
foreach(name MODULE WASM PAGE TITLE FILES PYTHON)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "QuorvaneWebPage.cmake: -D${name}= is missing")
  endif()
endforeach()
file(READ "${FILES}/page.html" html)
file(READ "${FILES}/page.js" page_js)
file(READ "${MODULE}" module_js)
execute_process(
  COMMAND "${PYTHON}" -c "import base64, gzip, sys
data = open(sys.argv[1], 'rb').read()
open(sys.argv[2], 'wb').write(base64.b64encode(gzip.compress(data, 9, mtime=0)))"
          "${WASM}" "${PAGE}.wasm.part"
  RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "QuorvaneWebPage.cmake: cannot pack ${WASM}")
endif()
file(READ "${PAGE}.wasm.part" wasm_base64)
file(REMOVE "${PAGE}.wasm.part")
# Inside a <script> element only "</script" could end it early; in the scripts' string literals
# and regular expressions "<\/" means the same.
foreach(js module_js page_js)
  string(REPLACE "</script" "<\\/script" ${js} "${${js}}")
endforeach()
string(REPLACE "@TITLE@" "${TITLE}" html "${html}")
string(REPLACE "@PAGE@" "${page_js}" html "${html}")
string(REPLACE "@MODULE@" "${module_js}" html "${html}")
string(REPLACE "@WASM@" "${wasm_base64}" html "${html}")
file(WRITE "${PAGE}.part" "${html}")
file(RENAME "${PAGE}.part" "${PAGE}")
