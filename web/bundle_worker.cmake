# Writes the script that holds one worker's code: the files SOURCES (a list
# separated by "|"), in order, as the body of the function
# Naldrix.workerCode.NAME, whose text js/workers.js starts as the worker.
#   cmake -DNAME=zip -DOUTPUT=page/js/workers/zip.js "-DSOURCES=a.js|b.js" -P bundle_worker.cmake

string(REPLACE "|" ";" sources "${SOURCES}")
# A file is named by its name, a package's file by its path in the package.
function(name_of source result)
  if(source MATCHES "/node_modules/(.+)$")
    set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    get_filename_component(name "${source}" NAME)
    set(${result} ${name} PARENT_SCOPE)
  endif()
endfunction()

set(names)
foreach(source IN LISTS sources)
  name_of("${source}" source_name)
  list(APPEND names ${source_name})
endforeach()
list(JOIN names ", " names)
set(text "// Made by the build: the code of the ${NAME} worker, from ${names}.\n")
string(APPEND text "var Naldrix = window.Naldrix || {};\nwindow.Naldrix = Naldrix;\n")
string(APPEND text "Naldrix.workerCode = Naldrix.workerCode || {};\n")
string(APPEND text "Naldrix.workerCode[\"${NAME}\"] = function () {\n")
foreach(source IN LISTS sources)
  file(READ "${source}" content)
  name_of("${source}" source_name)
  string(APPEND text "// ${source_name}\n${content}\n")
endforeach()
string(APPEND text "};\n")
file(WRITE "${OUTPUT}" "${text}")
