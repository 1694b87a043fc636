# msgfmt --check on every catalog of po/LINGUAS: its header, and that each
# translation has the placeholders of its English text ({count}, marked
# python-brace-format) and the same line ends.
#   cmake -DMSGFMT=/usr/bin/msgfmt -DPO_DIR=po -P msgfmt_check.cmake
file(STRINGS ${PO_DIR}/LINGUAS linguas REGEX "^[^#]")
string(REGEX MATCHALL "[a-zA-Z_@]+" linguas "${linguas}")
if(NOT linguas)
  message(FATAL_ERROR "${PO_DIR}/LINGUAS names no language")
endif()
set(failed)
foreach(language IN LISTS linguas)
  execute_process(COMMAND ${MSGFMT} --check -o /dev/null ${PO_DIR}/${language}.po
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message("${language}.po:\n${errors}")
    list(APPEND failed ${language})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "msgfmt --check objects to: ${failed}")
endif()
message("msgfmt --check passes ${linguas}")
